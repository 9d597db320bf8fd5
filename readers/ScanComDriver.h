#pragma once

#include "readers/K7Command.h"
#include "readers/SerialPort.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace readers {

// The line the generic reader hangs on: COM1 or COM2, byte by byte.
class ScanComPort {
public:
    virtual ~ScanComPort() = default;
    // Closes any open port, then opens port n (1 or 2).
    virtual SerialPort::OpenResult open(int n) = 0;
    virtual bool writeByte(std::uint8_t byte) = 0;
    // The next byte if one comes within a short wait.
    virtual std::optional<std::uint8_t> readByte() = 0;
};

// ScanComPort on a serial line at 115200 baud, mark parity.
class ScanComSerialPort : public ScanComPort {
public:
    // How long one byte read waits for the reader.
    static constexpr int kByteWaitMs = 10;

    SerialPort::OpenResult open(int n) override;
    bool writeByte(std::uint8_t byte) override;
    std::optional<std::uint8_t> readByte() override;

private:
    SerialPort port_;
};

// The generic reader's byte protocol: every transfer starts with a sync
// (0xAA answered by 0x55), carries the bytes and their XOR, and is
// acknowledged by 0xFF (0xFD asks for it again).
class ScanComDriver {
public:
    static constexpr std::uint8_t kSync = 0xAA;
    static constexpr std::uint8_t kSyncAnswer = 0x55;
    static constexpr std::uint8_t kAck = 0xFF;
    static constexpr std::uint8_t kNak = 0xFD;

    // Each retrying phase (linking, sending, receiving, a format file) also
    // ends after phaseLimit, so a silent reader costs seconds, not minutes.
    explicit ScanComDriver(ScanComPort &port, std::chrono::milliseconds phaseLimit = std::chrono::seconds(5));

    // The whole exchange of the command in buffer; the reply is also copied back
    // into buffer, cut to the length of the command that was there.
    char *gyqe(char *buffer);
    // Copies the reply of the last command, NUL-terminated.
    void fetch(char *buffer) const;

    std::string_view reply() const { return std::string_view(reply_, replyLength_); }
    bool linked() const { return linked_; }

private:
    using Clock = std::chrono::steady_clock;

    void setReply(std::string_view text);
    std::uint8_t readByte();
    bool syncAsSender();
    bool syncAsReceiver();
    // Sync, the bytes, their XOR, then one byte back: true when it is ACK.
    bool transfer(std::string_view bytes);
    bool link();
    void dataCommand(const std::string &command);
    void plainCommand(const std::string &command);
    void formatFile(const std::string &command);

    ScanComPort &port_;
    std::chrono::milliseconds phaseLimit_;
    bool linked_ = false;
    char reply_[kReplyCapacity + 1] = {};
    std::size_t replyLength_ = 0;
};

// The text the generic reader gets for a data command, and how many bytes it
// answers with. For commands whose first character is "/", a digit, a blank, "R" or "r".
struct ScanComRequest {
    std::string text;
    std::size_t replyLength = 2;
};
bool isScanComDataCommand(std::string_view command);
ScanComRequest scanComRequest(std::string_view command);
// The bytes one transfer carries: up to and including the first of the terminators.
std::string_view scanComTransferBytes(std::string_view text, std::string_view terminators = "/");

} // namespace readers
