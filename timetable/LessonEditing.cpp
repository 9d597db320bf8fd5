/*
 * Places and clears single lessons from either grid, and keeps the class grid, the teacher grid
 * and the teaching plan's remaining hours in step. The plan's course_hour counts the lessons still
 * to place. A placement takes one off the matching plan rows and each cleared lesson puts one
 * back. Every editing function does its checks first, outside any transaction, and then writes
 * both grids and the plan inside one frame::Transaction. The class side starts from a class and a
 * plan row; the teacher side starts from the teacher's first grade row that holds anything in the
 * slot.
 */
#include "LessonEditing.h"
#include "GridOps.h"

#include "frame/Database.h"

namespace timetable {

using frame::exec;
using frame::scalar;

namespace {

// This builds the same class key as prepare_grid_rows, so plan rows match class_code in the class
// grid.
const QString kPlanKey = QStringLiteral("rtrim(grade_name) || ltrim(class_code)");

QString noMatch() { return QStringLiteral("没有此课程与教师的匹配！"); }
QString finished() { return QStringLiteral("本课程已经排完，不能再排！"); }
QString cellTaken() { return QStringLiteral("当前位置有课，请先清空，再加入"); }
QString conflict(const QString &teacher, const QString &other)
{
    return teacher + QStringLiteral(" 教师在本班与") + other + QStringLiteral("之间有冲突，不能在此排课！");
}

// where and binds come from the caller. Rows with no hours left, a NULL counted as 0, are left
// out, and the rest come in id order.
QList<PlanChoice> planChoices(const QSqlDatabase &db, const QString &where, const QVariantList &binds)
{
    QSqlQuery q = exec(db,
                       "SELECT id, grade_name, " + kPlanKey +
                           ", course, teacher, course_hour FROM pk_teach_course_result WHERE " + where +
                           " AND COALESCE(course_hour, 0) > 0 ORDER BY id",
                       binds);
    QList<PlanChoice> out;
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString(), q.value(5).toInt()});
    return out;
}

// by is -1 for a placement and +1 for a cleared lesson; every plan row of that class, course and
// teacher changes together.
void changeRemaining(const QSqlDatabase &db, const QString &classKey, const QString &course, const QString &teacher,
                     int by)
{
    exec(db,
         "UPDATE pk_teach_course_result SET course_hour = COALESCE(course_hour, 0) + ? WHERE " + kPlanKey +
             " = ? AND course = ? AND teacher = ?",
         {by, classKey, course, teacher});
}

void setClassCell(const QSqlDatabase &db, const QString &classKey, const Slot &slot, const QString &course,
                  const QString &teacher)
{
    exec(db, "UPDATE pk_class_course SET " + dayColumn(slot) + " = ?, " + teacherColumn(slot) + " = ? WHERE class_code = ?",
         {course, teacher, classKey});
}

void setTeacherCell(const QSqlDatabase &db, const QString &grade, const QString &teacher, const Slot &slot,
                    const QString &cls, const QString &course)
{
    exec(db,
         "UPDATE pk_teacher_course_t SET " + classColumn(slot) + " = ?, " + dayColumn(slot) +
             " = ? WHERE grade_name = ? AND teacher = ?",
         {cls, course, grade, teacher});
}

// A teacher who gets a lesson in a grade needs his row of that grade.
void ensureTeacherRow(const QSqlDatabase &db, const QString &grade, const QString &teacher)
{
    // write_lesson only updates the teacher row, so without this insert its teacher-side update
    // would match nothing.
    if (!scalar(db, "SELECT 1 FROM pk_teacher_course_t WHERE grade_name = ? AND teacher = ?", {grade, teacher}).isValid())
        exec(db, "INSERT INTO pk_teacher_course_t (grade_name, teacher) VALUES (?, ?)", {grade, teacher});
}

// A class of the plan has no class-grid row before the grade's first arrangement:
// it gets the row the arrangement would give it, so that both grids hold the lesson.
void ensureClassRow(const QSqlDatabase &db, const QString &grade, const QString &classKey)
{
    if (scalar(db, "SELECT 1 FROM pk_class_course WHERE class_code = ?", {classKey}).isValid())
        return;
    // The grade is right-trimmed and the head teacher chosen the same way as in prepare_grid_rows,
    // so the row looks as the arrangement would make it.
    exec(db,
         "INSERT INTO pk_class_course (grade_name, class_code, charge_teacher) VALUES (?, ?, "
         "(SELECT teacher FROM pk_class WHERE rtrim(grade_name) || ltrim(class_code) = ? ORDER BY id LIMIT 1))",
         {rtrimmed(grade), classKey, classKey});
}

QString classGrade(const QSqlDatabase &db, const QString &classKey)
{
    const QVariant g = scalar(db, "SELECT grade_name FROM pk_class_course WHERE class_code = ?", {classKey});
    // Empty for a class key that has no class-grid row.
    return g.isValid() ? rtrimmed(g.toString()) : QString();
}

TeacherCellView teacherCellOfGrade(const QSqlDatabase &db, const QString &grade, const QString &teacher,
                                   const Slot &slot)
{
    QSqlQuery q = exec(db,
                       "SELECT " + classColumn(slot) + ", " + dayColumn(slot) +
                           " FROM pk_teacher_course_t WHERE grade_name = ? AND teacher = ?",
                       {grade, teacher});
    // A teacher with no row in the grade gets back the grade with an empty cell.
    if (!q.next())
        return {grade, {}, {}};
    return {grade, q.value(0).toString(), q.value(1).toString()};
}

struct BusyRow {
    QString classKey;
    QString grade;
    QString course;
};

// The class cells the teacher holds in the slot, in every grade.
QList<BusyRow> classesOfTeacherAt(const QSqlDatabase &db, const QString &teacher, const Slot &slot)
{
    QSqlQuery q = exec(db,
                       "SELECT class_code, grade_name, " + dayColumn(slot) + " FROM pk_class_course WHERE " +
                           teacherColumn(slot) + " = ? ORDER BY class_code",
                       {teacher});
    QList<BusyRow> out;
    while (q.next())
        out.append({q.value(0).toString(), rtrimmed(q.value(1).toString()), q.value(2).toString()});
    return out;
}

// A lesson placed for the teacher takes the place of his "空班" marks in the slot, as on the teacher side.
void dropKeptFreeMarks(const QSqlDatabase &db, const QString &teacher, const Slot &slot)
{
    // This runs over every grade row of the teacher, not only the grade of the new lesson.
    exec(db, "UPDATE pk_teacher_course_t SET " + classColumn(slot) + " = '' WHERE teacher = ? AND " + classColumn(slot) + " = ?",
         {teacher, emptyClassMarker()});
}

QStringList teacherGrades(const QSqlDatabase &db, const QString &teacher)
{
    return frame::column(db, "SELECT grade_name FROM pk_teacher_course_t WHERE teacher = ? ORDER BY grade_name",
                         {teacher});
}

} // namespace

// --- class side ---

QList<PlanChoice> classPlanChoices(const QSqlDatabase &db, const QString &classKey)
{
    return planChoices(db, kPlanKey + " = ?", {classKey});
}

EditResult chooseClassCourse(const QSqlDatabase &db, const QString &classKey, const Slot &slot, const QString &course)
{
    // The first plan row by id that still has hours decides the teacher.
    const QList<PlanChoice> rows = planChoices(db, kPlanKey + " = ? AND course = ?", {classKey, course});
    if (rows.isEmpty())
        return {noMatch()};
    return placeClassLesson(db, classKey, slot, rows.first());
}

EditResult placeClassLesson(const QSqlDatabase &db, const QString &classKey, const Slot &slot, const PlanChoice &row)
{
    if (row.remaining <= 0)
        return {finished()};
    // Any text in the class cell's course column blocks the slot, including the mark that a
    // kept-free clear leaves there.
    if (!classCell(db, classKey, slot).course.isEmpty())
        return {cellTaken()};

    const QString grade = rtrimmed(row.grade);
    const QString &teacher = row.teacher;
    // The search covers every grade. The teacher grid's kept-free marks do not count as a conflict
    // here; they are dropped when the lesson is written.
    const QList<BusyRow> busy = classesOfTeacherAt(db, teacher, slot);
    bool joinPe = false;
    if (!busy.isEmpty()) {
        // A PE lesson may take in a second class of the same grade, nothing more.
        const TeacherCellView own = teacherCellOfGrade(db, row.grade, teacher, slot);
        // For example: the class is G105, the teacher holds PE only in G103 of the same grade, and
        // his G1 cell reads "G103" with PE. Then G105 joins, its class cell gets the lesson, and
        // the teacher cell becomes "G10305".
        joinPe = row.course == kPe() && busy.size() == 1 && busy.first().course == kPe() &&
                 busy.first().grade == grade && own.course == kPe() &&
                 classKeysOfTeacherCell(own.cls, grade).contains(busy.first().classKey);
        if (!joinPe)
            return {conflict(teacher, busy.first().classKey)};
    }

    frame::Transaction tx(db);
    dropKeptFreeMarks(db, teacher, slot);
    // row.grade is passed as the plan stores it, while the conflict test above compares
    // right-trimmed grades.
    ensureTeacherRow(db, row.grade, teacher);
    if (joinPe)
        write_combined_pe(db, classKey, slot, teacher, row.grade);
    else
        write_lesson(db, classKey, slot, teacher, row.course, row.grade);
    // Only the placed class's plan row loses an hour, also when it joins a PE lesson.
    changeRemaining(db, classKey, row.course, teacher, -1);
    tx.commit();
    return {};
}

EditResult clearClassLesson(const QSqlDatabase &db, const QString &classKey, const Slot &slot, ClearKind kind)
{
    const ClassCell cell = classCell(db, classKey, slot);
    // KeepFree leaves the kept-free mark in the course column with no teacher; Clear empties both
    // columns.
    const QString marker = kind == ClearKind::KeepFree ? emptyLessonMarker() : QString();
    // A KeepFree on an empty cell still writes the mark.
    if (cell.course.isEmpty() && kind == ClearKind::Clear)
        return {};

    frame::Transaction tx(db);
    // A lesson (not "空课") goes out of the teacher's cell of the class's grade and back into the plan.
    if (!cell.course.isEmpty() && !cell.teacher.isEmpty()) {
        const QString grade = classGrade(db, classKey);
        const TeacherCellView own = teacherCellOfGrade(db, grade, cell.teacher, slot);
        // The teacher cell is changed only when it lists this class, but the plan gets its hour
        // back either way. In a combined cell the other classes keep the course; a cell left with
        // no class loses its course as well.
        if (classKeysOfTeacherCell(own.cls, grade).contains(classKey)) {
            const QString rest = cellWithoutClass(own.cls, grade, classKey);
            setTeacherCell(db, grade, cell.teacher, slot, rest, rest.isEmpty() ? QString() : own.course);
        }
        changeRemaining(db, classKey, cell.course, cell.teacher, +1);
    }
    // A cell with a course but no teacher, such as a mark, is overwritten here without any change
    // to the plan.
    setClassCell(db, classKey, slot, marker, QString());
    tx.commit();
    return {};
}

// --- teacher side ---

QList<PlanChoice> teacherPlanChoices(const QSqlDatabase &db, const QString &teacher)
{
    return planChoices(db, "teacher = ?", {teacher});
}

QStringList plannedTeachers(const QSqlDatabase &db)
{
    return frame::column(db, "SELECT DISTINCT teacher FROM pk_teach_course_result ORDER BY teacher");
}

EditResult chooseTeacherClass(const QSqlDatabase &db, const QString &teacher, const Slot &slot, const QString &classKey)
{
    const QList<PlanChoice> rows = planChoices(db, "teacher = ? AND " + kPlanKey + " = ?", {teacher, classKey});
    if (rows.isEmpty())
        return {noMatch()};
    return placeTeacherLesson(db, teacher, slot, rows.first());
}

EditResult placeTeacherLesson(const QSqlDatabase &db, const QString &teacher, const Slot &slot, const PlanChoice &row)
{
    if (row.remaining <= 0)
        return {finished()};
    // own is the teacher's first grade row, by grade name, that holds anything in this slot, a
    // kept-free mark included.
    const TeacherCellView own = teacherCellView(db, teacher, slot);
    // Only a PE lesson may go over an occupied teacher cell.
    if (!own.course.isEmpty() && row.course != kPe())
        return {cellTaken()};

    // A PE lesson put over the teacher's cell replaces what is there, in every class it holds.
    const QStringList replaced = own.course.isEmpty() ? QStringList() : classKeysOfTeacherCell(own.cls, own.grade);
    const ClassCell target = classCell(db, row.classKey, slot);
    // A target class cell held by anything not about to be replaced is a conflict. It is named by
    // its teacher or, when it has none, by its course text.
    if (!target.course.isEmpty() && !replaced.contains(row.classKey))
        return {conflict(teacher, target.teacher.isEmpty() ? target.course : target.teacher)};
    // Every class the teacher holds in the slot, in any grade, must be among the replaced ones.
    // For example, with PE in "G10305", PE for G107 clears G103 and G105, gives each of them its
    // hour back, and places G107 on its own.
    for (const BusyRow &b : classesOfTeacherAt(db, teacher, slot))
        if (!replaced.contains(b.classKey))
            return {conflict(teacher, b.classKey)};

    frame::Transaction tx(db);
    // A cell that holds only a kept-free mark has no replaced classes, so it is simply emptied.
    if (!own.cls.isEmpty()) {
        for (const QString &key : replaced) {
            // Only class cells that still show this teacher are emptied.
            exec(db,
                 "UPDATE pk_class_course SET " + dayColumn(slot) + " = '', " + teacherColumn(slot) +
                     " = '' WHERE class_code = ? AND " + teacherColumn(slot) + " = ?",
                 {key, teacher});
            changeRemaining(db, key, own.course, teacher, +1);
        }
        setTeacherCell(db, own.grade, teacher, slot, QString(), QString());
    }
    dropKeptFreeMarks(db, teacher, slot);
    ensureTeacherRow(db, row.grade, teacher);
    ensureClassRow(db, row.grade, row.classKey);
    write_lesson(db, row.classKey, slot, teacher, row.course, row.grade);
    changeRemaining(db, row.classKey, row.course, teacher, -1);
    tx.commit();
    return {};
}

EditResult clearTeacherLesson(const QSqlDatabase &db, const QString &teacher, const Slot &slot, ClearKind kind)
{
    const TeacherCellView own = teacherCellView(db, teacher, slot);
    const QString marker = kind == ClearKind::KeepFree ? emptyClassMarker() : QString();
    // The slot has no class text: Clear has nothing to do, and KeepFree writes the mark with an
    // empty course.
    if (own.cls.isEmpty()) {
        if (kind == ClearKind::Clear)
            return {};
        // The mark goes into the teacher's first grade row; without one there is nowhere to keep it.
        const QStringList grades = teacherGrades(db, teacher);
        if (grades.isEmpty())
            return {};
        frame::Transaction tx(db);
        setTeacherCell(db, grades.first(), teacher, slot, marker, QString());
        tx.commit();
        return {};
    }

    frame::Transaction tx(db);
    // A kept-free mark stands for no class, so clearing it only rewrites the teacher cell.
    for (const QString &key : classKeysOfTeacherCell(own.cls, own.grade)) {
        exec(db,
             "UPDATE pk_class_course SET " + dayColumn(slot) + " = '', " + teacherColumn(slot) +
                 " = '' WHERE class_code = ? AND " + teacherColumn(slot) + " = ?",
             {key, teacher});
        // Each listed class gets its hour back under the course of the teacher cell.
        changeRemaining(db, key, own.course, teacher, +1);
    }
    setTeacherCell(db, own.grade, teacher, slot, marker, QString());
    tx.commit();
    return {};
}

// --- reading the grids ---

ClassCell classCell(const QSqlDatabase &db, const QString &classKey, const Slot &slot)
{
    QSqlQuery q = exec(db, "SELECT " + dayColumn(slot) + ", " + teacherColumn(slot) + " FROM pk_class_course WHERE class_code = ?",
                       {classKey});
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString()};
}

QList<ClassCell> classCells(const QSqlDatabase &db, const QString &classKey)
{
    QStringList cols;
    for (const Slot &s : allSlots())
        cols << dayColumn(s) << teacherColumn(s);
    // The list has one entry per slot, in allSlots order, and all entries stay empty when the
    // class has no row. Columns 2i and 2i+1 hold slot i's course and teacher.
    QList<ClassCell> out(kSlotCount);
    QSqlQuery q = exec(db, "SELECT " + cols.join(", ") + " FROM pk_class_course WHERE class_code = ?", {classKey});
    if (q.next())
        for (int i = 0; i < kSlotCount; ++i)
            out[i] = {q.value(2 * i).toString(), q.value(2 * i + 1).toString()};
    return out;
}

TeacherCellView teacherCellView(const QSqlDatabase &db, const QString &teacher, const Slot &slot)
{
    QSqlQuery q = exec(db,
                       "SELECT grade_name, " + classColumn(slot) + ", " + dayColumn(slot) +
                           " FROM pk_teacher_course_t WHERE teacher = ? ORDER BY grade_name",
                       {teacher});
    // Grades are read by name and the first one holding anything in the slot wins; if none does,
    // the view is empty.
    while (q.next())
        if (!q.value(1).toString().isEmpty() || !q.value(2).toString().isEmpty())
            return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return {};
}

QList<TeacherCellView> teacherCellViews(const QSqlDatabase &db, const QString &teacher)
{
    QStringList cols;
    for (const Slot &s : allSlots())
        cols << classColumn(s) << dayColumn(s);
    QList<TeacherCellView> out(kSlotCount);
    QSqlQuery q = exec(db, "SELECT grade_name, " + cols.join(", ") + " FROM pk_teacher_course_t WHERE teacher = ? ORDER BY grade_name",
                       {teacher});
    while (q.next())
        for (int i = 0; i < kSlotCount; ++i) {
            const QString cls = q.value(1 + 2 * i).toString();
            const QString course = q.value(2 + 2 * i).toString();
            if (out[i].cls.isEmpty() && out[i].course.isEmpty() && (!cls.isEmpty() || !course.isEmpty()))
                out[i] = {q.value(0).toString(), cls, course};
        }
    return out;
}

QStringList gradeClassKeys(const QSqlDatabase &db, const QString &grade)
{
    return frame::column(db, "SELECT class_code FROM pk_class_course WHERE grade_name = ? ORDER BY class_code", {grade});
}

QList<bool> teacherBusyMarks(const QSqlDatabase &db, const QString &teacher)
{
    QList<bool> marks(kSlotCount, false);
    const QList<TeacherCellView> cells = teacherCellViews(db, teacher);
    // Only the course counts, so a kept-free mark, which is written with an empty course, does not
    // make the slot busy.
    for (int i = 0; i < kSlotCount; ++i)
        marks[i] = !cells[i].course.trimmed().isEmpty();
    return marks;
}

QList<bool> classBusyMarks(const QSqlDatabase &db, const QString &classKey)
{
    QList<bool> marks(kSlotCount, false);
    const QList<ClassCell> cells = classCells(db, classKey);
    // A course made of spaces alone does not count as busy.
    for (int i = 0; i < kSlotCount; ++i)
        marks[i] = !cells[i].course.trimmed().isEmpty();
    return marks;
}

} // namespace timetable
