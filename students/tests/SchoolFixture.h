#pragma once
#include "frame/Database.h"

#include <QString>

namespace studentstest {

// A school of six grades ("0101" ... "0203"), `classes` classes a grade and
// `perClass` students a class, with codes by the default layout: class code =
// grade code + class number, student code = class code + serial. Each grade
// has one grade group holding its first class.
void fillSchool(const QSqlDatabase &db, int classes, int perClass);

// Counts of one query, for short checks.
int count(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});

// Everything of the register in one text, to compare before and after.
QString registerSnapshot(const QSqlDatabase &db);

} // namespace studentstest
