#pragma once
// Scores of the reading tables as whole hundredths, so that sums are exact on
// both engines (SQLite keeps numeric(6,2) as integers or floats).
#include <QString>
#include <QVariant>
#include <optional>

namespace reading {

using Cents = qint64;

// A stored score (number or decimal text), rounded half away from zero to
// hundredths; nothing for NULL or a text that is no number.
std::optional<Cents> centsOf(const QVariant &stored);
// The value to bind for a score column: a decimal text with two places, or NULL.
QVariant centsValue(const std::optional<Cents> &cents);
QString centsText(Cents cents);
// A percentage of part in whole, formatted "00.00" (5 → "05.00", 100 → "100.00").
QString percentText(qint64 part, qint64 whole);

} // namespace reading
