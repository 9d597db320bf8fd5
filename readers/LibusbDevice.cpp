/*
 * BulkDevice built on libusb. open creates its own libusb context, opens a device by the
 * configured vendor and product ids, claims the interface and records its endpoint addresses in
 * descriptor order, which is how K7UsbTransport's pipe numbers become endpoints. write and read
 * are synchronous bulk transfers with a 5-second limit. close releases the interface and frees
 * everything it holds; it runs on open's failure paths and from the destructor, so open can be
 * called again.
 */
#include "readers/LibusbDevice.h"

#include <libusb.h>

namespace readers {

namespace {
// A reader that does not answer a transfer within this time counts as silent.
constexpr unsigned kTransferTimeoutMs = 5000;
} // namespace

LibusbDevice::~LibusbDevice()
{
    close();
}

bool LibusbDevice::open(const UsbSettings &settings)
{
    // A second open first drops the previous handle and context.
    close();
    if (libusb_init(&context_) != 0) {
        context_ = nullptr;
        return false;
    }
    handle_ = libusb_open_device_with_vid_pid(context_, static_cast<std::uint16_t>(settings.vendorId),
                                              static_cast<std::uint16_t>(settings.productId));
    if (!handle_) {
        close();
        return false;
    }
    // libusb detaches a kernel driver when the interface is claimed and reattaches it on release.
    libusb_set_auto_detach_kernel_driver(handle_, 1);
    interface_ = settings.interfaceNumber;
    if (libusb_claim_interface(handle_, interface_) != 0) {
        // The handle is closed and cleared before close(), so close does not release an interface
        // that was never claimed.
        libusb_close(handle_);
        handle_ = nullptr;
        close();
        return false;
    }
    if (settings.altSetting != 0)
        libusb_set_interface_alt_setting(handle_, interface_, settings.altSetting);

    // If the descriptor cannot be read, the table stays empty and every later read and write
    // returns -1, because no pipe maps to an endpoint.
    pipes_.endpoints.clear();
    libusb_config_descriptor *config = nullptr;
    if (libusb_get_active_config_descriptor(libusb_get_device(handle_), &config) == 0) {
        for (int i = 0; i < config->bNumInterfaces; ++i) {
            const libusb_interface &iface = config->interface[i];
            for (int a = 0; a < iface.num_altsetting; ++a) {
                const libusb_interface_descriptor &d = iface.altsetting[a];
                // Only the configured interface and alternate setting contribute endpoints, so
                // pipe n is that setting's n-th endpoint.
                if (d.bInterfaceNumber != interface_ || d.bAlternateSetting != settings.altSetting)
                    continue;
                for (int e = 0; e < d.bNumEndpoints; ++e)
                    pipes_.endpoints.push_back(d.endpoint[e].bEndpointAddress);
            }
        }
        libusb_free_config_descriptor(config);
    }
    return true;
}

void LibusbDevice::close()
{
    if (handle_) {
        libusb_release_interface(handle_, interface_);
        libusb_close(handle_);
        handle_ = nullptr;
    }
    if (context_) {
        libusb_exit(context_);
        context_ = nullptr;
    }
}

int LibusbDevice::write(int pipe, const std::uint8_t *data, int size)
{
    const int endpoint = pipes_.endpoint(pipe, false);
    if (!handle_ || endpoint < 0)
        return -1;
    int done = 0;
    const int rc = libusb_bulk_transfer(handle_, static_cast<unsigned char>(endpoint),
                                        const_cast<std::uint8_t *>(data), size, &done, kTransferTimeoutMs);
    // Any libusb error, a timeout included, returns -1 even when some bytes moved. Success returns
    // the bytes transferred.
    return rc == 0 ? done : -1;
}

int LibusbDevice::read(int pipe, std::uint8_t *data, int size)
{
    const int endpoint = pipes_.endpoint(pipe, true);
    if (!handle_ || endpoint < 0)
        return -1;
    int done = 0;
    const int rc =
        libusb_bulk_transfer(handle_, static_cast<unsigned char>(endpoint), data, size, &done, kTransferTimeoutMs);
    // Success returns the bytes received, which may be fewer than size. K7UsbTransport then asks
    // the next pipe for the rest.
    return rc == 0 ? done : -1;
}

} // namespace readers
