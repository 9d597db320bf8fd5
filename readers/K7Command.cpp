/*
 * Turns command texts into K7 requests and frames, and turns reply frames back into text.
 * k7Request rewrites data requests into an "r" command and works out the length of the whole reply
 * frame. k7Frame wraps the text between a start and an end byte and adds a trailing XOR.
 * k7ReplyText checks that XOR and strips the framing. The format-file helpers take the path out of
 * an "S " command and the quoted command out of each line of that file. commandText bounds the
 * caller's buffer.
 */
#include "readers/K7Command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace readers {

const std::array<std::string_view, 29> kK7Keywords = {
    "B",  "G",  "D",  "T",  "L",  "M",  "F",   "+",  "r",  "C",  "I", "OL", "SM", "WM", "PD",
    "SP", "DV", "ST", "CN", "VR", "SR", "LD", "DTV", "EP", "PS", "m", "BC", "f",  "VDC",
};

namespace {

// Up to "/" or the end.
std::size_t lengthToSlash(std::string_view s)
{
    const auto slash = s.find('/');
    return slash == std::string_view::npos ? s.size() : slash;
}

// A number written in a fixed field, right-aligned with leading blanks or zeros.
std::optional<int> fieldNumber(std::string_view field)
{
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    // An empty or all-blank field has no number. Leading zeros simply add nothing to the value.
    if (i == field.size())
        return std::nullopt;
    int value = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9')
            return std::nullopt;
        value = value * 10 + (field[i] - '0');
    }
    return value;
}

std::size_t numberOrZero(std::string_view field)
{
    return static_cast<std::size_t>(fieldNumber(field).value_or(0));
}

} // namespace

K7Request k7Request(std::string_view command)
{
    K7Request request;
    // A data request: "001" + one blank per column + "/".
    if (command.size() > 3) {
        // Example: "001   /" has first = 1 and three blanks before "/", so the text becomes "r A
        // 1   3/" and the reply length is 6. A leading "000" or any non-digit falls through to the
        // general path.
        if (const auto first = fieldNumber(command.substr(0, 3)); first && *first >= 1) {
            const std::size_t count = lengthToSlash(command.substr(3));
            char text[64];
            std::snprintf(text, sizeof text, "r A %3d %3zu/", *first, count);
            request.text = text;
            request.replyLength = count + 3;
            return request;
        }
    }

    std::string_view token = command;
    if (!token.empty() && token.back() == '/')
        token.remove_suffix(1);
    // The token is the first word without a trailing "/": "r/" gives "r" and "BC 1/" gives "BC".
    token = token.substr(0, token.find(' '));
    request.text = std::string(command);
    if (token == "r") {
        const std::size_t n = command.size();
        // An "r" command's length decides where its count sits. The 12-character form built above,
        // "r A   1   3/", reads "  3" at index 8, so the reply length is 6. Any other length of 8
        // or more is recounted from index 7 up to "/" and rewritten with a zero-padded count.
        if (n < 8) {
            request.replyLength = 6;
        } else if (n == 12) {
            // An unreadable count field counts as 0, which leaves a reply length of 3 (framing
            // only).
            request.replyLength = numberOrZero(command.substr(8, 3)) + 3;
        } else if (n == 13) {
            request.replyLength = numberOrZero(command.substr(9, 3)) + 3;
        } else {
            const std::size_t count = lengthToSlash(command.substr(7));
            char tail[32];
            std::snprintf(tail, sizeof tail, "%03zu/", count);
            request.text = std::string(command.substr(0, 8)) + tail;
            request.replyLength = count + 3;
        }
    } else if (token == "BC") {
        request.replyLength = command.size() >= 4 ? 58 : 6;
    } else if (token == "VDC") {
        request.replyLength = 7;
    }
    // Any other command keeps K7Request's default reply length of 5.
    return request;
}

std::uint8_t xorOf(const std::uint8_t *data, std::size_t size)
{
    std::uint8_t x = 0;
    for (std::size_t i = 0; i < size; ++i)
        x ^= data[i];
    return x;
}

std::vector<std::uint8_t> k7Frame(std::string_view text)
{
    std::vector<std::uint8_t> frame;
    frame.reserve(text.size() + 3);
    frame.push_back(0xCC);
    frame.insert(frame.end(), text.begin(), text.end());
    frame.push_back(0xEE);
    // The XOR covers the start byte, the text and the end byte.
    frame.push_back(xorOf(frame.data(), frame.size()));
    return frame;
}

std::string k7ReplyText(const std::uint8_t *frame, std::size_t size)
{
    // The payload is everything except the start byte, the end byte and the XOR, hence size - 3.
    if (size < 3 || frame[size - 1] != xorOf(frame, size - 1))
        return "28";
    const char *payload = reinterpret_cast<const char *>(frame + 1);
    // A text: it ends at the first NUL the reader sent, if any.
    return std::string(payload, strnlen(payload, size - 3));
}

bool isFormatFileCommand(std::string_view command)
{
    return command.size() >= 2 && (command[0] == 'S' || command[0] == 's') && command[1] == ' ';
}

std::string formatFilePath(std::string_view command)
{
    // The min keeps a command of 0 or 1 characters from going out of range. Example: "S
    // C:/fmt/a.txt/" gives "C:/fmt/a.txt".
    std::string_view path = command.substr(std::min<std::size_t>(2, command.size()));
    // The path itself may hold "/": the command's own "/" is the last one.
    if (const auto slash = path.rfind('/'); slash != std::string_view::npos)
        path = path.substr(0, slash);
    return std::string(path);
}

std::optional<std::string> formatLineCommand(std::string_view line)
{
    // A line is counted as it reads in text mode, with one character for its line end.
    std::string text(line);
    // "\r\n" becomes "\n", so both kinds of line end count as one character. Example:
    // "\"OL/\"\r\n" then "\"OL/\"\n", then "\"OL/\"", then "OL/".
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
        text.erase(text.size() - 2, 1);
    if (text.size() < 3)
        return std::nullopt;
    if (text.back() == '\n')
        text.pop_back();
    // Without its first and last character: the quotes around the command.
    if (text.size() < 2)
        return std::string();
    return text.substr(1, text.size() - 2);
}

std::optional<std::string_view> commandText(const char *buffer)
{
    // strnlen looks at no more than kMaxCommand + 1 bytes, so a buffer without a NUL in that span
    // is rejected without reading further.
    const std::size_t n = strnlen(buffer, kMaxCommand + 1);
    if (n > kMaxCommand)
        return std::nullopt;
    return std::string_view(buffer, n);
}

} // namespace readers
