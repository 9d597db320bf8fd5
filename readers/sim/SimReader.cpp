/*
 * Connects the protocol simulators to a pseudo-terminal. The constructor opens a master and slave
 * pair, makes the slave raw and starts a thread that polls the master every 20 ms. Bytes read are
 * fed, under the mutex, to the K7 or ScanCom simulator, and when nothing was read the ScanCom one
 * gets a tick so it can repeat its sync; whatever either returns is written back to the master.
 * The destructor sets stop_, joins the thread and closes both descriptors.
 */
#include "readers/sim/SimReader.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace readers::sim {

namespace {

void writeAll(int fd, const std::vector<std::uint8_t> &bytes)
{
    // EAGAIN waits up to 100 ms for room and EINTR retries; other errors abandon the rest.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else if (n < 0 && errno != EINTR) {
            return;
        }
    }
}

} // namespace

SimReader::SimReader(Protocol protocol)
    : protocol_(protocol)
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Any failure here leaves path_ empty and no thread running; the destructor still closes what
    // was opened.
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        return;
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0)
        return;
    // Held open so the line stays up between the driver's opens; raw, so
    // nothing is echoed or translated before a driver sets the line up.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0)
        return;
    termios tio{};
    ::tcgetattr(slave_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
    path_ = name;
    // Started last, once descriptors and path are set.
    thread_ = std::thread([this] { run(); });
}

SimReader::~SimReader()
{
    // The thread sees stop_ within one 20 ms poll.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

void SimReader::run()
{
    std::uint8_t buffer[4096];
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        const int ready = ::poll(&p, 1, 20);
        std::vector<std::uint8_t> out;
        const auto now = ScanComReader::Clock::now();
        // When nothing was read, the timeout doubles as the tick interval.
        if (ready > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                std::lock_guard lock(mutex_);
                // All bytes of one read share the same time, taken before the read.
                out = protocol_ == Protocol::K7 ? k7_.receive(buffer, static_cast<std::size_t>(n))
                                                : scanCom_.receive(buffer, static_cast<std::size_t>(n), now);
            }
        } else if (protocol_ == Protocol::ScanCom) {
            std::lock_guard lock(mutex_);
            out = scanCom_.tick(now);
        }
        if (!out.empty())
            writeAll(master_, out);
    }
}

} // namespace readers::sim
