#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace readers::sim {

// One entry of a sheet file: a sheet line, or a directive line starting with "!":
// "!03" (or any two digits) the reader answers that status instead of reading a
// sheet, "!badcheck" the next reply carries a wrong check byte, "!silent" the
// reader stops answering altogether.
struct SheetEntry {
    enum class Kind { Sheet, Status, BadCheck, Silent };
    Kind kind = Kind::Sheet;
    std::string text;
};
std::vector<SheetEntry> parseSheets(const std::string &text);

// What a simulated reader holds and how it answers, whatever its wire protocol.
class ReaderBehaviour {
public:
    std::string deviceId = "K7";   // answer to "SD/"
    std::string onlineReply = "OK"; // answer to "OL/"
    std::string emptyCode = "09";   // "R/" with no sheet left
    int busyReplies = 0;            // so many answers "36" before the real one
    bool silent = false;
    bool badCheckNext = false;
    std::set<std::string> refused; // commands answered "06"
    std::vector<std::string> received;

    void loadSheets(std::vector<SheetEntry> entries);
    // Reads the next sheet: "OK", a status code, or empty when the reader fell silent.
    std::string readSheet();
    // count characters of the sheet read last from column start (1-based), blank-padded.
    std::string columns(std::size_t start, std::size_t count) const;
    std::size_t sheetsLeft() const { return entries_.size() - next_; }

private:
    std::vector<SheetEntry> entries_;
    std::size_t next_ = 0;
    std::string current_;
};

} // namespace readers::sim
