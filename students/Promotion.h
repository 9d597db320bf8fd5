#pragma once
#include "frame/Database.h"

#include <QList>
#include <QString>

namespace students {

// One grade moving up at the end of the school year.
struct GradeStep {
    QString from;
    QString to;
};

// The promotions in the order they run: the higher grade of each section first,
// so that every grade moves into a grade that is already empty.
const QList<GradeStep> &promotionSteps();
// The final grades, which must be graduated before a promotion.
const QStringList &finalGrades();

int studentsInGrade(const QSqlDatabase &db, const QString &gradeCode);

// Promotes every student one grade (0101->0102, 0102->0103, 0201->0202,
// 0202->0203). Class codes and student codes take the new grade code in front
// of their class number and serial; the class rows and grade groups move with
// their grades, and those left on the final grades (whose students have
// graduated) are removed, so that the new intake's classes are free. Refuses,
// with the window's message, while a final grade still has students. One
// transaction: on any error nothing has changed. Throws frame::DbError.
bool do_upgrade(const QSqlDatabase &db = frame::Database::db());

// Moves the students of a grade into the graduate archive with the graduation
// date (dateText as yyyy-MM-dd) and the head teacher of their class, then
// removes them from the archive. One transaction. Throws frame::DbError.
bool do_graduate(const QString &grade_code, const QString &date_text, const QSqlDatabase &db = frame::Database::db());

} // namespace students
