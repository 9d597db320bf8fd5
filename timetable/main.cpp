/*
 * Starts the timetabler program with Tfrm_main as its main window.
 */
#include "windows/MainWindow.h"

#include "frame/ProgramStart.h"

int main(int argc, char **argv)
{
    return frame::runProgram(argc, argv, frame::ProgramInfo::timetabler(), [] { return new timetable::Tfrm_main; });
}
