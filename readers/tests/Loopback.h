#pragma once

// In-process connections between the drivers' protocol code and the simulated
// readers, without a pseudo-terminal: every byte the driver writes reaches the
// reader at once, and the reader's answer waits for the driver to read it.

#include "readers/K7Driver.h"
#include "readers/K7UsbTransport.h"
#include "readers/ScanComDriver.h"
#include "readers/sim/K7Reader.h"
#include "readers/sim/ScanComReader.h"

#include <deque>
#include <utility>
#include <vector>

namespace readers::test {

class LoopbackK7Transport : public K7Transport {
public:
    explicit LoopbackK7Transport(sim::ReaderBehaviour &b) : reader(b) {}
    sim::K7Reader reader;
    std::vector<std::vector<std::uint8_t>> sentFrames;
    std::deque<std::uint8_t> answer;

    void send(const std::vector<std::uint8_t> &frame) override
    {
        sentFrames.push_back(frame);
        const auto out = reader.receive(frame.data(), frame.size());
        answer.insert(answer.end(), out.begin(), out.end());
    }
    // Like the serial line: exactly size bytes waiting, or a timeout.
    bool receive(std::uint8_t *frame, std::size_t size) override
    {
        if (answer.size() != size) {
            answer.clear();
            return false;
        }
        std::copy(answer.begin(), answer.end(), frame);
        answer.clear();
        return true;
    }
};

class LoopbackUsbDevice : public BulkDevice {
public:
    explicit LoopbackUsbDevice(sim::ReaderBehaviour &b) : reader(b) {}
    sim::K7Reader reader;
    std::deque<std::uint8_t> answer;
    std::vector<std::pair<int, int>> reads; // pipe, bytes asked for
    std::vector<int> writePipes;

    int write(int pipe, const std::uint8_t *data, int size) override
    {
        writePipes.push_back(pipe);
        const auto out = reader.receive(data, static_cast<std::size_t>(size));
        answer.insert(answer.end(), out.begin(), out.end());
        return size;
    }
    int read(int pipe, std::uint8_t *data, int size) override
    {
        reads.emplace_back(pipe, size);
        if (answer.empty())
            return -1;
        int n = 0;
        for (; n < size && !answer.empty(); ++n) {
            data[n] = answer.front();
            answer.pop_front();
        }
        return n;
    }
};

class LoopbackScanComPort : public ScanComPort {
public:
    explicit LoopbackScanComPort(sim::ReaderBehaviour &b) : reader(b) {}
    sim::ScanComReader reader;
    bool portExists[3] = {false, true, true};
    int readerOnPort = 1; // 0: on no port
    int openPort = 0;
    std::vector<int> opens;
    std::vector<std::uint8_t> written; // everything written while the reader's port was open
    std::deque<std::uint8_t> answer;

    SerialPort::OpenResult open(int n) override
    {
        opens.push_back(n);
        answer.clear();
        openPort = portExists[n] ? n : 0;
        return openPort ? SerialPort::OpenResult::Opened : SerialPort::OpenResult::NotOpened;
    }
    bool writeByte(std::uint8_t byte) override
    {
        if (!openPort)
            return false;
        if (openPort != readerOnPort)
            return true;
        written.push_back(byte);
        const auto out = reader.receive(&byte, 1, sim::ScanComReader::Clock::now());
        answer.insert(answer.end(), out.begin(), out.end());
        return true;
    }
    std::optional<std::uint8_t> readByte() override
    {
        if (answer.empty())
            return std::nullopt;
        const std::uint8_t b = answer.front();
        answer.pop_front();
        return b;
    }
};

} // namespace readers::test
