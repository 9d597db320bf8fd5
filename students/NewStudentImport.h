#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QStringList>

namespace students {

// The 35 columns of a new-student workbook: header texts and staging columns.
const QStringList &importHeaders();
const QStringList &importColumns();

struct ImportResult {
    int stored = 0;
    int skipped = 0;        // rows without a name
    QStringList errorLines; // "姓名：...\t学籍号：...\t错误原因：..."
};

// Imports the rows of a sheet (row 0 is the header and is never imported) as
// new students of `grade`. With `overwrite` the grade's staged students are
// deleted first. A row that cannot be stored is listed and the rest go on; the
// delete and the stored rows commit together, so a failure that stops the
// import (throws frame::DbError) leaves the grade as it was.
ImportResult importNewStudents(const QSqlDatabase &db, const QString &grade, bool overwrite,
                               const QList<QStringList> &sheetRows);

} // namespace students
