#include "frame/ProgramStart.h"
#include "frame/windows/MdiMainWindow.h"

int main(int argc, char **argv)
{
    return frame::runProgram(argc, argv, frame::ProgramInfo::staffDesk(), [] { return new frame::MdiMainWindow; });
}
