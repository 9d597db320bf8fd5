#pragma once
#include "Rejection.h"

#include <QSqlDatabase>

namespace students {

// The kinds of division groups (xj_group_kind): a one-character marker and a name.
// Adding and changing refuse an empty field and a marker another kind has.
Refused addGroupKind(const QSqlDatabase &db, const QString &code, const QString &name);
Refused changeGroupKind(const QSqlDatabase &db, qint64 id, const QString &code, const QString &name);
void deleteGroupKind(const QSqlDatabase &db, qint64 id);

// Marks the rows (ids from the intake list's current row, in its order) with
// the marker of the chosen kind ("A|实验班"), at most `countText` of them. A
// count that is not a number marks nothing (*countRefused is set). Returns how
// many rows were marked.
Refused make_group_flag(const QSqlDatabase &db, const QList<qint64> &idsFromCurrent, const QString &kindItem,
                        const QString &countText, bool *countRefused = nullptr, int *marked = nullptr);

} // namespace students
