/*
 * Fills and writes the two timetable grids. The class grid has one row per class key, with a
 * course and a teacher column for each slot. The teacher grid has one row per grade and teacher,
 * with a class and a course column for each slot. A class key is the right-trimmed grade name
 * joined to the left-trimmed class code. None of these functions opens a transaction; the lesson
 * editors wrap their calls in one.
 */
#include "GridOps.h"

#include "frame/Database.h"

namespace timetable {

using frame::exec;
using frame::scalar;

void prepare_grid_rows(const QSqlDatabase &db)
{
    // Class rows are matched by class key alone, so a key already present is not inserted again.
    // For example, grade "G1 " with class "03" gives the key "G103".
    exec(db, "INSERT INTO pk_class_course (grade_name, class_code) "
             "SELECT DISTINCT rtrim(r.grade_name), rtrim(r.grade_name) || ltrim(r.class_code) "
             "FROM pk_teach_course_result r "
             "WHERE NOT EXISTS (SELECT 1 FROM pk_class_course c "
             "                  WHERE c.class_code = rtrim(r.grade_name) || ltrim(r.class_code))");
    exec(db, "INSERT INTO pk_teacher_course_t (grade_name, teacher) "
             "SELECT DISTINCT r.grade_name, r.teacher FROM pk_teach_course_result r "
             "WHERE NOT EXISTS (SELECT 1 FROM pk_teacher_course_t t "
             "                  WHERE t.grade_name = r.grade_name AND t.teacher = r.teacher)");
    // The head teacher comes from the first class row, by id, with that key. The EXISTS leaves
    // charge_teacher alone for a key with no class row, where the subquery would give NULL.
    exec(db, "UPDATE pk_class_course SET charge_teacher = "
             "  (SELECT b.teacher FROM pk_class b "
             "   WHERE rtrim(b.grade_name) || ltrim(b.class_code) = pk_class_course.class_code ORDER BY b.id LIMIT 1) "
             "WHERE EXISTS (SELECT 1 FROM pk_class b "
             "              WHERE rtrim(b.grade_name) || ltrim(b.class_code) = pk_class_course.class_code)");
}

bool teacher_busy(const QSqlDatabase &db, const Slot &slot, const QString &teacher)
{
    const QString k = slot_key(slot);
    // The columns are named from the slot, so one statement tests that slot's teacher column in
    // every class row of every grade.
    if (scalar(db, "SELECT 1 FROM pk_class_course WHERE teacher" + k + " = ?", {teacher}).isValid())
        return true;
    return scalar(db,
                  "SELECT 1 FROM pk_teacher_course_t WHERE teacher = ? AND class" + k + " IS NOT NULL AND class" + k +
                      " <> ''",
                  {teacher})
        .isValid();
}

bool free_cell(const QSqlDatabase &db, const QString &classKey, const Slot &slot)
{
    QSqlQuery q = exec(db, "SELECT " + dayColumn(slot) + " FROM pk_class_course WHERE class_code = ?", {classKey});
    // A class with no grid row counts as not free.
    if (!q.next())
        return false;
    return isFreeCell(q.value(0).toString());
}

void write_lesson(const QSqlDatabase &db, const QString &classKey, const Slot &slot, const QString &teacher,
                  const QString &course, const QString &grade)
{
    // Both updates match rows by key; if the teacher has no row in the grade, only the class side
    // is written.
    exec(db, "UPDATE pk_class_course SET " + teacherColumn(slot) + " = ?, " + dayColumn(slot) + " = ? WHERE class_code = ?",
         {teacher, course, classKey});
    exec(db,
         "UPDATE pk_teacher_course_t SET " + classColumn(slot) + " = ?, " + dayColumn(slot) +
             " = ? WHERE grade_name = ? AND teacher = ?",
         {classKey, course, grade, teacher});
}

void write_combined_pe(const QSqlDatabase &db, const QString &classKey, const Slot &slot, const QString &teacher,
                       const QString &grade)
{
    exec(db, "UPDATE pk_class_course SET " + teacherColumn(slot) + " = ?, " + dayColumn(slot) + " = ? WHERE class_code = ?",
         {teacher, kPe(), classKey});
    const QString c = classColumn(slot);
    // The class column keeps its text and gets the joining class's number appended.
    exec(db,
         "UPDATE pk_teacher_course_t SET " + c + " = " + c + " || ?, " + dayColumn(slot) +
             " = ? WHERE grade_name = ? AND teacher = ?",
         {classNumberOfClassKey(classKey), kPe(), grade, teacher});
}

QStringList classKeysOfTeacherCell(const QString &cell, const QString &grade)
{
    if (cell.isEmpty() || cell == emptyClassMarker())
        return {};
    const QString g = rtrimmed(grade);
    const QString numbers = cell.mid(g.size());
    // With grade "G1", the cell "G10305" gives {"G103", "G105"}. A cell that is the grade name
    // alone, has an odd number of characters after it, or does not start with it gives {cell}.
    if (!cell.startsWith(g) || numbers.isEmpty() || numbers.size() % 2 != 0)
        return {cell};
    QStringList out;
    for (qsizetype i = 0; i < numbers.size(); i += 2)
        out << g + numbers.mid(i, 2);
    return out;
}

QString cellWithoutClass(const QString &cell, const QString &grade, const QString &classKey)
{
    QStringList keys = classKeysOfTeacherCell(cell, grade);
    keys.removeAll(classKey);
    if (keys.isEmpty())
        return {};
    // The first remaining key is kept whole and each further key adds only its class number, so
    // removing "G103" from "G10305" leaves "G105".
    QString out = keys.first();
    for (qsizetype i = 1; i < keys.size(); ++i)
        out += classNumberOfClassKey(keys.at(i));
    return out;
}

} // namespace timetable
