#pragma once

#include "readers/sim/ReaderBehaviour.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace readers::sim {

// The generic reader's side of its byte protocol: answers 0xAA with 0x55,
// takes a command and its XOR (0xFF or 0xFD back), and sends a data reply
// after its own sync, repeating it when the driver answers 0xFD.
class ScanComReader {
public:
    using Clock = std::chrono::steady_clock;

    explicit ScanComReader(ReaderBehaviour &behaviour) : behaviour_(behaviour) {}

    std::vector<std::uint8_t> receive(const std::uint8_t *data, std::size_t size, Clock::time_point now);
    // Repeats the reply's sync when the driver has not answered it.
    std::vector<std::uint8_t> tick(Clock::time_point now);

private:
    enum class State { Idle, Command, Check, ReplySync, ReplyAck };

    void onByte(std::uint8_t byte, Clock::time_point now, std::vector<std::uint8_t> &out);
    void onCommand(std::vector<std::uint8_t> &out, Clock::time_point now);

    ReaderBehaviour &behaviour_;
    State state_ = State::Idle;
    std::string command_;
    std::vector<std::uint8_t> reply_;
    bool corruptReply_ = false;
    Clock::time_point since_{};
    int syncRepeats_ = 0;
};

} // namespace readers::sim
