/*
 * Plays the K7 reader's end of the serial line. receive buffers incoming bytes, cuts out each
 * complete frame, checks its XOR byte and passes the text to answer, which records the command in
 * the shared behaviour and builds one reply frame. Each reply is padded or cut to the width
 * k7Request gives for that command, and the behaviour's flags decide busy, refused, silent or
 * corrupted replies.
 */
#include "readers/sim/K7Reader.h"

#include "readers/K7Command.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace readers::sim {

std::vector<std::uint8_t> K7Reader::receive(const std::uint8_t *data, std::size_t size)
{
    pending_.insert(pending_.end(), data, data + size);
    std::vector<std::uint8_t> out;
    for (;;) {
        // Bytes before the start byte are thrown away; with no start byte at all the buffer is
        // emptied.
        const auto start = std::find(pending_.begin(), pending_.end(), 0xCC);
        pending_.erase(pending_.begin(), start);
        const auto end = std::find(pending_.begin(), pending_.end(), 0xEE);
        // A frame needs its end byte and one check byte after it; otherwise the partial frame is
        // kept until more data arrives.
        if (end == pending_.end() || end + 1 == pending_.end())
            break;
        // E.g. CC 'S' 'D' '/' EE x: the end byte is at index 4, so frameSize is 6.
        const std::size_t frameSize = static_cast<std::size_t>(end - pending_.begin()) + 2;
        std::string text(pending_.begin() + 1, end);
        // XOR of the start byte through the end byte, compared with the byte after the end.
        const bool intact = xorOf(pending_.data(), frameSize - 1) == pending_[frameSize - 1];
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(frameSize));
        // A frame with a wrong check is answered as text starting with \x01, which answer always
        // refuses.
        const auto reply = answer(intact ? std::string_view(text) : std::string_view("\x01" "bad check"));
        out.insert(out.end(), reply.begin(), reply.end());
    }
    return out;
}

std::vector<std::uint8_t> K7Reader::answer(std::string_view text)
{
    behaviour_.received.emplace_back(text);
    if (behaviour_.silent)
        return {};
    // Every reply payload is padded or cut to this width.
    const std::size_t payloadSize = k7Request(text).replyLength - 3;
    std::string payload;
    std::string_view token = text;
    if (!token.empty() && token.back() == '/')
        token.remove_suffix(1);
    // The command word alone, e.g. "r A 5 10/" gives "r".
    token = token.substr(0, token.find(' '));
    int start = 0;
    int count = 0;
    // Busy answers come before everything else, refused commands included.
    if (behaviour_.busyReplies > 0) {
        --behaviour_.busyReplies;
        payload = "36";
    } else if (behaviour_.refused.count(std::string(text)) || text.starts_with('\x01')) {
        payload = "06";
    } else if (text == "SD/") {
        payload = behaviour_.deviceId;
    } else if (text == "OL/") {
        payload = behaviour_.onlineReply;
    } else if (text == "C/" || text == "R/") {
        payload = behaviour_.readSheet();
        // readSheet may have turned the reader silent, in which case nothing is sent.
        if (behaviour_.silent)
            return {};
    } else if (std::sscanf(std::string(text).c_str(), "r A %d %d/", &start, &count) == 2 && start >= 1
               && count >= 0) {
        payload = behaviour_.columns(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
    } else if (text == "-/" || std::find(kK7Keywords.begin(), kK7Keywords.end(), token) != kK7Keywords.end()) {
        payload = "OK";
    } else {
        payload = "06";
    }
    payload.resize(payloadSize, ' ');
    std::vector<std::uint8_t> frame = k7Frame(payload);
    if (behaviour_.badCheckNext) {
        behaviour_.badCheckNext = false;
        // Spoils only the check byte of this one reply.
        frame.back() ^= 0x5A;
    }
    return frame;
}

} // namespace readers::sim
