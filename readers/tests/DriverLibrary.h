#pragma once

// A driver library loaded the way a reading window loads it: by file name,
// entry points bound by name, the message hook set, then OmrInit.

#include "MessageLog.h"

#include "readers/OmrDriver.h"

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

namespace readers::test {

class DriverLibrary {
public:
    explicit DriverLibrary(const std::string &path)
        : path_(path)
    {
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            return;
        send = reinterpret_cast<OmrSendFunction>(dlsym(handle_, "OmrS"));
        reply = reinterpret_cast<OmrReplyFunction>(dlsym(handle_, "OmrG"));
        init = reinterpret_cast<OmrInitFunction>(dlsym(handle_, "OmrInit"));
        auto setHook = reinterpret_cast<OmrSetMessageHookFunction>(dlsym(handle_, "OmrSetMessageHook"));
        if (setHook)
            setHook(&MessageLog::hook, &messages);
    }
    DriverLibrary(const DriverLibrary &) = delete;
    DriverLibrary &operator=(const DriverLibrary &) = delete;
    ~DriverLibrary() { unload(); }

    bool bound() const { return handle_ && send && reply && init; }
    void *symbol(const char *name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

    void unload()
    {
        if (handle_)
            dlclose(handle_);
        handle_ = nullptr;
    }
    // True while the process still holds the library after unload().
    bool stillLoaded() const
    {
        void *h = dlopen(path_.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (h)
            dlclose(h);
        return h != nullptr;
    }

    // Sends a command from a 256-byte buffer, as the reading windows do; returns OmrS's result.
    int command(const std::string &text)
    {
        std::vector<char> buffer(std::max<std::size_t>(256, text.size() + 1), '\0');
        std::memcpy(buffer.data(), text.data(), text.size());
        return send(buffer.data());
    }
    // The reply of the last command, fetched into a zeroed buffer.
    std::string fetch(std::size_t size = 256)
    {
        std::vector<char> buffer(size, '\0');
        reply(buffer.data());
        return buffer.data();
    }
    std::string exchange(const std::string &text, std::size_t size = 256)
    {
        command(text);
        return fetch(size);
    }

    OmrSendFunction send = nullptr;
    OmrReplyFunction reply = nullptr;
    OmrInitFunction init = nullptr;
    MessageLog messages;

private:
    std::string path_;
    void *handle_ = nullptr;
};

} // namespace readers::test
