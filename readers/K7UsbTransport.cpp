/*
 * USB transport for K7 frames, plus the pipe-to-endpoint lookup the bulk device relies on. send
 * writes the frame whole on pipe 0 and ignores the result. receive reads pieces of at most 64
 * bytes on consecutive pipes from 7 until the reply size is reached.
 */
#include "readers/K7UsbTransport.h"

#include <algorithm>

namespace readers {

void K7UsbTransport::send(const std::vector<std::uint8_t> &frame)
{
    if (device_)
        device_->write(kWritePipe, frame.data(), static_cast<int>(frame.size()));
}

bool K7UsbTransport::receive(std::uint8_t *frame, std::size_t size)
{
    if (!device_)
        return false;
    std::size_t count = 0;
    for (int pipe = kFirstReadPipe; count < size; ++pipe) {
        // Example: a 130-byte reply reads 64 bytes on pipe 7, 64 on pipe 8 and 2 on pipe 9. A
        // short piece still moves to the next pipe.
        const int wanted = static_cast<int>(std::min(kPieceSize, size - count));
        const int n = device_->read(pipe, frame + count, wanted);
        // An empty piece would never complete the reply.
        if (n <= 0 || n > wanted)
            return false;
        count += static_cast<std::size_t>(n);
    }
    return true;
}

int PipeTable::endpoint(int pipe, bool in) const
{
    if (pipe < 0 || static_cast<std::size_t>(pipe) >= endpoints.size())
        return -1;
    const std::uint8_t address = endpoints[static_cast<std::size_t>(pipe)];
    // Bit 0x80 of a USB endpoint address marks an IN endpoint. A pipe whose direction does not
    // match gives -1.
    return ((address & 0x80) != 0) == in ? address : -1;
}

} // namespace readers
