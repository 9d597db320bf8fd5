#pragma once
// Small checks of typed characters and texts, and zero padding of numbers.
//   if (!digit_key_filter(ch)) discard the key;      is_digit_text("12 34") == true
//   zero_pad(7, 3) == "007"
// For line edits prefer the installers of windows/KeyFilters.h, which also hold
// against paste and input methods.
#include <QChar>
#include <QString>

namespace frame {

inline constexpr char16_t kBackspace = 8;

// "0".."9" and Backspace.
bool digit_key_filter(QChar key);
// "0".."9", "." and Backspace.
bool number_key_filter(QChar key);
// Not empty, and only "0".."9" or blanks.
bool is_digit_text(const QString &text);
// Not empty, and only "0".."9" or "."; the number of points is not checked.
bool is_number_text(const QString &text);
// Decimal text of value with "0" put in front until it is `width` long; a
// negative value gets its zeros in front of the minus sign ("0-5").
QString zero_pad(qint64 value, qint64 width);

} // namespace frame
