#pragma once
#include "Rejection.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>

namespace students {

// Consecutive numbers written into rows in the order a list shows them: status
// numbers (a 9-character prefix and a 5-digit serial) and student codes (the
// class code and a serial). The archive's renumbering and the intake's status
// numbers share it.

// A count typed by the operator: a whole number, 0 or more; nullopt otherwise.
std::optional<int> parseCount(const QString &typed);

// prefix + serial left-filled with "0" to `width`, for `count` serials from `start`.
QStringList serialTexts(const QString &prefix, qint64 start, int width, int count);

// Columns the walks may write, by table; anything else is refused.
enum class SerialTable { Archive, Intake };

// Writes values[i] into `column` of the row ids[i], in one transaction.
// Throws frame::DbError; on error nothing is written.
void writeByIds(const QSqlDatabase &db, SerialTable table, const QString &column, const QList<qint64> &ids,
                const QStringList &values);
// The same inside the caller's transaction.
void updateByIds(const QSqlDatabase &db, SerialTable table, const QString &column, const QList<qint64> &ids,
                 const QStringList &values);

// Status numbers of the archive's shown rows (ids in shown order) from the
// first number on, for `countText` rows; a count above the rows stops at the
// last row. Refused before any write: a first number that is not 14 digits, a
// count that is not a number, a number that would pass 14 characters.
Refused renumber_stud_status(const QSqlDatabase &db, const QList<qint64> &ids, const QString &first,
                             const QString &countText);
// Student codes likewise: the first code is `codeEnd` digits, its first
// `classEnd` the prefix; a code longer than `codeEnd` is refused.
Refused renumber_stud_code(const QSqlDatabase &db, const QList<qint64> &ids, const QString &first,
                           const QString &countText, int classEnd, int codeEnd);

// The intake's status numbers: the rows from the list's current row (ids in the
// shown order), at most `countText` of them. See the window for its checks.
Refused make_stud_status(const QSqlDatabase &db, const QList<qint64> &idsFromCurrent, const QString &first,
                         const QString &countText);

} // namespace students
