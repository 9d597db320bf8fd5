#include "frame/ProgramStart.h"
#include "frame/windows/MdiMainWindow.h"

int main(int argc, char **argv)
{
    return frame::runProgram(argc, argv, frame::ProgramInfo::meritBoard(), [] { return new frame::MdiMainWindow; });
}
