// libScanComK7.so: the K7 reader on a serial port.
#include "readers/K7Handshake.h"
#include "readers/K7SerialDriver.h"
#include "readers/Messages.h"
#include "readers/OmrDriver.h"

#include <cstring>

namespace {

// Its port closes with it when the library is unloaded.
readers::K7SerialDriver &driver()
{
    static readers::K7SerialDriver instance;
    return instance;
}

bool ready = false;

} // namespace

extern "C" {

OMR_EXPORT int OmrS(char *command)
{
    // Not ready: the handshake has not been made or failed; OmrG then gives "08".
    if (!ready)
        return 0;
    return driver().send(command);
}

OMR_EXPORT int OmrG(char *buffer)
{
    if (!ready) {
        std::memcpy(buffer, "08", 3);
        return 0;
    }
    return driver().fetch(buffer);
}

OMR_EXPORT int OmrInit(void)
{
    ready = false;
    ready = readers::k7Handshake([](char *c) { return driver().send(c); },
                                 [](char *b) { return driver().fetch(b); });
    if (!ready)
        driver().close();
    return ready ? 1 : 0;
}

OMR_EXPORT void OmrSetMessageHook(OmrMessageHook hook, void *context)
{
    readers::setMessageHook(hook, context);
}

} // extern "C"
