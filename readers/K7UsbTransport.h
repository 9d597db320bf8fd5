#pragma once

#include "readers/K7Driver.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace readers {

// A device reached by bulk transfers on numbered pipes.
class BulkDevice {
public:
    virtual ~BulkDevice() = default;
    // Bytes written, or -1.
    virtual int write(int pipe, const std::uint8_t *data, int size) = 0;
    // Bytes read (at most size), or -1.
    virtual int read(int pipe, std::uint8_t *data, int size) = 0;
};

// The K7 reader on USB: a frame goes out in one bulk write on pipe 0; the reply
// comes in pieces of at most 64 bytes, the first on pipe 7, each further one on
// the next pipe.
class K7UsbTransport : public K7Transport {
public:
    static constexpr int kWritePipe = 0;
    static constexpr int kFirstReadPipe = 7;
    static constexpr std::size_t kPieceSize = 64;

    void setDevice(BulkDevice *device) { device_ = device; }
    BulkDevice *device() const { return device_; }

    void send(const std::vector<std::uint8_t> &frame) override;
    bool receive(std::uint8_t *frame, std::size_t size) override;

private:
    BulkDevice *device_ = nullptr;
};

// The pipe numbers of a device are the positions of its endpoints in the
// interface descriptor: pipe n is endpoints[n].
struct PipeTable {
    std::vector<std::uint8_t> endpoints;
    // Endpoint address of a pipe whose direction matches, or -1.
    int endpoint(int pipe, bool in) const;
};

} // namespace readers
