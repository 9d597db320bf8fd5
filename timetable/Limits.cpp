/*
 * Validates typed limits and writes them to the limit tables. Each add trims its boxes, finds the
 * first empty one with firstEmpty in window order, applies the table's own rules, and returns a
 * SaveResult whose message and field tell the window which box to return to; inserted is set only
 * after a write. Combined classes take two steps: addCombinedClass copies plan rows into
 * pk_limit_addclass, then combinedPartnerChoices and addCombinedPartner read that row by id for
 * its class, course and teacher. Table names come from limitTableName, never from typed text.
 */
#include "Limits.h"

#include "frame/Database.h"

namespace timetable {

using frame::exec;

namespace {

// Pairs a trimmed value with the field name reported back and the message shown when it is empty.
struct Box {
    QString value;
    const char *field;
    const char *emptyMessage;
};

// The first empty box, in the order given.
SaveResult firstEmpty(const QList<Box> &boxes)
{
    // The list order decides which message appears when several boxes are empty; a default
    // SaveResult means all are filled.
    for (const Box &b : boxes)
        if (b.value.isEmpty())
            return {QString::fromUtf8(b.emptyMessage), b.field};
    return {};
}

struct CombinedRow {
    QString grade, classCode, course, teacher;
};

// An unknown id yields an all-empty row, so addCombinedPartner then refuses with the course
// message.
CombinedRow combinedRow(const QSqlDatabase &db, int id)
{
    QSqlQuery q = exec(db, "SELECT grade_name, class_code, course, teacher FROM pk_limit_addclass WHERE id = ?", {id});
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

} // namespace

QString limitTableName(LimitTable table)
{
    switch (table) {
    case LimitTable::Course: return "pk_limit_course";
    case LimitTable::Teacher: return "pk_limit_teacher";
    case LimitTable::Field: return "pk_limit_field";
    case LimitTable::Link: return "pk_limit_link";
    case LimitTable::Across: return "pk_limit_across";
    case LimitTable::CombinedClass: return "pk_limit_addclass";
    case LimitTable::CombinedPartner: return "pk_limit_addclass2";
    }
    // Reached only for a value outside the enum.
    return {};
}

SaveResult addCourseLimit(const QSqlDatabase &db, const QString &gradeTyped, const QString &courseTyped,
                          const QString &opTyped, const QString &weekTyped, const QString &amPmTyped)
{
    const QString grade = gradeTyped.trimmed(), course = courseTyped.trimmed(), op = opTyped.trimmed(),
                  week = weekTyped.trimmed(), amPm = amPmTyped.trimmed();
    SaveResult r = firstEmpty({{grade, "grade", "年级不可为空"}, {course, "course", "课程不可为空"},
                               {op, "operator", "操作符不可为空"}});
    if (!r.ok())
        return r;
    // "不可以" needs a weekday and "只可以" must have none; only this refusal also sets clearField.
    // Other operator texts pass both tests.
    if (op == QStringLiteral("不可以") && week.isEmpty())
        return {QStringLiteral("操作符为\"不可以\"时，星期不可为空"), "week"};
    if (op == QStringLiteral("只可以") && !week.isEmpty()) {
        r = {QStringLiteral("操作符为\"只可以\"时，星期只可以为空"), "week"};
        r.clearField = true;
        return r;
    }
    if (amPm.isEmpty())
        return {QStringLiteral("午别不可为空"), "am_pm"};
    // Uniqueness ignores week and half-day, so one "只可以" and one "不可以" row may exist for the same
    // grade and course; the refusal returns to the grade box.
    if (frame::scalar(db, "SELECT 1 FROM pk_limit_course WHERE grade_name = ? AND course = ? AND operator = ?",
                      {grade, course, op})
            .isValid())
        return {QStringLiteral("相同年级、课程且同一个操作符只允许有一条记录存在，保存未成功！"), "grade"};
    exec(db, "INSERT INTO pk_limit_course (grade_name, course, operator, week, am_pm) VALUES (?, ?, ?, ?, ?)",
         {grade, course, op, week, amPm});
    r.inserted = true;
    return r;
}

SaveResult addTeacherLimit(const QSqlDatabase &db, const QString &teacherTyped, const QString &weekTyped,
                           const QString &hourTyped)
{
    const QString teacher = teacherTyped.trimmed(), week = weekTyped.trimmed(), hour = hourTyped.trimmed();
    SaveResult r = firstEmpty({{teacher, "teacher", "教师不可为空"}, {week, "week", "星期不可为空"},
                               {hour, "hour", "节次不可为空"}});
    if (!r.ok())
        return r;
    // Week is only checked for emptiness; the lesson number must pass isWholeNumber and is stored
    // as an int.
    if (!isWholeNumber(hour))
        return {QStringLiteral("节次必须是数字！"), "hour"};
    exec(db, "INSERT INTO pk_limit_teacher (teacher, week, course_hour) VALUES (?, ?, ?)", {teacher, week, hour.toInt()});
    r.inserted = true;
    return r;
}

SaveResult addGradeCourseLimit(const QSqlDatabase &db, LimitTable table, const QString &gradeTyped,
                               const QString &courseTyped)
{
    Q_ASSERT(table == LimitTable::Field || table == LimitTable::Link || table == LimitTable::Across);
    const QString grade = gradeTyped.trimmed(), course = courseTyped.trimmed();
    SaveResult r = firstEmpty({{grade, "grade", "年级不可为空"}, {course, "course", "课程不可为空"}});
    if (!r.ok())
        return r;
    // The three allowed tables share grade_name and course columns, which lets one statement serve
    // them all.
    exec(db, "INSERT INTO " + limitTableName(table) + " (grade_name, course) VALUES (?, ?)", {grade, course});
    r.inserted = true;
    return r;
}

SaveResult addCombinedClass(const QSqlDatabase &db, const QString &gradeTyped, const QString &classTyped,
                            const QString &courseTyped)
{
    const QString grade = gradeTyped.trimmed(), cls = classTyped.trimmed(), course = courseTyped.trimmed();
    SaveResult r = firstEmpty({{grade, "grade", "年级不可为空"}, {cls, "class", "班级不可为空"},
                               {course, "course", "课程不可为空"}});
    if (!r.ok())
        return r;
    // Copies every plan row matching grade, class and course, so two teachers give two rows; no
    // match leaves inserted false without a refusal.
    r.inserted = exec(db,
                      "INSERT INTO pk_limit_addclass (grade_name, class_code, course, teacher) "
                      "SELECT grade_name, class_code, course, teacher FROM pk_teach_course_result "
                      "WHERE grade_name = ? AND class_code = ? AND course = ? ORDER BY id",
                      {grade, cls, course})
                     .numRowsAffected() > 0;
    return r;
}

QStringList combinedPartnerChoices(const QSqlDatabase &db, int combinedId, const QString &grade)
{
    const CombinedRow left = combinedRow(db, combinedId);
    // Partners come from the plan, matched on the stored row's course and teacher; only the grade
    // is taken from the box.
    return frame::column(db,
                         "SELECT DISTINCT class_code FROM pk_teach_course_result WHERE grade_name = ? AND course = ? "
                         "AND teacher = ? AND class_code <> ? ORDER BY class_code",
                         {grade.trimmed(), left.course, left.teacher, left.classCode});
}

SaveResult addCombinedPartner(const QSqlDatabase &db, int combinedId, const QString &gradeTyped,
                              const QString &classTyped)
{
    const CombinedRow left = combinedRow(db, combinedId);
    const QString grade = gradeTyped.trimmed(), cls = classTyped.trimmed();
    SaveResult r = firstEmpty({{grade, "grade", "年级不可为空"}, {cls, "class", "班级不可为空"},
                               {left.course, "course", "课程不可为空"}});
    if (!r.ok())
        return r;
    // Class numbers have two characters, so text order is number order.
    if (cls < left.classCode)
        return {QStringLiteral("右面的班级不能比左边小！"), "class"};
    // The partner row takes the combined row's id, which ties it to that row; a class equal to the
    // row's own class passes the order check above.
    exec(db, "INSERT INTO pk_limit_addclass2 (id, grade_name, class_code, course, teacher) VALUES (?, ?, ?, ?, ?)",
         {combinedId, grade, cls, left.course, left.teacher});
    r.inserted = true;
    return r;
}

void deleteLimitRow(const QSqlDatabase &db, LimitTable table, int id)
{
    exec(db, "DELETE FROM " + limitTableName(table) + " WHERE id = ?", {id});
}

QStringList plannedCourses(const QSqlDatabase &db, const QString &grade)
{
    // Distinct course names of the grade's plan, sorted.
    return frame::column(db, "SELECT DISTINCT course FROM pk_teach_course_result WHERE grade_name = ? ORDER BY course",
                         {grade});
}

} // namespace timetable
