/*
 * The command layer shared by the K7 drivers. run sends either a format file or a single command
 * through exchange, and resends while the reader is busy. exchange stores the decoded reply and
 * the expected frame length, and fetch later uses that length to copy the payload out. Past
 * replyLength_, reply_ is zero-filled, so it always ends in a NUL.
 */
#include "readers/K7Driver.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace readers {

namespace {

// Writes text back into a caller's command buffer only where it fits the
// command that was there.
void rewriteCommand(char *command, std::size_t commandLength, const char *text)
{
    const std::size_t n = std::strlen(text);
    // Writes n + 1 bytes including the NUL, which fit because the old command had commandLength
    // characters plus its own NUL.
    if (commandLength >= n) {
        std::memcpy(command, text, n);
        command[n] = '\0';
    }
}

} // namespace

K7Driver::K7Driver(Variant variant, K7Transport &transport)
    : variant_(variant)
    , transport_(transport)
{
}

void K7Driver::setReply(std::string_view text)
{
    // Replies longer than kReplyCapacity are cut short. reply_ has one extra byte, so a terminator
    // always follows.
    replyLength_ = std::min(text.size(), kReplyCapacity);
    std::memcpy(reply_, text.data(), replyLength_);
    std::memset(reply_ + replyLength_, 0, sizeof reply_ - replyLength_);
}

void K7Driver::exchange(std::string_view command)
{
    const K7Request request = k7Request(command);
    expected_ = request.replyLength;
    transport_.send(k7Frame(request.text));
    // The frame has already gone out. A reply length larger than frame_ is never read and ends as
    // "08", like a transport failure.
    if (expected_ > sizeof frame_ || !transport_.receive(frame_, expected_)) {
        setReply("08");
        return;
    }
    setReply(k7ReplyText(frame_, expected_));
}

void K7Driver::run(char *command)
{
    const auto text = commandText(command);
    if (!text) {
        expected_ = 5;
        setReply("06");
        return;
    }
    const std::size_t length = text->size();
    if (isFormatFileCommand(*text)) {
        sendFormatFile(formatFilePath(*text));
        return;
    }
    // A command holding "/ " (or "R/" on serial) is sent as "C/", and the caller's buffer is
    // rewritten to match.
    const bool toRead = text->find("/ ") != std::string_view::npos
        || (variant_ == Variant::Serial && text->find("R/") != std::string_view::npos);
    if (toRead)
        rewriteCommand(command, length, "C/");
    exchange(toRead ? std::string_view("C/") : *text);
    // "36": the reader is busy; ask it to read again until it answers otherwise.
    while (reply() == "36") {
        rewriteCommand(command, length, "C/");
        exchange("C/");
    }
}

int K7Driver::fetch(char *buffer) const
{
    // Returns L - 3 even when the stored reply is shorter. For example, "08" after a 58-byte
    // request returns 55 but copies 2 bytes plus the NUL.
    const std::size_t wanted = expected_ >= 3 ? expected_ - 3 : 0;
    const std::size_t n = std::min(wanted, replyLength_);
    std::memcpy(buffer, reply_, n);
    buffer[n] = '\0';
    return static_cast<int>(wanted);
}

int K7Driver::sendFormatFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return -1;
    std::string line;
    while (std::getline(file, line)) {
        // getline drops the '\n'. It is put back on every line except an unterminated last one, so
        // formatLineCommand sees each line as it was written.
        if (!file.eof())
            line += '\n';
        const auto command = formatLineCommand(line);
        if (!command)
            continue;
        // A line too long to be a command leaves "06" and stops the file.
        if (command->size() > kMaxCommand) {
            expected_ = 5;
            setReply("06");
            return -2;
        }
        exchange(*command);
        // Any reply other than "OK" stops the file, and the lines after it are not sent.
        if (reply() != "OK")
            return -2;
    }
    return 0;
}

} // namespace readers
