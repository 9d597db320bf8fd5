#pragma once

#include "readers/sim/ReaderBehaviour.h"

#include <cstddef>
#include <string>
#include <vector>

namespace readers::omrvf {

// The simulated vendor reader behind libOMRVFAPI.so: sheets come from a sheet
// file (see readers::sim::parseSheets); a sheet takes a few polls to read, "!NN"
// fails that sheet with error NN, "!silent" makes the reader read forever. An
// empty hopper keeps the reader waiting for paper, as a real one does.
class VendorReader {
public:
    // How many polls answer "still reading" before a sheet is done.
    static constexpr int kPollsPerSheet = 3;

    int initialize(const std::string &port, int baudRate);
    void clearFormats() { formats_.clear(); }
    int loadFormat(const std::string &path);
    int startReading();
    int readResult();
    const std::string &line() const { return line_; }
    int lastError() const { return lastError_; }
    static std::string errorText(int code);
    void exit();

    // The sheet file of a port: environment OMR_VENDOR_<port>, else readers.ini [Vendor].
    static std::string sheetFileOf(const std::string &port);

private:
    bool open_ = false;
    bool reading_ = false;
    bool silent_ = false;
    int pollsLeft_ = 0;
    int lastError_ = 0;
    std::vector<std::string> formats_;
    std::vector<readers::sim::SheetEntry> sheets_;
    std::size_t next_ = 0;
    std::string line_;
};

// Copies text and a NUL into a buffer of capacity bytes, cut to fit.
int copyOut(const std::string &text, char *buffer, std::size_t capacity);

} // namespace readers::omrvf
