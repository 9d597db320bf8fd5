#pragma once
#include <QString>
#include <QVariant>
#include <optional>

namespace scores {

// Scores keep two decimals. SQLite stores 77.00 as the integer 77 and divides
// integers as integers, so every score is computed and rounded here, half away
// from zero, and compared as a number.
double roundScore(double value);
// A typed score: digits with at most one point and at most two decimals after
// rounding; an empty text is no score. Anything else is refused.
std::optional<double> parseScore(const QString &typed, bool *ok);
// A stored score as the two-decimal text the grids show ("" for NULL).
QString scoreText(const QVariant &stored);

} // namespace scores
