#pragma once
#include <QString>
#include <QVariant>
#include <optional>

namespace staff {

// Why typed input was not accepted: the message for the operator and the
// column whose field gets the focus (and, for counts, is cleared).
struct Refusal {
    QString field;
    QString message;
    bool clearField = false;
};

// A count typed by the operator: digits only (surrounding blanks dropped).
// Empty is a valid answer, an unknown count (a null integer); anything else
// that is not a whole number in range, "1 2" among them, is no answer.
std::optional<QVariant> parseCount(const QString &typed);

} // namespace staff
