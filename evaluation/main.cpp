/*
 * Runs the program through frame::runProgram, passing a lambda that creates Tfrm_main.
 */
#include "evaluation/windows/MainWindow.h"
#include "frame/ProgramStart.h"

int main(int argc, char **argv)
{
    return frame::runProgram(argc, argv, frame::ProgramInfo::meritBoard(), [] { return new evaluation::Tfrm_main; });
}
