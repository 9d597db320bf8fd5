/*
 * Starts StaffDesk through frame::runProgram, handing it a factory for Tfrm_main.
 */
#include "frame/ProgramStart.h"
#include "windows/MainWindow.h"

int main(int argc, char **argv)
{
    return frame::runProgram(argc, argv, frame::ProgramInfo::staffDesk(), [] { return new staff::Tfrm_main; });
}
