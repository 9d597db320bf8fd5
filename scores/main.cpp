/*
 * Starts the score program through frame::runProgram, which is given a factory for the Tfrm_main
 * window.
 */
#include "frame/ProgramStart.h"
#include "scores/windows/MainWindow.h"

int main(int argc, char **argv)
{
    return frame::runProgram(argc, argv, frame::ProgramInfo::scoreDesk(), [] { return new scores::Tfrm_main; });
}
