#pragma once
// How the workbook readers turn stored cell values into texts.
#include <QString>

namespace frame::workbookcells {

// Whole numbers as digits; others with up to 15 significant digits.
QString numberText(double value);

enum class DateKind { None, Date, DateTime, Time };
// What a number format code shows: a date, a date with time, a time, or a plain number.
DateKind dateKindOfFormat(const QString &formatCode);
// The kind of the spreadsheet's built-in number formats.
DateKind dateKindOfBuiltinFormat(int numFmtId);
// A spreadsheet day number (days since 1899-12-30, or since 1904-01-01) as text.
QString serialDateText(double serial, DateKind kind, bool date1904);

// True when `text` is written as a number: it reads back unchanged and does not begin with "0".
bool writesAsNumber(const QString &text, double *value);

} // namespace frame::workbookcells
