#include "TeacherStats.h"
#include "BestScores.h"
#include "StatMath.h"
#include "frame/Database.h"

#include <QHash>
#include <QSet>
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

    // The students absent from any of their rows, read once: they are left out
    // (scratch score 0), and each teacher's absent are those of his classes.
    QHash<QString, QStringList> absentOfClass; // counted students only
    {
        const BoundSql sql = "SELECT DISTINCT COALESCE(a.class_code, ''), COALESCE(a.stud_code, '') FROM "
                             "ac_current_score a WHERE " + scores.inScope() + " AND " + isMarkedT("a.bool_absence")
                             + " AND " + scores.counted();
        QSqlQuery q = sql.exec(scores.db());
        while (q.next())
            absentOfClass[q.value(0).toString()] << q.value(1).toString();
    }
    // One pass over the course rows of each teacher's classes: the participants'
    // sums the best are found from, and the pass and excellent counts against
    // every full score the teacher may be counted by.
    BoundSql pairs;
    for (int i = 0; i < teachers.size(); ++i) {
        QStringList seen;
        for (const QString &k : teachers[i].classCodes) {
            if (seen.contains(k))
                continue;
            seen << k;
            pairs += (pairs.text().isEmpty() ? "" : ", ") + BoundSql("(CAST(") + BoundSql::value(i) + " AS INTEGER), "
                     + BoundSql::value(teachers[i].course) + ", " + BoundSql::value(k) + ")";
        }
    }
    QStringList courses, allClasses;
    for (const CourseTeacher &ct : teachers) {
        if (!courses.contains(ct.course))
            courses << ct.course;
        for (const QString &k : ct.classCodes)
            if (!allClasses.contains(k))
                allClasses << k;
    }
    struct Figures {
        int sat = 0;
        ScoreSums sums;
        LineCounts counts;
    };
    QHash<int, Figures> figures;
    const BoundSql rows =
        "SELECT tc.i AS i, CASE WHEN " + scores.counted() + " THEN 1 ELSE 0 END AS counted, CASE WHEN "
        "COALESCE(a.stud_code, '') IN (" + scores.absentAnywhere() + ") OR " + scores.unmarked()
        + " THEN 0 ELSE COALESCE(a.exam_score, 0) END AS v, tc.c AS c FROM tc JOIN ac_current_score a "
          "ON a.class_code = tc.k AND a.course_name = tc.c WHERE " + scores.inScope();
    const BoundSql teacherClasses = "WITH tc(i, c, k) AS (VALUES " + pairs + ") ";
    if (!pairs.text().isEmpty()) {
        const BoundSql sql = teacherClasses + "SELECT i, SUM(counted), " + ScoreSums::columns("v", "counted", 0)
                             + LineCounts::columns("v", "c", courses, run.fullScores, run.lines) + " FROM ("
                             + eachRowOnce(rows) + ") x GROUP BY i";
        QSqlQuery q = sql.exec(scores.db());
        while (q.next()) {
            Figures f;
            f.sat = q.value(1).toInt();
            f.sums = ScoreSums::read(q, 2);
            f.counts = LineCounts::read(q, 8);
            figures.insert(q.value(0).toInt(), f);
        }
    }
    // Participants and the best of them, per teacher with course rows.
    QHash<int, int> participants;
    QHash<int, BestScores> best;
    QList<int> unsure;
    for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
        QSet<QString> absent;
        for (const QString &k : teachers[it.key()].classCodes)
            for (const QString &s : absentOfClass.value(k))
                absent.insert(s);
        const int p = it->sat - int(absent.size());
        participants.insert(it.key(), p);
        if (const std::optional<BestScores> b = it->sums.best(p, 0))
            best.insert(it.key(), *b);
        else
            unsure << it.key();
    }
    if (!unsure.isEmpty()) {
        QStringList keys;
        for (int i : unsure)
            keys << QString::number(i);
        const QHash<QString, QList<double>> scoresOf = scoresByGroup(
            scores.db(), teacherClasses + "SELECT CAST(i AS VARCHAR(10)), v FROM (" + eachRowOnce(rows)
                             + ") x WHERE counted = 1 AND CAST(i AS VARCHAR(10)) IN (" + BoundSql::list(keys)
                             + ") ORDER BY i, v DESC");
        for (int i : unsure)
            best.insert(i, bestOf(scoresOf.value(QString::number(i)), participants.value(i)));
    }
    const QHash<QString, int> should = scores.shouldSit(allClasses);

    for (int i = 0; i < teachers.size(); ++i) {
        const CourseTeacher &ct = teachers[i];
        const QStringList &l = ct.classCodes;
        QString numbers;
        int shouldSit = 0;
        for (const QString &code : l) {
            numbers += code.mid(run.gradeEnd, run.classLen);
            shouldSit += should.value(code);
        }
        // A teacher without course rows has no scores or passes: both rates "0", no row.
        const Figures f = figures.value(i);
        const BestScores b = best.value(i);
        const int p = l.isEmpty() ? 0 : participants.value(i);
        const QString listed = stats::listedFullScore(run.fullScores, ct.course);
        const QString pre1 = stats::rateText(f.counts.passed(listed, b.top), p),
                      pre2 = stats::rateText(f.counts.excellent(listed, b.top), p);
        if (pre1 == QLatin1String("0") && pre2 == QLatin1String("0"))
            continue;
        const int row = t.addRow();
        t.set(row, "course_name", ct.course);
        t.set(row, "charge_teacher", ct.teacher);
        t.set(row, "class_list", numbers);
        t.set(row, "should_prsnum", l.isEmpty() ? 0 : shouldSit);
        t.set(row, "fact_prsnum", p);
        t.set(row, "avg_score", b.taken == 0 ? 0.0 : b.total / b.taken);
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

    if (!courses.isEmpty()) {
        // Students left out score 0; with markedOnly only marked students are listed.
        BoundSql sql = "SELECT a.class_code, a.stud_code, a.stud_name, a.exam_code, a.course_name, CASE WHEN "
                       "COALESCE(a.stud_code, '') IN (" + scores.absentAnywhere() + ") OR " + scores.unmarked()
                       + " THEN 0 ELSE a.exam_score END FROM ac_current_score a WHERE " + scores.inScope()
                       + " AND a.course_name IN (" + BoundSql::list(courses) + ")";
        if (scores.scope().markedOnly)
            sql += " AND " + scores.markedAnywhere();
        QSqlQuery q = sql.exec(scores.db());
        while (q.next()) {
            const int row = t.addRow();
            const QString classCode = q.value(0).toString();
            t.set(row, 0, classCode);
            t.set(row, 1, classes.className(classCode));
            for (int c = 1; c <= 4; ++c)
                t.set(row, c + 1, q.value(c).toString());
            t.set(row, 6, q.value(5).isNull() ? QVariant() : QVariant(scoreOf(q.value(5))));
        }
    }
    // Courses in the order chosen, and within a course the rows as read, before the sort.
    const int courseAt = t.requireColumn("course_name");
    QHash<QString, QList<int>> rowsOfCourse;
    for (int r = 0; r < t.rowCount(); ++r)
        rowsOfCourse[t.value(r, courseAt).toString()] << r;
    for (const QString &c : courses)
        stats::standardBlock(t, rowsOfCourse.value(c), "exam_score");
    // Class, student and course ascending; by course, the course descending first.
    const int classAt = t.requireColumn("class_code"), studAt = t.requireColumn("stud_code");
    QList<int> order = t.allRows();
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QString &ca = t.value(a, courseAt).toString(), &cb = t.value(b, courseAt).toString();
        if (byCourse && ca != cb)
            return ca > cb;
        for (int column : {classAt, studAt}) {
            const int d = t.value(a, column).toString().compare(t.value(b, column).toString());
            if (d != 0)
                return d < 0;
        }
        return ca < cb;
    });
    t.reorder(order);
    return t;
}

} // namespace scores
