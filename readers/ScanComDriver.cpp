/*
 * Runs the generic serial reader's exchange over a ScanComPort. gyqe links on first use by finding
 * COM1 or COM2 with a sync, then handles the command as a data request, a format-file download or
 * a plain command. Each path sends through transfer and leaves its outcome in reply_. gyqe copies
 * that back into the caller's buffer, and fetch copies it again later. A failed phase sets the
 * reply to "08" and clears linked_, so the next command searches for the port again. Every retry
 * loop is bounded both by a count and by phaseLimit_.
 */
#include "readers/ScanComDriver.h"

#include "readers/Messages.h"
#include "readers/Settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace readers {

namespace {

// Retry counts per phase; each loop also stops at its phase deadline, whichever comes first.
constexpr int kLinkAttempts = 11;
constexpr int kSyncTries = 101;
constexpr int kPhaseAttempts = 500;
constexpr int kPlainAttempts = 300;
constexpr int kFormatLineTries = 301;
constexpr int kWriteTimeoutMs = 5000;

// Appends the length as at least three digits and a slash: head "12" with length 7 gives "12007/",
// and length 1234 gives "121234/".
std::string withLength(std::string_view head, std::size_t length)
{
    char number[32];
    std::snprintf(number, sizeof number, "%03zu/", length);
    return std::string(head) + number;
}

} // namespace

SerialPort::OpenResult ScanComSerialPort::open(int n)
{
    // Uses the device path configured for COM n with mark parity; SerialPort::open closes any
    // earlier port first.
    return port_.open(serialPortPath(n), SerialPort::Parity::Mark);
}

bool ScanComSerialPort::writeByte(std::uint8_t byte)
{
    return port_.write(&byte, 1, kWriteTimeoutMs);
}

std::optional<std::uint8_t> ScanComSerialPort::readByte()
{
    std::uint8_t byte = 0;
    // Nothing within kByteWaitMs and a failed line both give no byte.
    if (port_.readSome(&byte, 1, kByteWaitMs) == 1)
        return byte;
    return std::nullopt;
}

bool isScanComDataCommand(std::string_view command)
{
    if (command.empty())
        return false;
    const char c = command[0];
    return c == '/' || c == ' ' || c == 'R' || c == 'r' || std::isdigit(static_cast<unsigned char>(c));
}

ScanComRequest scanComRequest(std::string_view command)
{
    ScanComRequest request;
    const std::size_t length = command.size();
    const std::string_view head = command.substr(0, 4);
    // Examples: "R/" becomes "/ " with a 2-byte reply, "r A/" a 3-byte reply, and "001" + 110
    // blanks + "/" (114 characters) becomes "001 114/" with a 114-byte reply.
    switch (command.empty() ? '\0' : command[0]) {
    case '/':
        request.text = std::string(command);
        request.replyLength = 2;
        break;
    case 'R':
        request.text = "/ ";
        request.replyLength = 2;
        break;
    // The head gets one more blank: four blanks, two blanks and "/" (7 characters) give five
    // blanks then "007/".
    case ' ':
        request.text = withLength(std::string(head) + " ", length);
        request.replyLength = length;
        break;
    case 'r':
        // Only the exact four-character form; its third character picks A in either case, anything
        // else B.
        if (length == 4 && command[3] == '/') {
            request.text = (command[2] == 'A' || command[2] == 'a') ? "r A/" : "r B/";
            request.replyLength = 3;
        } else {
            // Longer forms name a start field like the digit form.
            request.text = withLength(head, length);
            request.replyLength = length;
        }
        break;
    default: // a digit
        request.text = withLength(head, length);
        request.replyLength = length;
        break;
    }
    return request;
}

std::string_view scanComTransferBytes(std::string_view text, std::string_view terminators)
{
    // Cut just after the first terminator; text with none goes out whole, and "/ " thus sends only
    // "/".
    const auto end = text.find_first_of(terminators);
    return end == std::string_view::npos ? text : text.substr(0, end + 1);
}

ScanComDriver::ScanComDriver(ScanComPort &port, std::chrono::milliseconds phaseLimit)
    : port_(port)
    , phaseLimit_(phaseLimit)
{
}

void ScanComDriver::setReply(std::string_view text)
{
    replyLength_ = std::min(text.size(), kReplyCapacity);
    std::memcpy(reply_, text.data(), replyLength_);
    reply_[replyLength_] = '\0';
}

std::uint8_t ScanComDriver::readByte()
{
    // A timeout reads as '#', so callers compare it like any received byte.
    return port_.readByte().value_or('#');
}

bool ScanComDriver::syncAsSender()
{
    // Up to 101 rounds of 0xAA, each waiting one byte read for 0x55; with the serial port's 10 ms
    // wait, a silent reader costs about a second.
    for (int i = 0; i < kSyncTries; ++i) {
        port_.writeByte(kSync);
        if (readByte() == kSyncAnswer)
            return true;
    }
    return false;
}

bool ScanComDriver::syncAsReceiver()
{
    if (readByte() != kSync)
        return false;
    port_.writeByte(kSyncAnswer);
    return true;
}

bool ScanComDriver::transfer(std::string_view bytes)
{
    if (!syncAsSender())
        return false;
    // The check byte is the XOR of every byte sent: "-/" gives 0x2D ^ 0x2F = 0x02.
    std::uint8_t x = 0;
    for (const char c : bytes) {
        port_.writeByte(static_cast<std::uint8_t>(c));
        x ^= static_cast<std::uint8_t>(c);
    }
    port_.writeByte(x);
    // Any byte other than 0xFF, a NAK or a timeout included, counts as failure, and the caller
    // retries.
    return readByte() == kAck;
}

bool ScanComDriver::link()
{
    // One deadline over all attempts, so the whole search ends within phaseLimit_.
    const auto deadline = Clock::now() + phaseLimit_;
    bool reported[3] = {false, false, false};
    auto openPort = [&](int n) {
        const SerialPort::OpenResult r = port_.open(n);
        if (r == SerialPort::OpenResult::Opened || reported[n])
            return;
        // Once per port and search, not once per attempt.
        reported[n] = true;
        char text[64];
        std::snprintf(text, sizeof text,
                      r == SerialPort::OpenResult::NotOpened ? "打开串口%d失败" : "设置串口%d失败", n);
        showMessage(text, "错误信息");
    };
    for (int attempt = 0; attempt < kLinkAttempts && Clock::now() < deadline; ++attempt) {
        bool synchronised = false;
        // COM1 is tried before COM2 in each attempt; opening COM2 closes COM1, so the port left
        // open is the one that synchronised.
        for (int n = 1; n <= 2 && !synchronised; ++n) {
            openPort(n);
            synchronised = syncAsSender();
        }
        if (synchronised) {
            // These three bytes go out without a check byte or acknowledgement.
            for (const std::uint8_t b : {0x5A, 0x2F, 0x75})
                port_.writeByte(b);
            linked_ = true;
            return true;
        }
    }
    return false;
}

void ScanComDriver::dataCommand(const std::string &command)
{
    const ScanComRequest request = scanComRequest(command);
    const std::string_view bytes = scanComTransferBytes(request.text);

    auto deadline = Clock::now() + phaseLimit_;
    bool sent = false;
    // Sending and receiving each get their own deadline, so a data command may take up to twice
    // phaseLimit_.
    for (int i = 0; i < kPhaseAttempts && !sent && Clock::now() < deadline; ++i)
        sent = transfer(bytes);

    bool received = false;
    if (sent) {
        deadline = Clock::now() + phaseLimit_;
        std::uint8_t data[kReplyCapacity];
        const std::size_t length = std::min(request.replyLength, kReplyCapacity);
        for (int i = 0; i < kPhaseAttempts && !received && Clock::now() < deadline; ++i) {
            // No sync from the reader yet; this still uses up one attempt.
            if (!syncAsReceiver())
                continue;
            std::uint8_t x = 0;
            for (std::size_t k = 0; k < length; ++k) {
                data[k] = readByte();
                x ^= data[k];
            }
            // A mismatch sends NAK and waits for the reader to sync and send again.
            if (readByte() == x) {
                port_.writeByte(kAck);
                // The data may hold NUL bytes; reply() keeps them, while fetch stops at the first.
                setReply(std::string_view(reinterpret_cast<const char *>(data), length));
                received = true;
            } else {
                port_.writeByte(kNak);
            }
        }
    }
    if (!received) {
        setReply("08");
        linked_ = false;
    }
}

void ScanComDriver::plainCommand(const std::string &command)
{
    // Sends up to the first slash and expects no data back; ACK alone makes the reply "OK".
    const std::string_view bytes = scanComTransferBytes(command);
    const auto deadline = Clock::now() + phaseLimit_;
    for (int i = 0; i < kPlainAttempts && Clock::now() < deadline; ++i) {
        if (transfer(bytes)) {
            setReply("OK");
            return;
        }
    }
    setReply("08");
    linked_ = false;
}

void ScanComDriver::formatFile(const std::string &command)
{
    std::ifstream file(formatFilePath(command), std::ios::binary);
    if (!file) {
        setReply("01");
        showMessage("格式文件不存在！", "");
        return;
    }
    // One deadline for the whole file: once it passes, the remaining lines get no tries.
    const auto deadline = Clock::now() + phaseLimit_;
    std::string line;
    while (std::getline(file, line)) {
        // Counted as in text mode: one character for the line end.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!file.eof())
            line += '\n';
        // Lines of at most two characters after the adjustments, such as a lone newline, are
        // skipped.
        if (line.size() <= 2)
            continue;
        // The first line not starting with a double quote ends the download.
        if (line[0] != '"')
            break;
        // The line's end counts as a NUL terminator, which goes out with it.
        std::string text = line.substr(1);
        text.push_back('\0');
        // A line goes out up to its first slash, carriage return, double quote or NUL: "AB/C"
        // sends "AB/", and "XYZ" sends XYZ, its newline and the NUL.
        const std::string_view bytes = scanComTransferBytes(text, std::string_view("/\r\"\0", 4));
        for (int i = 0; i < kFormatLineTries && Clock::now() < deadline; ++i) {
            if (transfer(bytes))
                break;
        }
    }
    // The reply echoes the command whatever the lines' outcome; a line that failed every try is
    // simply skipped.
    setReply(command);
}

char *ScanComDriver::gyqe(char *buffer)
{
    const auto text = commandText(buffer);
    // The caller's text length bounds the copy back, so a 114-character data request receives at
    // most 114 bytes plus NUL.
    const std::size_t callerLength = text ? text->size() : kMaxCommand;
    if (!text) {
        setReply("06");
    } else if (text->size() < 2) {
        setReply(*text);
    } else if (!linked_ && !link()) {
        showMessage("未联机!", "错误信息");
        setReply("08");
    } else {
        std::string command(*text);
        // A command without any slash gets one appended, so "R" becomes "R/".
        if (command.find('/') == std::string::npos)
            command += '/';
        if (isScanComDataCommand(command))
            dataCommand(command);
        else if (command[0] == 'S')
            formatFile(command);
        else
            plainCommand(command);
    }
    const std::size_t n = std::min(replyLength_, callerLength);
    std::memcpy(buffer, reply_, n);
    buffer[n] = '\0';
    return buffer;
}

void ScanComDriver::fetch(char *buffer) const
{
    // Stops at the first NUL inside the reply, so data with a zero byte comes back shortened.
    const std::size_t n = strnlen(reply_, replyLength_);
    std::memcpy(buffer, reply_, n);
    buffer[n] = '\0';
}

} // namespace readers
