#pragma once
// A sheet line: character 1 the card-type mark, characters 2..L+1 the exam
// code (L = exam-code length), then the answers.
#include <QString>

namespace reading {

// How the objective lines and keys of the first reading window are stored:
// 0x10 becomes "X" and 0x07 "Y"; for the courses "英语" and "外语" exactly,
// "F" becomes "X" and "G" "Y" as well.
QString rewriteObjectiveLine(const QString &line, const QString &course);
// The vendor window's objective lines: only 0x10 and 0x07 are rewritten.
QString rewriteMarkBytes(const QString &line);

QString examCodeOf(const QString &line, int examCodeLength);
QChar cardTypeOf(const QString &line);

// The checks of a read exam code before the sheet is stored, in their order;
// returns the refusal message, or empty when the code passes. The prefix is
// required only when checkPrefix is set (objective sheets); an empty prefix
// always passes. A line too short to hold the whole code is "not complete".
QString checkExamCode(const QString &code, int examCodeLength, const QString &prefix, bool checkPrefix);
// The refusal of a code that a stored sheet already has.
QString duplicateMessage(const QString &code, int firstSheetNumber);

// The exam-code length typed by the operator: a whole number 1..20 written in
// digits only; 0 (or anything else) when the text is not one.
int parseExamCodeLength(const QString &typed);
inline constexpr int kMaxExamCodeLength = 20;
inline constexpr int kDefaultExamCodeLength = 9;

} // namespace reading
