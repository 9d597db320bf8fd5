/*
 * Runs the generic reader's byte protocol as a state machine fed one byte at a time: Idle waits
 * for sync, Command collects text up to a terminator, Check compares the next byte with the
 * command's XOR, and onCommand answers a verified command. When there is data to return, the
 * reader sends its own sync and waits in ReplySync for the driver's answer before sending reply
 * and XOR, then ReplyAck waits for acknowledge or a resend request. tick, called with the current
 * time, repeats that sync every 300 ms and gives up after 20 repeats.
 */
#include "readers/sim/ScanComReader.h"

#include <cctype>
#include <cstdlib>

namespace readers::sim {

namespace {

constexpr std::uint8_t kSync = 0xAA;
constexpr std::uint8_t kSyncAnswer = 0x55;
constexpr std::uint8_t kAck = 0xFF;
constexpr std::uint8_t kNak = 0xFD;
constexpr auto kSyncRepeat = std::chrono::milliseconds(300);
constexpr int kSyncRepeats = 20;

bool isTerminator(std::uint8_t b)
{
    // The terminator stays in the command and counts in its XOR.
    return b == '/' || b == '\r' || b == '\0' || b == '"';
}

// The count a data command ends with: the digits after its last blank.
std::size_t trailingNumber(const std::string &text)
{
    // E.g. "   5 20/" gives 20; "r A/" has "A" after its blank, so it gives the body size plus
    // one, 4.
    const auto slash = text.find('/');
    const std::string body = text.substr(0, slash);
    const auto blank = body.rfind(' ');
    const std::string digits = blank == std::string::npos ? std::string() : body.substr(blank + 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return body.size() + 1;
    return static_cast<std::size_t>(std::strtoul(digits.c_str(), nullptr, 10));
}

} // namespace

std::vector<std::uint8_t> ScanComReader::receive(const std::uint8_t *data, std::size_t size, Clock::time_point now)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < size; ++i)
        onByte(data[i], now, out);
    return out;
}

std::vector<std::uint8_t> ScanComReader::tick(Clock::time_point now)
{
    std::vector<std::uint8_t> out;
    if (state_ == State::ReplySync && now - since_ > kSyncRepeat) {
        // After 20 repeats the next timeout returns to Idle and the reply is dropped.
        if (++syncRepeats_ > kSyncRepeats) {
            state_ = State::Idle;
        } else {
            out.push_back(kSync);
            since_ = now;
        }
    }
    return out;
}

void ScanComReader::onByte(std::uint8_t byte, Clock::time_point now, std::vector<std::uint8_t> &out)
{
    // A silent reader ignores every byte.
    if (behaviour_.silent)
        return;
    switch (state_) {
    case State::Idle:
        if (byte == kSync) {
            out.push_back(kSyncAnswer);
            command_.clear();
            state_ = State::Command;
        }
        break;
    case State::Command:
        // A repeated sync from a driver that had not seen the answer yet.
        if (byte == kSync && command_.empty())
            break;
        command_.push_back(static_cast<char>(byte));
        if (isTerminator(byte))
            state_ = State::Check;
        else if (command_.size() > 4096)
            state_ = State::Idle;
        break;
    case State::Check: {
        std::uint8_t x = 0;
        for (const char c : command_)
            x ^= static_cast<std::uint8_t>(c);
        state_ = State::Idle;
        // "Z/" with a correct check gets no answer; with a wrong one it still gets 0xFD.
        if (command_ == "Z/" && byte == x)
            break; // the link bytes, never acknowledged
        // Back to Idle after 0xFD, so the driver must sync again and resend the whole command.
        if (byte != x) {
            out.push_back(kNak);
            break;
        }
        onCommand(out, now);
        break;
    }
    case State::ReplySync:
        if (byte == kSyncAnswer) {
            out.insert(out.end(), reply_.begin(), reply_.end());
            std::uint8_t x = 0;
            for (const std::uint8_t b : reply_)
                x ^= b;
            out.push_back(corruptReply_ ? static_cast<std::uint8_t>(x ^ 0x5A) : x);
            corruptReply_ = false;
            state_ = State::ReplyAck;
            since_ = now;
        }
        break;
    case State::ReplyAck:
        // 0xFD restarts the reply from its sync with the repeat count reset; other bytes are
        // ignored.
        if (byte == kNak) {
            out.push_back(kSync);
            state_ = State::ReplySync;
            since_ = now;
            syncRepeats_ = 0;
        } else if (byte == kAck) {
            state_ = State::Idle;
        }
        break;
    }
}

void ScanComReader::onCommand(std::vector<std::uint8_t> &out, Clock::time_point now)
{
    behaviour_.received.push_back(command_);
    std::string reply;
    // Never empty here, since a command holds at least its terminator.
    const char first = command_[0];
    if (command_ == "/") {
        reply = behaviour_.readSheet();
        if (behaviour_.silent)
            return; // not even acknowledged
    } else if (std::isdigit(static_cast<unsigned char>(first)) || first == ' ') {
        // The first four characters give the start column: "0012 010/" reads 10 columns from 12.
        const std::size_t start = std::strtoul(command_.substr(0, 4).c_str(), nullptr, 10);
        reply = behaviour_.columns(start, trailingNumber(command_));
    } else if (command_ == "r A/" || command_ == "r B/") {
        // These two give the first three columns.
        reply = behaviour_.columns(1, 3);
    } else if (first == 'r') {
        reply = behaviour_.columns(1, trailingNumber(command_));
    }
    // Every verified command is acknowledged, even one not recognised; an empty reply ends there.
    out.push_back(kAck);
    if (reply.empty())
        return;
    reply_.assign(reply.begin(), reply.end());
    corruptReply_ = behaviour_.badCheckNext;
    behaviour_.badCheckNext = false;
    out.push_back(kSync);
    state_ = State::ReplySync;
    since_ = now;
    syncRepeats_ = 0;
}

} // namespace readers::sim
