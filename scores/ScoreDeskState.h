#pragma once
#include <QString>

namespace scores {

// Reader model 0..6 of the answer-sheet reader; picks the driver library and,
// at 6, the second reading window. Loaded from card_type.ini at start.
extern int reader_type;

// The toggle shared by the program's sortable grids: false at start; a click
// sorts descending when it is false and flips it, so a run of clicks alternates.
extern bool sort_ascending;

struct ReaderTypeSetting {
    int value = 0;
    bool valid = true; // false: the stored text was not a whole number (value is then 0)
    QString stored;
};

// card_type.ini [CardType] cardint, default "0", parsed strictly.
ReaderTypeSetting readReaderType(const QString &iniPath);

} // namespace scores
