#pragma once

#include "readers/K7UsbTransport.h"
#include "readers/Settings.h"

struct libusb_context;
struct libusb_device_handle;

namespace readers {

// The reader's USB device through libusb: found by vendor and product id,
// its interface claimed, its endpoints numbered as pipes.
class LibusbDevice : public BulkDevice {
public:
    LibusbDevice() = default;
    LibusbDevice(const LibusbDevice &) = delete;
    LibusbDevice &operator=(const LibusbDevice &) = delete;
    ~LibusbDevice() override;

    bool open(const UsbSettings &settings);
    void close();
    bool isOpen() const { return handle_ != nullptr; }

    int write(int pipe, const std::uint8_t *data, int size) override;
    int read(int pipe, std::uint8_t *data, int size) override;

private:
    libusb_context *context_ = nullptr;
    libusb_device_handle *handle_ = nullptr;
    int interface_ = 0;
    PipeTable pipes_;
};

} // namespace readers
