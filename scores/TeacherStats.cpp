#include "TeacherStats.h"
#include "StatMath.h"
#include "frame/Database.h"

#include <QSqlQuery>
#include <algorithm>

namespace scores {

QList<CourseTeacher> courseTeachers(const QSqlDatabase &db, const QString &gradeCode, const QStringList &courses)
{
    QList<CourseTeacher> out;
    for (const QString &c : stats::distinctCourses(courses)) {
        QSqlQuery q = frame::exec(db,
                                  "SELECT teacher, class_code FROM ac_course_teacher WHERE grade_code = ? "
                                  "AND course_name = ? ORDER BY teacher, id",
                                  {gradeCode, c});
        while (q.next()) {
            const QString teacher = q.value(0).toString();
            if (out.isEmpty() || out.last().course != c || out.last().teacher != teacher)
                out << CourseTeacher{c, teacher, {}};
            out.last().classCodes << q.value(1).toString();
        }
    }
    return out;
}

StatTable teacherStats(const ExamScores &scores, const QList<CourseTeacher> &teachers, const TeacherRun &run)
{
    StatTable t;
    t.addText("course_name");
    t.addText("charge_teacher");
    t.addText("class_list");
    t.addInt("should_prsnum");
    t.addInt("fact_prsnum");
    t.addNum("avg_score");
    t.addNum("pre_1", 2, 0);
    t.addNum("pre_2", 2, 0);
    t.addNum("all_avg_score");
    t.addNum("stand_dis");
    t.addNum("stand_score");
    t.addNum("pre_3", 2, 0);

    const bool marked = scores.scope().markedOnly;
    const QSet<QString> leftOut = scores.leftOut();
    auto scratch = [&](const ScoreRow &r) { return leftOut.contains(r.studCode) ? 0.0 : scoreOf(r.examScore); };

    QStringList courses;
    for (const CourseTeacher &ct : teachers) {
        if (!courses.contains(ct.course))
            courses << ct.course;
        const QStringList &l = ct.classCodes;
        QString numbers;
        for (const QString &code : l)
            numbers += code.mid(run.gradeEnd, run.classLen);
        int sat = 0;
        QSet<QString> absent;
        QList<double> temps;
        for (const ScoreRow &r : scores.rows()) {
            if (!l.contains(r.classCode) || (marked && !scores.markedInClass(r.studCode, r.classCode)))
                continue;
            if (r.absent)
                absent.insert(r.studCode);
            if (r.course == ct.course) {
                ++sat;
                temps << scratch(r);
            }
        }
        const int participants = l.isEmpty() ? 0 : sat - int(absent.size());
        std::sort(temps.begin(), temps.end(), std::greater<double>());
        const QList<double> best = temps.mid(0, std::max(participants, 0));
        double sum = 0;
        for (double v : best)
            sum += v;
        const double top = best.isEmpty() ? 0.0 : best.first();
        const QString listed = stats::listedFullScore(run.fullScores, ct.course);
        const double full = listed.isEmpty() ? stats::fullScoreByBest(top) : listed.trimmed().toDouble();
        int passed = 0, excellent = 0;
        for (const ScoreRow &r : scores.rows()) {
            if (!l.contains(r.classCode) || r.course != ct.course)
                continue;
            passed += stats::reachesLine(scratch(r), run.lines.pass, full);
            excellent += stats::reachesLine(scratch(r), run.lines.excellent, full);
        }
        const QString pre1 = stats::rateText(passed, participants), pre2 = stats::rateText(excellent, participants);
        if (pre1 == QLatin1String("0") && pre2 == QLatin1String("0"))
            continue;
        const int row = t.addRow();
        t.set(row, "course_name", ct.course);
        t.set(row, "charge_teacher", ct.teacher);
        t.set(row, "class_list", numbers);
        t.set(row, "should_prsnum", l.isEmpty() ? 0 : scores.shouldSit(l));
        t.set(row, "fact_prsnum", participants);
        t.set(row, "avg_score", best.isEmpty() ? 0.0 : sum / best.size());
        t.set(row, "pre_1", pre1.toDouble());
        t.set(row, "pre_2", pre2.toDouble());
    }
    for (const QString &c : courses)
        stats::standardBlock(t, t.rowsWhere("course_name", c), "avg_score");
    QList<int> order = t.allRows();
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return t.text(a, "course_name") > t.text(b, "course_name"); });
    t.reorder(order);
    return t;
}

StatTable studentStandardScores(const ExamScores &scores, const QStringList &chosen, const ClassDirectory &classes,
                                bool byCourse)
{
    const QStringList courses = stats::distinctCourses(chosen);
    StatTable t;
    t.addText("class_code");
    t.addText("class_name");
    t.addText("stud_code");
    t.addText("stud_name");
    t.addText("exam_code");
    t.addText("course_name");
    t.addNum("exam_score");
    t.addNum("all_avg_score");
    t.addNum("stand_dis");
    t.addNum("stand_score");
    t.addNum("pre_3", 2, 0);

    const bool marked = scores.scope().markedOnly;
    const QSet<QString> leftOut = scores.leftOut();
    for (const QString &c : courses) {
        for (const ScoreRow &r : scores.rows()) {
            if (r.course != c || (marked && !scores.markedAnywhere(r.studCode)))
                continue;
            const int row = t.addRow();
            t.set(row, "class_code", r.classCode);
            t.set(row, "class_name", classes.className(r.classCode));
            t.set(row, "stud_code", r.studCode);
            t.set(row, "stud_name", r.studName);
            t.set(row, "exam_code", r.examCode);
            t.set(row, "course_name", c);
            t.set(row, "exam_score", leftOut.contains(r.studCode) ? QVariant(0.0) : r.examScore);
        }
        stats::standardBlock(t, t.rowsWhere("course_name", c), "exam_score");
    }
    // Sort keys made once: class, student and course ascending; by course, the course descending first.
    QList<QStringList> keys;
    for (int r = 0; r < t.rowCount(); ++r)
        keys << QStringList{t.text(r, "class_code"), t.text(r, "stud_code"), t.text(r, "course_name")};
    QList<int> order = t.allRows();
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (byCourse && keys[a][2] != keys[b][2])
            return keys[a][2] > keys[b][2];
        return keys[a] < keys[b];
    });
    t.reorder(order);
    return t;
}

} // namespace scores
