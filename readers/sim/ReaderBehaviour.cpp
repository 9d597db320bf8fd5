/*
 * Turns sheet-file text into entries and serves them one at a time to either protocol simulator.
 * readSheet advances a cursor through the entries and remembers the last sheet's text so columns
 * can slice it; loadSheets resets both cursor and remembered sheet.
 */
#include "readers/sim/ReaderBehaviour.h"

#include <cctype>
#include <sstream>

namespace readers::sim {

std::vector<SheetEntry> parseSheets(const std::string &text)
{
    std::vector<SheetEntry> entries;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Strips a CR so files with CRLF line ends parse alike.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        SheetEntry e;
        e.text = line;
        if (line == "!silent") {
            e.kind = SheetEntry::Kind::Silent;
        } else if (line == "!badcheck") {
            e.kind = SheetEntry::Kind::BadCheck;
        } else if (line.size() == 3 && line[0] == '!' && std::isdigit(static_cast<unsigned char>(line[1]))
                   && std::isdigit(static_cast<unsigned char>(line[2]))) {
            e.kind = SheetEntry::Kind::Status;
            // Keeps only the digits: "!03" gives "03".
            e.text = line.substr(1);
        }
        entries.push_back(e);
    }
    return entries;
}

void ReaderBehaviour::loadSheets(std::vector<SheetEntry> entries)
{
    entries_ = std::move(entries);
    next_ = 0;
    current_.clear();
}

std::string ReaderBehaviour::readSheet()
{
    // Cleared first, so after a status or an empty hopper columns gives only blanks.
    current_.clear();
    while (next_ < entries_.size()) {
        const SheetEntry &e = entries_[next_++];
        switch (e.kind) {
        case SheetEntry::Kind::Sheet:
            current_ = e.text;
            return "OK";
        case SheetEntry::Kind::Status:
            return e.text;
        case SheetEntry::Kind::BadCheck:
            // Flags the next reply and keeps looking, so this entry does not use up a read.
            badCheckNext = true;
            break;
        case SheetEntry::Kind::Silent:
            silent = true;
            return {};
        }
    }
    // The cursor stays at the end, so every later read repeats this code.
    return emptyCode;
}

std::string ReaderBehaviour::columns(std::size_t start, std::size_t count) const
{
    std::string out(count, ' ');
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t column = start + i; // 1-based
        // Columns past the sheet's end stay blank: sheet "ABC", start 2, count 4 gives "BC  ".
        if (column >= 1 && column <= current_.size())
            out[i] = current_[column - 1];
    }
    return out;
}

} // namespace readers::sim
