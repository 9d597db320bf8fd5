#pragma once
#include <QString>
#include <optional>

namespace students {

// Why an operation did not run: the message for the operator, its caption and
// the field (a column or a box name) that gets the focus.
struct Rejection {
    QString message;
    QString field;
    QString caption = QStringLiteral("提示");

    bool operator==(const Rejection &) const = default;
};

using Refused = std::optional<Rejection>;

inline Rejection refusal(const QString &message, const QString &field = {},
                       const QString &caption = QStringLiteral("提示"))
{
    return Rejection{message, field, caption};
}

} // namespace students
