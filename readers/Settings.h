#pragma once

#include <cstddef>
#include <string>

namespace readers {

// Value of key in section of an ini text; names ignore case, the value is the
// trimmed text after the first "=". Empty when absent.
std::string iniValue(const std::string &iniText, const std::string &section, const std::string &key);

// The largest settings file read, as the programs' own ini files.
constexpr std::size_t kMaxIniBytes = 1 << 20;

// The text of a plain file of at most `limit` bytes; false for a missing
// file, one that is larger, or anything that is not a plain file (a device,
// a pipe), which is not read at all.
bool readSmallFile(const std::string &path, std::size_t limit, std::string &text);

// The environment variable when set and not empty, else the key of "readers.ini"
// beside the driver library (read once, when first needed), else the default.
std::string setting(const char *environmentName, const char *section, const char *key,
                    const std::string &defaultValue);

// Device path of serial port n (1 or 2): /dev/ttyS0 and /dev/ttyS1 by default.
std::string serialPortPath(int n);

struct UsbSettings {
    int vendorId = 0x04b4;
    int productId = 0x8613;
    int interfaceNumber = 0;
    int altSetting = 0;
};
UsbSettings usbSettings();

} // namespace readers
