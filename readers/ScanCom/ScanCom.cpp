// libScanCom.so: the generic serial reader. It links with its first command;
// nothing happens at load.
#include "readers/Messages.h"
#include "readers/OmrDriver.h"
#include "readers/ScanComDriver.h"

namespace {

// The port closes with it when the library is unloaded.
struct State {
    readers::ScanComSerialPort port;
    readers::ScanComDriver driver{port};
};

State &state()
{
    static State instance;
    return instance;
}

} // namespace

extern "C" {

OMR_EXPORT char *gyqe(char *buffer)
{
    return state().driver.gyqe(buffer);
}

OMR_EXPORT int OmrS(char *command)
{
    gyqe(command);
    return 1;
}

OMR_EXPORT int omrSendDdeCommand(char *command)
{
    gyqe(command);
    return 0;
}

OMR_EXPORT int OmrG(char *buffer)
{
    state().driver.fetch(buffer);
    return 1;
}

OMR_EXPORT int omrGetDdeData(char *buffer)
{
    state().driver.fetch(buffer);
    return 0;
}

OMR_EXPORT char *PBOmrG(char *buffer)
{
    state().driver.fetch(buffer);
    return buffer;
}

OMR_EXPORT int OmrInit(void)
{
    return 1;
}

OMR_EXPORT void OmrSetMessageHook(OmrMessageHook hook, void *context)
{
    readers::setMessageHook(hook, context);
}

} // extern "C"
