/*
 * Simulates the vendor reader behind the exported interface. initialize maps a port name to a
 * sheet file, parses it into entries and opens the reader. startReading needs an open reader and
 * at least one loaded format; readResult is then polled, answering 0 for kPollsPerSheet polls
 * before it consumes entries until a sheet (1) or a status (2) ends the read. lastError_ and line_
 * carry the outcome back to the interface, and exit resets the session but keeps formats_ and
 * lastError_.
 */
#include "readers/omrvf/VendorReader.h"

#include "readers/Settings.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace readers::omrvf {

namespace {

// Errors raised by the simulator itself rather than by a sheet file; errorText gives each its own
// message.
constexpr int kErrorNotOpen = 90;
constexpr int kErrorNoFormat = 91;

// Reads the whole file with no size limit; false only when it cannot be opened.
bool readFile(const std::string &path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return true;
}

} // namespace

std::string VendorReader::sheetFileOf(const std::string &port)
{
    // Only these four names, in this exact case, are accepted; "COM2", for example, looks up
    // environment OMR_VENDOR_COM2, then key COM2 of section Vendor.
    if (port != "COM1" && port != "COM2" && port != "COM3" && port != "COM4")
        return {};
    const std::string environment = "OMR_VENDOR_" + port;
    return readers::setting(environment.c_str(), "Vendor", port.c_str(), {});
}

int VendorReader::initialize(const std::string &port, int baudRate)
{
    // Any earlier session is dropped first, so a failed initialize leaves the reader closed.
    exit();
    const std::string file = sheetFileOf(port);
    std::string text;
    // The baud rate is only checked for being positive.
    if (baudRate <= 0 || file.empty() || !readFile(file, text))
        return 0;
    sheets_ = readers::sim::parseSheets(text);
    next_ = 0;
    open_ = true;
    return 1;
}

int VendorReader::loadFormat(const std::string &path)
{
    std::string text;
    // The format's content is not parsed: an unreadable or empty file gives -1, otherwise the
    // count of formats loaded, e.g. 2 after the second load, with the same path counted again if
    // repeated.
    if (path.empty() || !readFile(path, text) || text.empty())
        return -1;
    formats_.push_back(path);
    return static_cast<int>(formats_.size());
}

int VendorReader::startReading()
{
    if (!open_) {
        lastError_ = kErrorNotOpen;
        return -1;
    }
    if (formats_.empty()) {
        lastError_ = kErrorNoFormat;
        return -1;
    }
    reading_ = true;
    // Each read restarts the countdown and clears the last line, so line() stays empty until a
    // sheet is done.
    pollsLeft_ = kPollsPerSheet;
    line_.clear();
    return 1;
}

int VendorReader::readResult()
{
    if (!reading_) {
        if (!open_)
            lastError_ = kErrorNotOpen;
        // When not reading: 0 if open, or -1 with error 90 if closed.
        return open_ ? 0 : -1;
    }
    // Post-decrement: with kPollsPerSheet 3, three polls answer 0 and the fourth consumes entries;
    // once silent_ is set every poll answers 0 until exit.
    if (silent_ || pollsLeft_-- > 0)
        return 0;
    while (next_ < sheets_.size()) {
        const readers::sim::SheetEntry &e = sheets_[next_++];
        switch (e.kind) {
        case readers::sim::SheetEntry::Kind::Sheet:
            line_ = e.text;
            reading_ = false;
            return 1;
        case readers::sim::SheetEntry::Kind::Status:
            // parseSheets keeps only two digits for a status, so stoi gets e.g. "07", sets error
            // 7, and the read returns 2.
            lastError_ = std::stoi(e.text);
            reading_ = false;
            return 2;
        // reading_ stays true, so later polls keep answering 0.
        case readers::sim::SheetEntry::Kind::Silent:
            silent_ = true;
            return 0;
        case readers::sim::SheetEntry::Kind::BadCheck:
            break; // a serial-line fault: nothing the vendor interface shows
        }
    }
    // With no entries left the read stays open and answers 0, waiting as for paper.
    return 0;
}

std::string VendorReader::errorText(int code)
{
    switch (code) {
    case 0:
        return "没有错误";
    case 3:
        return "双张";
    case 7:
        return "卡纸或同步信号错";
    case 9:
        return "读卡机中没有卡";
    case kErrorNotOpen:
        return "读卡机没有打开";
    case kErrorNoFormat:
        return "没有装入格式文件";
    default:
        return "读卡机错误，代码 " + std::to_string(code);
    }
}

void VendorReader::exit()
{
    open_ = false;
    reading_ = false;
    silent_ = false;
    sheets_.clear();
    next_ = 0;
    line_.clear();
}

int copyOut(const std::string &text, char *buffer, std::size_t capacity)
{
    if (!buffer || capacity == 0)
        return 0;
    // One byte is kept for the NUL: 10 characters into capacity 4 copies 3 and returns 3.
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

} // namespace readers::omrvf
