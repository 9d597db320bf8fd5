/*
 * Test helpers that write rows straight into the timetabling tables, such as grades, plan rows,
 * limits and grid cells, and read single cells back. Grid columns are addressed through the
 * slot-key helpers. brokenInvariant loads both grids and cross-checks them with each other and
 * with the plan's remaining counts, returning a message for the first breach or an empty string.
 * copyTemplates and pdfPages support report tests by placing the templates and counting the pages
 * of a produced PDF.
 */
#include "TimetableFixture.h"

#include "timetable/GridOps.h"

#include "frame/Database.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

using frame::exec;
using namespace timetable;

namespace fixture {

void addGrade(const QSqlDatabase &db, const QString &grade, int days, int hours, int morning)
{
    exec(db, "INSERT INTO pk_grade (grade_name) VALUES (?)", {grade});
    // With days of zero or less the grade gets no lesson-time row.
    if (days > 0)
        exec(db,
             "INSERT INTO pk_course_time (grade_name, week_day, day_hour, am_hour, pm_hour, night_hour) "
             "VALUES (?, ?, ?, ?, ?, 0)",
             {grade, days, hours, morning, hours - morning});
}

void addPlan(const QSqlDatabase &db, const QString &grade, const QString &classCode, const QString &course,
             const QString &teacher, int hours, int pri, const QString &type)
{
    // Both counts start equal, as write_teach_data writes them, so a new row has nothing placed.
    exec(db,
         "INSERT INTO pk_teach_course_result (grade_name, class_code, course, type, pri, course_hour, "
         "course_hour_first, teacher) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
         {grade, classCode, course, type, pri, hours, hours, teacher});
}

void addLimit(const QSqlDatabase &db, const QString &table, const QString &grade, const QString &course)
{
    // The table name goes into the SQL text; the assert restricts it to the three tables holding
    // only grade_name and course.
    Q_ASSERT(table == "pk_limit_link" || table == "pk_limit_across" || table == "pk_limit_field");
    exec(db, "INSERT INTO " + table + " (grade_name, course) VALUES (?, ?)", {grade, course});
}

void addCourseLimit(const QSqlDatabase &db, const QString &grade, const QString &course, const QString &op,
                    const QString &week, const QString &halfDay)
{
    exec(db, "INSERT INTO pk_limit_course (grade_name, course, operator, week, am_pm) VALUES (?, ?, ?, ?, ?)",
         {grade, course, op, week, halfDay});
}

void addTeacherLimit(const QSqlDatabase &db, const QString &teacher, int week, int hour)
{
    // week is stored as text because pk_limit_teacher.week is a varchar column.
    exec(db, "INSERT INTO pk_limit_teacher (teacher, week, course_hour) VALUES (?, ?, ?)",
         {teacher, QString::number(week), hour});
}

Cell cell(const QSqlDatabase &db, const QString &classKey, int hour, int day)
{
    const Slot s{hour, day};
    QSqlQuery q = exec(db, "SELECT " + dayColumn(s) + ", " + teacherColumn(s) + " FROM pk_class_course WHERE class_code = ?",
                       {classKey});
    // A class without a grid row gives a default Cell.
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString()};
}

TeacherCell teacherCell(const QSqlDatabase &db, const QString &grade, const QString &teacher, int hour, int day)
{
    const Slot s{hour, day};
    // Teacher grid rows are per grade, so both the grade and the teacher pick the row.
    QSqlQuery q = exec(db,
                       "SELECT " + classColumn(s) + ", " + dayColumn(s) +
                           " FROM pk_teacher_course_t WHERE grade_name = ? AND teacher = ?",
                       {grade, teacher});
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString()};
}

void setCell(const QSqlDatabase &db, const QString &classKey, int hour, int day, const QString &course,
             const QString &teacher)
{
    const Slot s{hour, day};
    // Changes nothing when the class has no grid row.
    exec(db, "UPDATE pk_class_course SET " + dayColumn(s) + " = ?, " + teacherColumn(s) + " = ? WHERE class_code = ?",
         {course, teacher, classKey});
}

void setTeacherCell(const QSqlDatabase &db, const QString &grade, const QString &teacher, int hour, int day,
                    const QString &cls, const QString &course)
{
    const Slot s{hour, day};
    exec(db,
         "UPDATE pk_teacher_course_t SET " + classColumn(s) + " = ?, " + dayColumn(s) +
             " = ? WHERE grade_name = ? AND teacher = ?",
         {cls, course, grade, teacher});
}

int remaining(const QSqlDatabase &db, const QString &grade, const QString &classCode, const QString &course)
{
    // The current course_hour, i.e. the lessons still to place; a missing row also gives 0.
    return frame::scalar(db,
                         "SELECT course_hour FROM pk_teach_course_result WHERE grade_name = ? AND class_code = ? "
                         "AND course = ?",
                         {grade, classCode, course})
        .toInt();
}

QList<Slot> slotsOf(const QSqlDatabase &db, const QString &classKey, const QString &course)
{
    QStringList cols;
    for (const Slot &s : allSlots())
        cols << dayColumn(s);
    QSqlQuery q = exec(db, "SELECT " + cols.join(", ") + " FROM pk_class_course WHERE class_code = ?", {classKey});
    QList<Slot> out;
    if (q.next())
        for (const Slot &s : allSlots())
            if (q.value(slotIndex(s.hour, s.day)).toString() == course)
                out.append(s);
    return out;
}

// The grids mirror each other, each plan row's remaining count is its total less
// the cells placed, and no teacher is in two places in one slot. Empty when all hold.
void copyTemplates(const QString &appDir, const QString &sourceDir)
{
    // Creates the report folder if needed; QFile::copy does not overwrite an existing file, so
    // templates already there are kept.
    QDir(appDir).mkpath("report");
    const QDir source(sourceDir);
    for (const QString &f : source.entryList({"*.html"}))
        QFile::copy(source.filePath(f), appDir + "/report/" + f);
}

int pdfPages(const QString &path)
{
    QFile f(path);
    // -1 marks an unreadable file, so it is not mistaken for zero pages.
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // "[^s]" skips the "/Pages" tree nodes, counting only page objects; Latin-1 maps each byte to
    // one character, so binary content does not disturb the search.
    static const QRegularExpression page(R"(/Type\s*/Page[^s])");
    return int(QString::fromLatin1(f.readAll()).count(page));
}

QString brokenInvariant(const QSqlDatabase &db)
{
    // a and b hold, per slot, the two columns of a grid row in the order they are loaded.
    struct Row {
        QString grade;
        QStringList a, b;
    };
    // Class rows are keyed by class_code; teacher rows by grade|teacher, since a teacher has one
    // row per grade. Columns are interleaved, so slot i's pair sits at 2+2i and 3+2i.
    auto load = [&](const QString &table, const QString &keyCol, bool classGrid) {
        QStringList cols;
        for (const Slot &s : allSlots())
            cols << (classGrid ? dayColumn(s) : classColumn(s)) << (classGrid ? teacherColumn(s) : dayColumn(s));
        QHash<QString, Row> out;
        QSqlQuery q = exec(db, "SELECT grade_name, " + keyCol + ", " + cols.join(", ") + " FROM " + table);
        while (q.next()) {
            Row r{q.value(0).toString(), {}, {}};
            for (int i = 0; i < kSlotCount; ++i) {
                r.a << q.value(2 + 2 * i).toString();
                r.b << q.value(3 + 2 * i).toString();
            }
            out.insert(classGrid ? q.value(1).toString() : r.grade + "|" + q.value(1).toString(), r);
        }
        return out;
    };
    const QHash<QString, Row> classes = load("pk_class_course", "class_code", true);  // a course, b teacher
    const QHash<QString, Row> teachers = load("pk_teacher_course_t", "teacher", false); // a class, b course

    for (auto it = classes.cbegin(); it != classes.cend(); ++it)
        for (int i = 0; i < kSlotCount; ++i) {
            const QString &course = it->a[i], &teacher = it->b[i];
            // Empty cells and cells holding the empty-lesson marker need no teacher-grid entry.
            if (course.isEmpty() || course == emptyLessonMarker())
                continue;
            const Row t = teachers.value(it->grade + "|" + teacher);
            // The teacher's row in the same grade must hold the same course in slot i, in a class
            // cell that resolves to this class key.
            if (t.a.isEmpty() || t.b[i] != course || !classKeysOfTeacherCell(t.a[i], it->grade).contains(it.key()))
                return it.key() + " slot " + QString::number(i) + " not in the teacher grid";
        }
    // Counted over all grades, so one teacher in the same slot in two grades is caught.
    QHash<QString, int> taken; // teacher|slot -> cells over all grades
    for (auto it = teachers.cbegin(); it != teachers.cend(); ++it)
        for (int i = 0; i < kSlotCount; ++i) {
            if (it->a[i].isEmpty())
                continue;
            const QString teacher = it.key().section('|', 1);
            if (++taken[teacher + "|" + QString::number(i)] > 1)
                return teacher + " twice in slot " + QString::number(i);
            const QStringList keys = classKeysOfTeacherCell(it->a[i], it->grade);
            // Only PE cells may name several classes.
            if (keys.size() > 1 && it->b[i] != kPe())
                return "combined cell of " + it->b[i];
            // Each class named in the cell must show this teacher and course in slot i.
            for (const QString &key : keys)
                if (classes.value(key).b.value(i) != teacher || classes.value(key).a.value(i) != it->b[i])
                    return it.key() + " slot " + QString::number(i) + " not in the class grid";
        }
    // The class key is built as trimmed grade followed by class code, the form the class grid uses
    // for class_code.
    QSqlQuery plan = exec(db, "SELECT rtrim(grade_name) || ltrim(class_code), course, teacher, course_hour, "
                              "course_hour_first FROM pk_teach_course_result");
    while (plan.next()) {
        const Row c = classes.value(plan.value(0).toString());
        int placed = 0;
        for (int i = 0; i < c.a.size(); ++i)
            placed += c.a[i] == plan.value(1).toString() && c.b[i] == plan.value(2).toString();
        if (plan.value(3).toInt() != plan.value(4).toInt() - placed)
            return "remaining of " + plan.value(0).toString() + " " + plan.value(1).toString();
    }
    return {};
}

} // namespace fixture
