#pragma once

#include "readers/K7Driver.h"
#include "readers/SerialPort.h"

#include <string>

namespace readers {

// K7 frames over a serial line; a reply must be complete within the time limit.
class K7SerialTransport : public K7Transport {
public:
    explicit K7SerialTransport(SerialPort &port) : port_(port) {}

    void setTimeLimit(int seconds) { timeLimitSeconds_ = seconds; }
    int timeLimit() const { return timeLimitSeconds_; }

    void send(const std::vector<std::uint8_t> &frame) override;
    bool receive(std::uint8_t *frame, std::size_t size) override;

private:
    SerialPort &port_;
    int timeLimitSeconds_ = 5;
};

// The K7 reader on COM1 or COM2: finds the port the reader answers on, then
// runs every command through the shared command layer.
class K7SerialDriver {
public:
    K7SerialDriver();

    // 1 when the command ran, -8 when no port answered (reply "08").
    int send(char *command);
    int fetch(char *buffer) const { return driver_.fetch(buffer); }
    std::string_view reply() const { return driver_.reply(); }
    void close();

private:
    bool searchPort();
    bool probe(int n);

    SerialPort port_;
    K7SerialTransport transport_{port_};
    K7Driver driver_{K7Driver::Variant::Serial, transport_};
    bool portFound_ = false;
    bool searching_ = false;
};

} // namespace readers
