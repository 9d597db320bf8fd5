/*
 * Runs the program through frame::runProgram with students::TFmain as its main window.
 */
#include "windows/MainWindow.h"

#include "frame/ProgramStart.h"

int main(int argc, char **argv)
{
    return frame::runProgram(argc, argv, frame::ProgramInfo::rollBook(), [] { return new students::TFmain; });
}
