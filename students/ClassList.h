#pragma once
#include <QString>
#include <QStringList>

namespace students {

// A grade group keeps its classes as one run of class numbers, each exactly
// `width` (ClassLen) characters, without separators: "010203" is 01, 02, 03.

// The message to show when the run cannot be cut, or an empty text.
QString checkClassList(const QString &classList, int width);
// The class numbers of the run; empty when it cannot be cut.
QStringList cutClassList(const QString &classList, int width);
// The class codes of the run: the grade code followed by each class number.
QStringList classCodesOf(const QString &gradeCode, const QString &classList, int width);

} // namespace students
