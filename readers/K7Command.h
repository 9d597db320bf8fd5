#pragma once

#include "readers/OmrDriver.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace readers {

// Sizes shared by the drivers: a command of at most OMR_MAX_COMMAND characters
// asks for at most about as many reply bytes, and the reply store holds twice that.
constexpr std::size_t kMaxCommand = OMR_MAX_COMMAND;
constexpr std::size_t kReplyCapacity = 2 * OMR_MAX_COMMAND;

// Words the K7 reader understands, in the reader's own order.
extern const std::array<std::string_view, 29> kK7Keywords;

// What goes to the K7 reader for one command text, and the length L of the
// whole reply frame it answers with (the payload is L - 3 bytes).
struct K7Request {
    std::string text;
    std::size_t replyLength = 5;
};
K7Request k7Request(std::string_view command);

std::uint8_t xorOf(const std::uint8_t *data, std::size_t size);
// 0xCC, the text, 0xEE, the XOR of everything before it.
std::vector<std::uint8_t> k7Frame(std::string_view text);
// The payload of a reply frame, or "28" when its last byte is not the XOR of the others.
std::string k7ReplyText(const std::uint8_t *frame, std::size_t size);

// "S " + path + "/" (or "s "): the path between the blank and the last "/", or to the end.
bool isFormatFileCommand(std::string_view command);
std::string formatFilePath(std::string_view command);
// The command a format-file line carries, or nothing for a line too short to
// carry one. line includes its line end ("\n" or "\r\n") when it had one.
std::optional<std::string> formatLineCommand(std::string_view line);

// The caller's command text, at most kMaxCommand characters; nothing when it is longer.
std::optional<std::string_view> commandText(const char *buffer);

} // namespace readers
