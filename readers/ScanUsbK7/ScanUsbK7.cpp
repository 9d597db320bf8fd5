// libScanUsbK7.so: the K7 reader on USB.
#include "readers/K7Driver.h"
#include "readers/K7Handshake.h"
#include "readers/K7UsbTransport.h"
#include "readers/LibusbDevice.h"
#include "readers/Messages.h"
#include "readers/OmrDriver.h"
#include "readers/Settings.h"

#include <cstring>

namespace {

// A bulk device lent by the host through OmrUsbUseDevice.
class HostDevice : public readers::BulkDevice {
public:
    // Zeroed until OmrUsbUseDevice copies the host's table in; a missing function makes write or
    // read return -1.
    OmrUsbDevice ops{};
    int write(int pipe, const std::uint8_t *data, int size) override
    {
        return ops.write ? ops.write(ops.context, pipe, data, size) : -1;
    }
    int read(int pipe, std::uint8_t *data, int size) override
    {
        return ops.read ? ops.read(ops.context, pipe, data, size) : -1;
    }
};

// Everything the library keeps; the device closes with it when the library is unloaded.
struct State {
    // Members are built in declaration order, so transport exists before driver takes a reference
    // to it.
    readers::LibusbDevice usb;
    HostDevice hostDevice;
    bool useHostDevice = false;
    readers::K7UsbTransport transport;
    readers::K7Driver driver{readers::K7Driver::Variant::Usb, transport};
    bool ready = false;
};

State &state()
{
    static State instance;
    return instance;
}

void openDevice(State &s)
{
    // Any libusb device from an earlier OmrInit is closed first, also when switching to the host's
    // device.
    s.usb.close();
    if (s.useHostDevice) {
        s.transport.setDevice(&s.hostDevice);
        return;
    }
    s.transport.setDevice(s.usb.open(readers::usbSettings()) ? &s.usb : nullptr);
}

} // namespace

extern "C" {

OMR_EXPORT int OmrS(char *command)
{
    State &s = state();
    if (!s.ready) {
        // Not ready: the command is not run, and "08" becomes the driver's reply.
        s.driver.setReply("08");
        return 0;
    }
    s.driver.run(command);
    return 1;
}

OMR_EXPORT int OmrG(char *buffer)
{
    State &s = state();
    if (!s.ready) {
        // Three bytes: the two digits and their NUL.
        std::memcpy(buffer, "08", 3);
        return 0;
    }
    return s.driver.fetch(buffer);
}

OMR_EXPORT int OmrInit(void)
{
    State &s = state();
    s.ready = false;
    openDevice(s);
    // The send function given to the handshake always reports 1; the outcome shows only in the
    // replies it fetches.
    s.ready = readers::k7Handshake(
        [&s](char *c) {
            s.driver.run(c);
            return 1;
        },
        [&s](char *b) { return s.driver.fetch(b); });
    if (!s.ready) {
        // A failed handshake releases the device and detaches it from the transport.
        s.usb.close();
        s.transport.setDevice(nullptr);
    }
    return s.ready ? 1 : 0;
}

OMR_EXPORT void OmrSetMessageHook(OmrMessageHook hook, void *context)
{
    readers::setMessageHook(hook, context);
}

OMR_EXPORT void OmrUsbUseDevice(const OmrUsbDevice *device)
{
    State &s = state();
    // Takes effect at the next OmrInit, since only openDevice reads these; the table is copied, so
    // the caller's struct need not outlive the call.
    s.useHostDevice = device != nullptr;
    s.hostDevice.ops = device ? *device : OmrUsbDevice{};
}

} // extern "C"
