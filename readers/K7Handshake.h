#pragma once

#include <string_view>

namespace readers {

// What a K7 reader answers to "SD/" in its first two characters.
constexpr std::string_view kK7DeviceId = "K7";

// The start-up exchange of both K7 drivers: "SD/" must be answered with the
// device identification ("握手错误!" otherwise), then "OL/" is sent and its
// reply fetched. send and fetch are the driver's own OmrS and OmrG.
template <typename Send, typename Fetch>
bool k7Handshake(Send send, Fetch fetch);

} // namespace readers

#include "readers/Messages.h"

namespace readers {

template <typename Send, typename Fetch>
bool k7Handshake(Send send, Fetch fetch)
{
    char buffer[256] = "SD/";
    send(buffer);
    fetch(buffer);
    if (std::string_view(buffer).substr(0, 2) != kK7DeviceId) {
        showMessage("握手错误!", "ERROR");
        return false;
    }
    char online[256] = "OL/";
    send(online);
    fetch(online);
    return true;
}

} // namespace readers
