#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace students {

// A column of the archive grid: field name and title.
struct ArchiveColumn {
    QString field;
    QString title;
};

// The archive grid's columns in their order (no row number, no photo).
const QList<ArchiveColumn> &archiveColumns();

// What the archive window's search page holds (texts as typed).
struct ArchiveCriteria {
    QString status1, status2, code, name, sex, nation, fatherUnit, motherUnit, origin, grade, group;
    bool formal = false, selfPaying = false, guest = false;
    QString orderBy;   // "学号", "学籍号", "性别+分数", "分数+性别", "性别+学号" or empty
    QString direction; // "升序", "降序" or anything else (no order)
};

struct BoundQuery {
    QString sql;
    QVariantList binds;
};

// The archive query: the row id, the grid's columns and the extra text column
// `title`. Prefix conditions take the typed text followed by "%", so a typed
// "%" or "_" still works as a wildcard; the status range applies only when both
// bounds are filled. NULL scores sort lowest (first ascending, last descending).
BoundQuery archiveQuery(const ArchiveCriteria &criteria, const QString &title = {});

// The group names of a grade, in table order, for the group list.
QString gradeGroupsSql();

} // namespace students
