#pragma once
#include <QString>
#include <QVariant>

namespace evaluation {

// Scores are kept at three decimals (numeric(7,3)); the computations work on
// thousandths as integers so that both engines store the same values.
using Milli = qint64;

// A stored or typed number as thousandths, rounded half away from zero; false
// when the text is not a number.
bool toMilli(const QVariant &value, Milli *out);
// "3.750" style text of thousandths, as bound into numeric columns.
QString milliText(Milli value);

} // namespace evaluation
