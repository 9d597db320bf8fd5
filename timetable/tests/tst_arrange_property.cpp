// Invariants of whole arrangements over many seeds on a realistic school of
// three grades whose teachers partly teach in two grades (PE too).
#include "SampleSchool.h"
#include "timetable/Arranger.h"
#include "timetable/GridOps.h"

#include "frame/Database.h"
#include "tests/support/TempDatabase.h"

#include <QHash>
#include <QSet>
#include <QTest>

using namespace timetable;
using frame::exec;
using testsupport::TempDatabase;

namespace {

// One class's grid row as read by snapshot: the course and teacher of every slot, indexed in the
// order allSlots yields the slots.
struct ClassRow {
    QString grade;
    std::array<QString, kSlotCount> course, teacher;
};
// One teacher's grid row in one grade: the class cell and course of every slot, indexed like
// ClassRow.
struct TeacherRow {
    std::array<QString, kSlotCount> cls, course;
};
struct Snapshot {
    QHash<QString, ClassRow> classes;        // by class key
    QHash<QString, TeacherRow> teachers;     // by grade + "|" + teacher
};

// Reads both grids into memory. The column lists are built pairwise per slot, so slot s of a
// result row sits at columns 2 + 2s and 3 + 2s, after the two key columns. Class rows are keyed by
// the class_code column, which in pk_class_course holds the whole class key (grade plus code), as
// the lookups below expect.
Snapshot snapshot(const QSqlDatabase &db)
{
    Snapshot out;
    QStringList classCols, teacherCols;
    for (const Slot &s : allSlots()) {
        classCols << dayColumn(s) << teacherColumn(s);
        teacherCols << classColumn(s) << dayColumn(s);
    }
    {
        QSqlQuery q = exec(db, "SELECT grade_name, class_code, " + classCols.join(", ") + " FROM pk_class_course");
        while (q.next()) {
            ClassRow r;
            r.grade = q.value(0).toString();
            for (int s = 0; s < kSlotCount; ++s) {
                r.course[s] = q.value(2 + 2 * s).toString();
                r.teacher[s] = q.value(3 + 2 * s).toString();
            }
            out.classes.insert(q.value(1).toString(), r);
        }
    }
    // Teacher rows are keyed by grade and teacher together, because one teacher has a separate row
    // in each grade he teaches.
    QSqlQuery q = exec(db, "SELECT grade_name, teacher, " + teacherCols.join(", ") + " FROM pk_teacher_course_t");
    while (q.next()) {
        TeacherRow r;
        for (int s = 0; s < kSlotCount; ++s) {
            r.cls[s] = q.value(2 + 2 * s).toString();
            r.course[s] = q.value(3 + 2 * s).toString();
        }
        out.teachers.insert(q.value(0).toString() + "|" + q.value(1).toString(), r);
    }
    return out;
}

// The class keys a teacher cell stands for: a key, or for combined PE a key followed by class numbers.
QStringList classesOfTeacherCell(const QString &cell, const QString &grade)
{
    // The keep-free mark 空班 stands for no class. Otherwise the grade prefix is cut off and the
    // rest is split into two-character codes. For example, grade 初一 and cell 初一0102 give 初一01 and
    // 初一02; an odd trailing character is dropped.
    if (cell.isEmpty() || cell == "空班")
        return {};
    QStringList out;
    const QString rest = cell.mid(grade.size());
    for (int i = 0; i + 2 <= rest.size(); i += 2)
        out << grade + rest.mid(i, 2);
    return out;
}

} // namespace

class ArrangePropertyTest : public QObject {
    Q_OBJECT
private slots:
    void invariantsOverManySeeds_data() { testsupport::addEngineRows(); }
    // Builds the school once. Then, for each of 15 seeds, it resets the grids, fills a few cells
    // by hand and arranges every grade. Finally it checks the plan counts, the mirroring of the
    // two grids, the untouched pre-filled cells, the teacher blocks and the clashes.
    void invariantsOverManySeeds()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        sample::SchoolShape shape;
        shape.grades = 3;
        shape.classes = 4;
        shape.lessonsPerTeacher = 14;
        shape.courses = {{"语文", 5}, {"数学", 5}, {"英语", 5}, {"物理", 2}, {"化学", 2},
                         {"音乐", 1}, {"体育", 2}, {"生物", 2}, {"信息", 2}};
        sample::buildSchool(db, shape);
        // The first PE teacher (grades 1 and 2) also teaches biology in one class.
        exec(db, "UPDATE pk_teach_course_result SET teacher = '体育老师1' WHERE grade_name = ? AND class_code = '03' "
                 "AND course = '生物'", {sample::gradeName(1)});
        // The teacher blocks as slot bitsets keyed by teacher name only, so a block counts in
        // every grade. The week column is read as text and turned into the day number.
        QHash<QString, SlotSet> limits;
        {
            QSqlQuery q = exec(db, "SELECT teacher, week, course_hour FROM pk_limit_teacher");
            while (q.next())
                limits[q.value(0).toString()].set(slotIndex(q.value(2).toInt(), q.value(1).toString().toInt()));
        }
        const QString g1 = sample::gradeName(1);
        int placedOverall = 0;
        for (std::uint64_t seed = 1; seed <= 15; ++seed) {
            exec(db, "DELETE FROM pk_class_course");
            exec(db, "DELETE FROM pk_teacher_course_t");
            // Gives every plan row its whole weekly total back. The grid rows are then remade
            // empty, so the UPDATEs below have rows to change.
            exec(db, "UPDATE pk_teach_course_result SET course_hour = course_hour_first");
            prepare_grid_rows(db);
            // Cells taken before the run: kept-free marks and one lesson placed by hand.
            for (int g = 1; g <= shape.grades; ++g)
                exec(db, "UPDATE pk_class_course SET day11 = '空课' WHERE class_code = ?", {sample::gradeName(g) + "01"});
            // 空班 in slot (2, 2) keeps 语文老师1 free there in each grade he has a teacher row in.
            exec(db, "UPDATE pk_teacher_course_t SET class22 = '空班' WHERE teacher = '语文老师1'");
            const QString mathsTeacher =
                frame::scalar(db, "SELECT teacher FROM pk_teach_course_result WHERE grade_name = ? AND class_code = '02' "
                                  "AND course = '数学'", {g1}).toString();
            // The lesson is placed by hand at hour 3 on day 3 of class 02. Its remaining count is
            // lowered by one, so total minus remaining still equals the cells placed.
            write_lesson(db, g1 + "02", {3, 3}, mathsTeacher, "数学", g1);
            exec(db, "UPDATE pk_teach_course_result SET course_hour = course_hour - 1 WHERE grade_name = ? AND "
                     "class_code = '02' AND course = '数学'", {g1});
            // Taken after the hand-filled cells, so these count as filled before the run and must
            // survive it.
            const Snapshot before = snapshot(db);

            for (int g = 1; g <= shape.grades; ++g)
                placedOverall += arrange_grade(db, sample::gradeName(g), seed * 10 + g).placed();
            const Snapshot after = snapshot(db);

            // Placed cells equal each plan row's weekly total minus its remaining count.
            QSqlQuery plan = exec(db, "SELECT grade_name, class_code, course, teacher, course_hour_first - course_hour "
                                      "FROM pk_teach_course_result");
            while (plan.next()) {
                const ClassRow &row = after.classes[plan.value(0).toString() + plan.value(1).toString()];
                int cells = 0;
                for (int s = 0; s < kSlotCount; ++s)
                    cells += row.course[s] == plan.value(2).toString() && row.teacher[s] == plan.value(3).toString();
                QCOMPARE(cells, plan.value(4).toInt());
            }
            // Drops the finished query so its result set is released before the checks below.
            plan = QSqlQuery();

            QHash<QString, QStringList> classesOfTeacherInSlot; // teacher + slot -> class keys
            for (auto it = after.classes.cbegin(); it != after.classes.cend(); ++it) {
                const ClassRow &row = *it;
                const ClassRow &was = before.classes[it.key()];
                for (int s = 0; s < kSlotCount; ++s) {
                    // Cells filled before the run are unchanged.
                    if (!was.course[s].isEmpty()) {
                        QCOMPARE(row.course[s], was.course[s]);
                        QCOMPARE(row.teacher[s], was.teacher[s]);
                    }
                    if (row.teacher[s].isEmpty())
                        continue;
                    // The teacher grid mirrors the class grid.
                    const TeacherRow &tr = after.teachers[row.grade + "|" + row.teacher[s]];
                    QCOMPARE(tr.course[s], row.course[s]);
                    QVERIFY2(classesOfTeacherCell(tr.cls[s], row.grade).contains(it.key()),
                             qPrintable(tr.cls[s] + " lacks " + it.key()));
                    // No lesson in a teacher's blocked slot (the one placed by hand excepted).
                    if (was.course[s].isEmpty())
                        QVERIFY(!limits.value(row.teacher[s]).test(s));
                    // Collects every class a teacher holds in one slot, over all grades, for the
                    // clash check below.
                    classesOfTeacherInSlot[row.teacher[s] + "|" + QString::number(s)] << it.key();
                }
            }
            for (auto it = after.teachers.cbegin(); it != after.teachers.cend(); ++it) {
                const QString grade = it.key().section('|', 0, 0);
                const QString teacher = it.key().section('|', 1);
                for (int s = 0; s < kSlotCount; ++s) {
                    const TeacherRow &was = before.teachers[it.key()];
                    // A teacher cell set before the run may change only when PE adds classes to
                    // it. The new value must extend the old one, for example 初一01 becoming 初一0102.
                    if (!was.cls[s].isEmpty() && it->cls[s] != was.cls[s])
                        QVERIFY2(it->course[s] == "体育" && it->cls[s].startsWith(was.cls[s]), "teacher cell overwritten");
                    // The reverse mirror check: every class named in a teacher cell has this
                    // teacher and course in that slot.
                    for (const QString &key : classesOfTeacherCell(it->cls[s], grade)) {
                        QCOMPARE(after.classes[key].teacher[s], teacher);
                        QCOMPARE(after.classes[key].course[s], it->course[s]);
                    }
                }
            }
            // No teacher in two places in one slot, across all grades; a PE lesson
            // may hold several classes of one grade.
            for (auto it = classesOfTeacherInSlot.cbegin(); it != classesOfTeacherInSlot.cend(); ++it) {
                // One class in a slot needs no check. When there are more, each must be PE and in
                // the same grade as the first one.
                if (it->size() < 2)
                    continue;
                const int s = it.key().section('|', 1).toInt();
                const QString grade = after.classes[it->first()].grade;
                for (const QString &key : *it) {
                    QVERIFY2(after.classes[key].course[s] == "体育", qPrintable(it.key() + ": " + it->join(",")));
                    QCOMPARE(after.classes[key].grade, grade);
                }
            }
        }
        // Makes sure that the runs placed lessons at all, so the checks above did not pass on
        // empty grids.
        QVERIFY(placedOverall > 0);
    }
};

// Runs the test with a core application object and no GUI.
QTEST_GUILESS_MAIN(ArrangePropertyTest)
#include "tst_arrange_property.moc"
