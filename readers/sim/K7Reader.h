#pragma once

#include "readers/sim/ReaderBehaviour.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace readers::sim {

// The K7 reader's side of the frames 0xCC text 0xEE XOR: takes the bytes the
// driver sent and gives back the reply frames.
class K7Reader {
public:
    explicit K7Reader(ReaderBehaviour &behaviour) : behaviour_(behaviour) {}

    std::vector<std::uint8_t> receive(const std::uint8_t *data, std::size_t size);

private:
    std::vector<std::uint8_t> answer(std::string_view text);

    ReaderBehaviour &behaviour_;
    std::vector<std::uint8_t> pending_;
};

} // namespace readers::sim
