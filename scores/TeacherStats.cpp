/*
 * Builds two score tables: per-teacher figures for the classes each teacher holds in a course, and
 * per-student standard scores within each chosen course. courseTeachers groups the
 * ac_course_teacher rows into one entry per course and teacher, which teacherStats takes as input.
 * teacherStats reads the absentees once, sums each class and course in one ClassCourseScores pass,
 * merges the sums of each teacher's classes, then writes rows and standard scores per course.
 * studentStandardScores reads one row per student and course, scores each course's rows, and
 * orders them through precomputed text ranks.
 */
#include "TeacherStats.h"
#include "BestScores.h"
#include "StatMath.h"
#include "frame/Database.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <tuple>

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
            // Rows come ordered by teacher, so a new entry starts only when the course or teacher
            // changes, and each teacher appears once per course with his classes in id order.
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
    QSet<QString> absentees;
    {
        // Every absent student goes into absentees, but only those passing scores.counted() go
        // into absentOfClass, the ones later taken off a teacher's participant count.
        const BoundSql sql = "SELECT DISTINCT COALESCE(a.class_code, ''), COALESCE(a.stud_code, ''), CASE WHEN "
                             + scores.counted() + " THEN 1 ELSE 0 END FROM ac_current_score a WHERE "
                             + scores.inScope() + " AND " + isMarkedT("a.bool_absence");
        QSqlQuery q = sql.exec(scores.db());
        while (q.next()) {
            absentees.insert(q.value(1).toString());
            if (q.value(2).toInt() == 1)
                absentOfClass[q.value(0).toString()] << q.value(1).toString();
        }
    }
    // One pass over the course rows, summed up per class and course; each
    // teacher's figures are those of his classes together.
    // A class listed twice for a teacher and course is still one class of his.
    QStringList courses;
    QSet<QString> allClasses;
    QList<QStringList> classesOf;
    // Courses are kept in first-seen order; each teacher's class list is deduplicated so a class
    // listed twice is summed once.
    for (const CourseTeacher &ct : teachers) {
        if (!courses.contains(ct.course))
            courses << ct.course;
        QStringList own = ct.classCodes;
        own.removeDuplicates();
        for (const QString &k : own)
            allClasses.insert(k);
        classesOf << own;
    }
    const ClassCourseScores sums(scores, courses, BoundSql::listOr(QStringList(absentees.cbegin(), absentees.cend()),
                                                                  scores.absentAnywhere()),
                                 true, run.fullScores, run.lines);
    struct Figures {
        bool hasRows = false;
        int participants = 0;
        ScoreSums scores;
        LineCounts lines;
        BestScores best;
    };
    QList<Figures> figures(teachers.size());
    QList<int> unsure;
    for (int i = 0; i < teachers.size(); ++i) {
        Figures &f = figures[i];
        QSet<QString> absent;
        // hasRows records whether any of the teacher's classes has sums for his course; classes
        // without rows still contribute their absentees.
        for (const QString &k : classesOf[i]) {
            const auto byCourse = sums.byClass().constFind(k);
            if (byCourse != sums.byClass().cend())
                if (const auto c = byCourse->constFind(teachers[i].course); c != byCourse->cend()) {
                    f.hasRows = true;
                    f.scores.add(c->scores);
                    f.lines += c->lines;
                }
            for (const QString &s : absentOfClass.value(k))
                absent.insert(s);
        }
        // Participants are the summed scores less the counted absentees of his classes: 90 scores
        // with 3 absent gives 87.
        f.participants = f.scores.count - int(absent.size());
        // When the sums cannot settle the best scores for this count, the teacher is put aside and
        // settled from the scores themselves below.
        if (const std::optional<BestScores> b = f.scores.best(f.participants, 0))
            f.best = *b;
        else
            unsure << i;
    }
    // The descending scores are fetched once for the union of the unsure teachers' classes, keyed
    // "class|course", then each teacher's lists are merged and sorted descending before bestOf
    // takes his participants.
    if (!unsure.isEmpty()) {
        QStringList classCodes;
        for (int i : unsure)
            classCodes += classesOf[i];
        classCodes.removeDuplicates();
        const QHash<QString, QList<double>> scoresOf = sums.descending(classCodes);
        for (int i : unsure) {
            QList<double> all;
            for (const QString &k : classesOf[i])
                all += scoresOf.value(k + '|' + teachers[i].course);
            std::sort(all.begin(), all.end(), std::greater<double>());
            figures[i].best = bestOf(all, figures[i].participants);
        }
    }
    const QHash<QString, int> should = scores.shouldSit(QStringList(allClasses.cbegin(), allClasses.cend()));

    for (int i = 0; i < teachers.size(); ++i) {
        const CourseTeacher &ct = teachers[i];
        const QStringList &l = classesOf[i];
        QString numbers;
        int shouldSit = 0;
        for (const QString &code : l) {
            // The class number is cut out of each code and joined: "20230105" with gradeEnd 4 and
            // classLen 2 gives "01", so classes 01 and 05 read "0105".
            numbers += code.mid(run.gradeEnd, run.classLen);
            shouldSit += should.value(code);
        }
        // A teacher without course rows has no scores or passes: both rates "0", no row.
        const Figures &f = figures[i];
        // Zero participants when the teacher has no classes or no rows, which makes both rates "0"
        // and skips the row below.
        const int p = l.isEmpty() || !f.hasRows ? 0 : f.participants;
        const QString listed = stats::listedFullScore(run.fullScores, ct.course);
        const QString pre1 = stats::rateText(f.lines.passed(listed, f.best.top), p),
                      pre2 = stats::rateText(f.lines.excellent(listed, f.best.top), p);
        if (pre1 == QLatin1String("0") && pre2 == QLatin1String("0"))
            continue;
        const int row = t.addRow();
        t.set(row, "course_name", ct.course);
        t.set(row, "charge_teacher", ct.teacher);
        t.set(row, "class_list", numbers);
        t.set(row, "should_prsnum", l.isEmpty() ? 0 : shouldSit);
        t.set(row, "fact_prsnum", p);
        // The average is over the scores the best-score selection took; zero taken gives 0 instead
        // of a division by zero.
        t.set(row, "avg_score", f.best.taken == 0 ? 0.0 : f.best.total / f.best.taken);
        t.set(row, "pre_1", pre1.toDouble());
        t.set(row, "pre_2", pre2.toDouble());
    }
    // Standard scores compare each teacher only with the other rows of his course.
    for (const QString &c : courses)
        stats::standardBlock(t, t.rowsWhere("course_name", c), "avg_score");
    QList<int> order = t.allRows();
    // The stable sort orders courses descending and keeps each course's teachers in their input
    // order.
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
        // A server tells the number of rows at once; SQLite does not (-1).
        if (q.size() > 0)
            t.reserveRows(q.size());
        while (q.next()) {
            const int row = t.addRow();
            const QString classCode = q.value(0).toString();
            // Columns are set by index in the order added above: query columns 1 to 4 (student
            // code, name, exam code, course) land in columns 2 to 5, the score in 6.
            t.set(row, 0, classCode);
            t.set(row, 1, classes.className(classCode));
            for (int c = 1; c <= 4; ++c)
                t.set(row, c + 1, q.value(c).toString());
            // A NULL score stays empty instead of being read as 0.
            t.set(row, 6, q.value(5).isNull() ? QVariant() : QVariant(scoreOf(q.value(5))));
        }
    }
    // Courses in the order chosen, and within a course the rows as read, before the sort.
    const int courseAt = t.requireColumn("course_name");
    // Each course is scored over its own rows, in the chosen order; a chosen course with no rows
    // gets an empty list.
    QHash<QString, QList<int>> rowsOfCourse;
    for (int r = 0; r < t.rowCount(); ++r)
        rowsOfCourse[t.value(r, courseAt).toString()] << r;
    for (const QString &c : courses)
        stats::standardBlock(t, rowsOfCourse.value(c), "exam_score");
    // Class, student and course ascending; by course, the course descending first.
    const int classAt = t.requireColumn("class_code"), studAt = t.requireColumn("stud_code");
    QStringList classTexts, studTexts, courseTexts;
    classTexts.reserve(t.rowCount());
    studTexts.reserve(t.rowCount());
    courseTexts.reserve(t.rowCount());
    for (int r = 0; r < t.rowCount(); ++r) {
        classTexts << t.value(r, classAt).toString();
        studTexts << t.value(r, studAt).toString();
        courseTexts << t.value(r, courseAt).toString();
    }
    // The comparator compares the rank numbers stats::textRanks gives each row instead of the
    // texts themselves.
    const QList<int> classRank = stats::textRanks(classTexts), studRank = stats::textRanks(studTexts),
                     courseRank = stats::textRanks(courseTexts);
    QList<int> order = t.allRows();
    // With byCourse the higher course rank comes first, then class, student and course ascending;
    // the stable sort keeps rows that tie in read order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (byCourse && courseRank[a] != courseRank[b])
            return courseRank[a] > courseRank[b];
        return std::tie(classRank[a], studRank[a], courseRank[a]) < std::tie(classRank[b], studRank[b], courseRank[b]);
    });
    t.reorder(order);
    return t;
}

} // namespace scores
