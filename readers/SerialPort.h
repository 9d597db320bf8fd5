#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace readers {

// A serial line in raw mode at 115200 baud, 8 data bits, 1 stop bit, opened
// exclusively. Waits use poll(), so a silent line costs no processor time.
class SerialPort {
public:
    enum class Parity { Even, Mark };
    enum class OpenResult { Opened, NotOpened, NotConfigured };

    SerialPort() = default;
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;
    ~SerialPort();

    OpenResult open(const std::string &path, Parity parity);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Discards what waits in both directions.
    void purge();
    // Writes all bytes, waiting up to timeoutMs for room; false on failure.
    bool write(const std::uint8_t *data, std::size_t size, int timeoutMs);
    // Waits up to timeoutMs for input and reads what is there, at most max bytes.
    // Returns the count, 0 when nothing came, -1 when the line failed or hung up.
    long readSome(std::uint8_t *data, std::size_t max, int timeoutMs);

private:
    int fd_ = -1;
};

} // namespace readers
