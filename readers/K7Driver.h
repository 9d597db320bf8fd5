#pragma once

#include "readers/K7Command.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace readers {

// Carries K7 frames to the reader and back: the serial line or the USB device.
class K7Transport {
public:
    virtual ~K7Transport() = default;
    virtual void send(const std::vector<std::uint8_t> &frame) = 0;
    // Fills frame with exactly size bytes of reply; false on failure or timeout.
    virtual bool receive(std::uint8_t *frame, std::size_t size) = 0;
};

// The command layer the two K7 drivers share: frames a command, keeps the reply
// of the last one, resends while the reader answers "36", sends format files.
class K7Driver {
public:
    // The serial driver sends "R/" as "C/"; the USB driver sends it unchanged.
    enum class Variant { Serial, Usb };

    K7Driver(Variant variant, K7Transport &transport);

    // Runs the command in the caller's buffer (which it may rewrite to "C/").
    void run(char *command);
    // Copies the reply of the last command, NUL-terminated; returns L - 3.
    int fetch(char *buffer) const;

    // One framed exchange; the reply becomes "08" when the transport fails.
    void exchange(std::string_view command);
    // 0 when every line was accepted, -1 when the file cannot be read, -2 when
    // the reader refused a line (the rest is not sent).
    int sendFormatFile(const std::string &path);

    void setReply(std::string_view text);
    std::string_view reply() const { return std::string_view(reply_, replyLength_); }
    std::size_t expectedLength() const { return expected_; }

private:
    Variant variant_;
    K7Transport &transport_;
    std::size_t expected_ = 5;
    char reply_[kReplyCapacity + 1] = {};
    std::size_t replyLength_ = 0;
    std::uint8_t frame_[kReplyCapacity];
};

} // namespace readers
