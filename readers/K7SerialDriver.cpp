/*
 * Drives the K7 reader over a serial port. The transport writes each frame with a fixed write
 * timeout, then collects reply bytes until exactly the expected count has arrived or the time
 * limit runs out. On first use the driver tries port 1 and then port 2, keeps the first that
 * answers "OL/", and from then on passes every command to the shared K7Driver.
 */
#include "readers/K7SerialDriver.h"

#include "readers/Messages.h"
#include "readers/Settings.h"

#include <chrono>
#include <cstring>

namespace readers {

namespace {
constexpr int kWriteTimeoutMs = 5000;
constexpr std::size_t kCollectCapacity = 2048;
} // namespace

void K7SerialTransport::send(const std::vector<std::uint8_t> &frame)
{
    if (!port_.write(frame.data(), frame.size(), kWriteTimeoutMs))
        showMessage("WriteFile error!", "Error");
}

bool K7SerialTransport::receive(std::uint8_t *frame, std::size_t size)
{
    if (!port_.isOpen()) {
        showMessage("Please open comm first!", "Error");
        return false;
    }
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole reply, not each read, so slow pieces share the same limit.
    const auto deadline = Clock::now() + std::chrono::seconds(timeLimitSeconds_);
    std::uint8_t collected[kCollectCapacity];
    std::size_t count = 0;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        std::uint8_t piece[256];
        const long n = port_.readSome(piece, sizeof piece, static_cast<int>(left));
        if (n < 0) {
            showMessage("Read file error!", "Error!");
            return false;
        }
        // Bytes beyond the collection's room are read and dropped: such a reply
        // is longer than any expected one and ends in "08" at the time limit.
        const std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(n), kCollectCapacity - count);
        std::memcpy(collected + count, piece, keep);
        count += keep;
        // Only an exact count completes the reply. Example: expecting 6 bytes, pieces of 4 and 4
        // make 8, which never equals 6, so the loop waits out the deadline and the reply becomes
        // "08".
        if (count == size) {
            std::memcpy(frame, collected, size);
            return true;
        }
    }
}

K7SerialDriver::K7SerialDriver() = default;

bool K7SerialDriver::probe(int n)
{
    // A port that does not open is simply not the reader's.
    if (port_.open(serialPortPath(n), SerialPort::Parity::Even) != SerialPort::OpenResult::Opened)
        return false;
    char command[] = "OL/";
    // This goes through send while searching_ is set, so it runs the command without starting
    // another port search.
    send(command);
    const std::string_view r = reply();
    // A reply containing "30" or "OK" anywhere marks the port as the reader's.
    return r.find("30") != std::string_view::npos || r.find("OK") != std::string_view::npos;
}

bool K7SerialDriver::searchPort()
{
    // The search runs with a 5 s limit. A port that is found keeps it, and a failed search leaves
    // 3 s for later commands.
    transport_.setTimeLimit(5);
    searching_ = true;
    for (int n = 1; n <= 2 && !portFound_; ++n) {
        if (probe(n))
            portFound_ = true;
        else
            port_.close();
    }
    searching_ = false;
    if (!portFound_)
        transport_.setTimeLimit(3);
    return portFound_;
}

int K7SerialDriver::send(char *command)
{
    // searching_ lets probe's own send pass without recursing into searchPort.
    if (!portFound_ && !searching_ && !searchPort()) {
        driver_.setReply("08");
        return -8;
    }
    driver_.run(command);
    return 1;
}

void K7SerialDriver::close()
{
    port_.close();
    // Clearing portFound_ makes the next send search the ports again.
    portFound_ = false;
}

} // namespace readers
