/*
 * Wraps a Linux tty as a raw, exclusive serial line at 115200 baud with 8 data bits, one stop bit
 * and even or mark parity. The descriptor is non-blocking with VMIN and VTIME at zero, so every
 * wait happens in poll with the caller's timeout. open closes any earlier line and purges both
 * directions on success; close purges again and releases exclusivity.
 */
#include "readers/SerialPort.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace readers {

namespace {

bool isPseudoTerminal(int fd)
{
    struct stat st {};
    // Unix 98 pseudo-terminal slaves have majors 136 to 143.
    return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
}

} // namespace

SerialPort::~SerialPort()
{
    close();
}

SerialPort::OpenResult SerialPort::open(const std::string &path, Parity parity)
{
    close();
    // O_NONBLOCK keeps open from waiting on modem lines and makes read and write return at once.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return OpenResult::NotOpened;
    // Not shared: no second opener in this or another process.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return OpenResult::NotOpened;
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        return OpenResult::NotConfigured;
    }
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | INPCK);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // PARENB is always set, which means even parity; adding PARODD with CMSPAR makes Linux send a
    // constant mark bit instead.
    tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL | PARENB;
    if (parity == Parity::Mark)
        tio.c_cflag |= PARODD | CMSPAR;
    // Reads return at once; waiting is left to poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    bool configured = ::cfsetispeed(&tio, B115200) == 0 && ::cfsetospeed(&tio, B115200) == 0
        && ::tcsetattr(fd, TCSANOW, &tio) == 0;
    // A pseudo-terminal (a simulated reader) carries no parity and may refuse to be given one.
    if (!configured && isPseudoTerminal(fd)) {
        tio.c_cflag &= ~(PARENB | PARODD | CMSPAR);
        // Retried once without parity, keeping the raw flags and speed already set in tio.
        configured = ::tcsetattr(fd, TCSANOW, &tio) == 0;
    }
    if (!configured) {
        ::close(fd);
        return OpenResult::NotConfigured;
    }
    fd_ = fd;
    // Bytes left from before the open are discarded.
    purge();
    return OpenResult::Opened;
}

void SerialPort::close()
{
    if (fd_ < 0)
        return;
    purge();
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    // Reset so that isOpen is false and a second close does nothing.
    fd_ = -1;
}

void SerialPort::purge()
{
    if (fd_ >= 0)
        ::tcflush(fd_, TCIOFLUSH);
}

bool SerialPort::write(const std::uint8_t *data, std::size_t size, int timeoutMs)
{
    if (fd_ < 0)
        return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A full buffer (EAGAIN) or a zero-byte write falls through to poll; any other error ends
        // the write.
        if (n < 0 && errno != EAGAIN)
            return false;
        pollfd p{fd_, POLLOUT, 0};
        // Each wait may last timeoutMs, so a long write can exceed it in total; a timeout or an
        // error condition on the line returns false.
        if (::poll(&p, 1, timeoutMs) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
    }
    return true;
}

long SerialPort::readSome(std::uint8_t *data, std::size_t max, int timeoutMs)
{
    if (fd_ < 0)
        return -1;
    pollfd p{fd_, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&p, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return -1;
    if (ready == 0)
        return 0;
    if (!(p.revents & POLLIN))
        return -1; // hung up or failed, nothing to read
    const ssize_t n = ::read(fd_, data, max);
    if (n < 0)
        return errno == EAGAIN || errno == EINTR ? 0 : -1;
    // End of file right after POLLIN means the line hung up.
    if (n == 0)
        return -1;
    return static_cast<long>(n);
}

} // namespace readers

