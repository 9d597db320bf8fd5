/*
 * Looks up each setting in an environment variable, then in readers.ini in the directory of the
 * shared library holding this code, then falls back to a default. The file is read once per
 * library, and only when it is a regular file within kMaxIniBytes. iniValue scans its text line by
 * line for a key inside a section, comparing both without regard to case. Numeric USB values must
 * be whole numbers from 0 to 0xffff.
 */
#include "readers/Settings.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace readers {

namespace {

std::string trimmed(const std::string &s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

bool sameName(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string readIniBesideLibrary()
{
    Dl_info info{};
    // dladdr on a function of this library gives the library's own path, not the executable's.
    if (!dladdr(reinterpret_cast<void *>(&readIniBesideLibrary), &info) || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    // A path without a slash leaves readers.ini relative to the working directory.
    path = slash == std::string::npos ? std::string("readers.ini") : path.substr(0, slash + 1) + "readers.ini";
    std::string text;
    // Missing, special or oversized files give empty text, so every lookup falls to its defaults.
    return readSmallFile(path, kMaxIniBytes, text) ? text : std::string();
}

// Each library reads its settings file once, the first time a setting is asked for.
const std::string &iniBesideLibrary()
{
    static const std::string text = readIniBesideLibrary();
    return text;
}

int numberSetting(const char *environmentName, const char *key, int defaultValue, int base)
{
    // Every numeric setting lives in section [Usb].
    const std::string text = setting(environmentName, "Usb", key, {});
    if (text.empty())
        return defaultValue;
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, base);
    // Trailing characters or a value outside 0..0xffff give the default: "04b4" in base 16 is
    // 1204, while "04b4x" is refused.
    if (*end != '\0' || value < 0 || value > 0xffff)
        return defaultValue;
    return static_cast<int>(value);
}

} // namespace

bool readSmallFile(const std::string &path, std::size_t limit, std::string &text)
{
    // Non-blocking, so that opening a pipe without a writer does not wait.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st{};
    // Only a regular file no larger than limit is read; pipes and devices are refused.
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::size_t(st.st_size) <= limit;
    std::string out;
    bool ok = plain;
    if (plain) {
        // Read one byte past the limit: a file that grew meanwhile is refused too.
        out.resize(limit + 1);
        std::size_t filled = 0;
        for (;;) {
            const ssize_t n = ::read(fd, out.data() + filled, out.size() - filled);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            filled += std::size_t(n);
            if (filled > limit) {
                ok = false;
                break;
            }
        }
        out.resize(filled);
    }
    ::close(fd);
    // On failure the caller's text is left as it was.
    if (ok)
        text = std::move(out);
    return ok;
}

std::string iniValue(const std::string &iniText, const std::string &section, const std::string &key)
{
    std::istringstream in(iniText);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            // A header without ']' closes the current section without opening another; "[ usb ]"
            // matches Usb.
            inSection = close != std::string::npos && sameName(trimmed(line.substr(1, close - 1)), section);
            continue;
        }
        const auto eq = line.find('=');
        // The first matching key in the section wins; keys in other sections are ignored.
        if (inSection && eq != std::string::npos && sameName(trimmed(line.substr(0, eq)), key))
            return trimmed(line.substr(eq + 1));
    }
    return {};
}

std::string setting(const char *environmentName, const char *section, const char *key,
                    const std::string &defaultValue)
{
    // An environment variable that is set but empty counts as unset.
    if (const char *value = std::getenv(environmentName); value && *value)
        return value;
    const std::string fromFile = iniValue(iniBesideLibrary(), section, key);
    // An empty value in the file also gives the default.
    return fromFile.empty() ? defaultValue : fromFile;
}

std::string serialPortPath(int n)
{
    // Any n other than 1 reads the COM2 setting.
    return n == 1 ? setting("OMR_COM1", "Ports", "COM1", "/dev/ttyS0")
                  : setting("OMR_COM2", "Ports", "COM2", "/dev/ttyS1");
}

UsbSettings usbSettings()
{
    UsbSettings s;
    s.vendorId = numberSetting("OMR_USB_VENDOR", "VendorId", s.vendorId, 16);
    s.productId = numberSetting("OMR_USB_PRODUCT", "ProductId", s.productId, 16);
    s.interfaceNumber = numberSetting("OMR_USB_INTERFACE", "Interface", s.interfaceNumber, 10);
    s.altSetting = numberSetting("OMR_USB_ALTSETTING", "AltSetting", s.altSetting, 10);
    return s;
}

} // namespace readers
