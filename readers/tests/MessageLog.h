#pragma once

#include <string>
#include <utility>
#include <vector>

namespace readers::test {

// Collects what a driver would show the operator: (caption, text) pairs.
struct MessageLog {
    std::vector<std::pair<std::string, std::string>> shown;

    static void hook(const char *text, const char *caption, void *context)
    {
        static_cast<MessageLog *>(context)->shown.emplace_back(caption, text);
    }
};

} // namespace readers::test
