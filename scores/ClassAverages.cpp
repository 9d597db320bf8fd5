/*
 * Builds the per-class averages table and its one-row-per-course transpose. classAverages first
 * counts each class's participants and its N. ClassCourseScores then sums scratch scores and pass
 * lines per class and course in one pass. The best N comes from those sums, and falls back to the
 * sorted scores only for classes where the sums cannot decide. Rows, totals, a standard block and
 * places are filled last. classesAcross copies a finished class table by column name into one row
 * per course, with a group of columns per class. presetFullScores proposes each course's full
 * score from its highest stored score.
 */
#include "ClassAverages.h"
#include "BestScores.h"
#include "StatMath.h"
#include "frame/Database.h"

#include <QSqlQuery>

#include <QHash>
#include <QMap>
#include <algorithm>

namespace scores {

namespace {

// Column layout of the class table: fixed class columns, seven per course in course order, then
// the mean-rate columns and all_score. classesAcross reads these names back, so renaming one here
// breaks the copy there.
StatTable classTable(const QStringList &courses)
{
    StatTable t;
    t.addText("class_code");
    t.addText("class_name");
    t.addText("charge_teacher");
    t.addInt("prsnum");
    t.addInt("top_prsnum");
    t.addNum("all_avg_score");
    t.addInt("place");
    t.addNum("max_score");
    t.addNum("min_score");
    t.addNum("stand_dis");
    t.addNum("stand_score");
    t.addNum("pre_3", 2, 0);
    for (const QString &c : courses) {
        t.addNum(c);
        t.addText(c + "教师");
        t.addInt(c + "avgplace");
        t.addNum(c + "pre_1");
        t.addInt(c + "pre_1place");
        t.addNum(c + "pre_2");
        t.addInt(c + "pre_2place");
    }
    t.addNum("course_pre1");
    t.addNum("course_pre1place");
    t.addNum("course_pre2");
    t.addNum("course_pre2place");
    t.addNum("all_score");
    return t;
}

} // namespace

// Groups by course, so each entry is built from the course's highest exam_score. Empty and NULL
// course names are left out, and the list comes sorted by course name.
QStringList presetFullScores(const QSqlDatabase &db, qint64 examId)
{
    QStringList out;
    QSqlQuery q = frame::exec(db,
                              "SELECT course_name, max(exam_score) FROM ac_current_score WHERE exam_id = ? "
                              "AND course_name IS NOT NULL AND course_name <> '' GROUP BY course_name "
                              "ORDER BY course_name",
                              {examId});
    while (q.next())
        out << stats::fullScoreEntry(q.value(0).toString(), scoreOf(q.value(1)));
    return out;
}

StatTable classAverages(const ExamScores &scores, const ClassAverageRun &run, const ClassDirectory &classes)
{
    // Duplicates go here so each course gets one set of columns and counts once in the divisions
    // by the course count below.
    const QStringList courses = stats::distinctCourses(run.courses);
    StatTable t = classTable(courses);
    // Three passes over the scope's course rows: the students left out (absent
    // from a course), each class's participants, and per class and chosen
    // course the sums of the scratch scores (0 for a student left out) the
    // best N are found from and the pass and excellent counts against every
    // full score the class may be counted by.
    struct CourseFigures {
        LineCounts counts;
        BestScores best;
    };
    struct ClassFigures {
        int participants = 0, n = 0;
        QHash<QString, CourseFigures> courses;
    };
    QMap<QString, ClassFigures> figures; // by class code
    {
        // Participants are the distinct counted students minus those counted and marked absent in
        // any row. For example, 42 counted codes of which 2 are marked absent somewhere gives 40.
        // NULL class and student codes are merged under ''.
        const BoundSql sql = "SELECT COALESCE(a.class_code, ''), count(DISTINCT CASE WHEN " + scores.counted()
                             + " THEN COALESCE(a.stud_code, '') END) - count(DISTINCT CASE WHEN "
                             + isMarkedT("a.bool_absence") + " AND " + scores.counted()
                             + " THEN COALESCE(a.stud_code, '') END) FROM ac_current_score a WHERE "
                             + scores.inScope() + " AND a.course_name <> '' GROUP BY COALESCE(a.class_code, '')";
        QSqlQuery q = sql.exec(scores.db());
        while (q.next()) {
            ClassFigures &f = figures[q.value(0).toString()];
            f.participants = q.value(1).toInt();
            // N is the typed top count capped at the participants, and 0 or less means all of
            // them. For example, topCount 30 with 28 participants gives n = 28.
            f.n = run.topCount > 0 ? std::min(run.topCount, f.participants) : f.participants;
        }
    }
    // Students left out: absent from a course, or (markedOnly) not marked in the grade.
    const ClassCourseScores sums(scores, courses,
                                 "SELECT COALESCE(b.stud_code, '') FROM ac_current_score b WHERE " + scores.inScope("b")
                                     + " AND b.course_name <> '' AND " + isMarkedT("b.bool_absence"),
                                 false, run.fullScores, run.lines);
    // Classes where the sums could not give the best N for some course. Each class is listed once,
    // and all its courses are then redone from the scores themselves.
    QStringList unsure;
    for (auto it = sums.byClass().cbegin(); it != sums.byClass().cend(); ++it) {
        ClassFigures &f = figures[it.key()];
        for (auto c = it->cbegin(); c != it->cend(); ++c) {
            CourseFigures &cf = f.courses[c.key()];
            cf.counts = c->lines;
            // leftOut 0 matches the scratch score a left-out student gets in these sums.
            const std::optional<BestScores> best = c->scores.best(f.n, 0);
            if (best)
                cf.best = *best;
            else if (!unsure.contains(it.key()))
                unsure << it.key();
        }
    }
    // The best N of these classes from the scores themselves.
    const QHash<QString, QList<double>> scoresOf = sums.descending(unsure);
    // Every course of an unsure class is recomputed, including courses the sums had settled, from
    // the lists keyed "class|course".
    for (const QString &k : unsure) {
        ClassFigures &f = figures[k];
        for (auto c = f.courses.begin(); c != f.courses.end(); ++c)
            c->best = bestOf(scoresOf.value(k + '|' + c.key()), f.n);
    }
    const QStringList classCodes = figures.keys();
    // prsnum shows shouldSit's count, while the rates below divide by the participants.
    const QHash<QString, int> should = scores.shouldSit(classCodes);

    for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
        const QString &k = it.key();
        const ClassFigures &f = it.value();
        const int row = t.addRow();
        t.set(row, "class_code", k);
        t.set(row, "charge_teacher", classes.chargeTeacher(k));
        t.set(row, "prsnum", should.value(k));
        t.set(row, "top_prsnum", f.n);
        for (const QString &c : courses) {
            const CourseFigures cf = f.courses.value(c);
            // The best-N total is divided by n; a class with n 0 gets 0 instead of a division by
            // zero.
            t.set(row, c, f.n != 0 ? cf.best.total / f.n : 0.0);
            t.set(row, c + "教师", classes.courseTeacher(k, c));
            const QString listed = stats::listedFullScore(run.fullScores, c);
            // Which count is read depends on the course's listed full score, or else on the
            // class's best score in that course. It is then divided by all participants, not by n.
            t.set(row, c + "pre_1", stats::rateText(cf.counts.passed(listed, cf.best.top), f.participants).toDouble());
            t.set(row, c + "pre_2",
                  stats::rateText(cf.counts.excellent(listed, cf.best.top), f.participants).toDouble());
        }
    }

    // Sums the column c + suffix over the chosen courses for one row.
    auto sumOf = [&](int row, const QString &suffix) {
        double s = 0;
        for (const QString &c : courses)
            s += t.number(row, c + suffix);
        return s;
    };
    for (int row = 0; row < t.rowCount(); ++row) {
        // all_score must be in every row before standardBlock reads it on the next step.
        t.set(row, "all_score", sumOf(row, ""));
        t.set(row, "class_name", classes.className(t.text(row, "class_code")));
    }
    // Reads all_score of every row, so it follows the loop above.
    stats::standardBlock(t, t.allRows(), "all_score");
    const int n = int(courses.size());
    for (int row = 0; row < t.rowCount(); ++row) {
        // Mean over courses: for example, course averages 80, 90 and 70 give all_avg_score 80.
        t.set(row, "all_avg_score", sumOf(row, "") / n);
        t.set(row, "course_pre1", sumOf(row, "pre_1") / n);
        t.set(row, "course_pre2", sumOf(row, "pre_2") / n);
    }
    const QList<int> all = t.allRows();
    // Ranks compare values across all rows, so they come after both filling loops.
    stats::rankInto(t, all, "all_score", "place");
    stats::rankInto(t, all, "course_pre1", "course_pre1place");
    stats::rankInto(t, all, "course_pre2", "course_pre2place");
    for (const QString &c : courses) {
        stats::rankInto(t, all, c, c + "avgplace");
        stats::rankInto(t, all, c + "pre_1", c + "pre_1place");
        stats::rankInto(t, all, c + "pre_2", c + "pre_2place");
    }
    return t;
}

// Transposes a finished classAverages table. Each distinct course becomes one row, and each class,
// in the table's row order, gets a group of columns named column + class code.
StatTable classesAcross(const StatTable &byClass, const QStringList &chosen)
{
    const QStringList courses = stats::distinctCourses(chosen);
    QStringList classes;
    for (int r = 0; r < byClass.rowCount(); ++r)
        classes << byClass.text(r, "class_code");

    // Per class: the column of the across table and the column of the class table it copies
    // (an empty source: the per-course column, c + suffix).
    struct Copy {
        QString name;
        StatTable::Kind kind;
        QString from;
        QString suffix;
    };
    // Entries with a suffix copy the course's own column (course + suffix). Entries with a source
    // repeat the class's whole-class figure in every course row.
    const QList<Copy> copies = {
        {"course_score", StatTable::Num, {}, ""},
        {"course_teacher", StatTable::Text, {}, "教师"},
        {"course_avgplace", StatTable::Int, {}, "avgplace"},
        {"course_pre_1", StatTable::Num, {}, "pre_1"},
        {"course_pre_1place", StatTable::Int, {}, "pre_1place"},
        {"course_pre_2", StatTable::Num, {}, "pre_2"},
        {"course_pre_2place", StatTable::Int, {}, "pre_2place"},
        {"class_code", StatTable::Text, "class_code", {}},
        {"class_name", StatTable::Text, "class_name", {}},
        {"charge_teacher", StatTable::Text, "charge_teacher", {}},
        {"prsnum", StatTable::Int, "prsnum", {}},
        {"top_prsnum", StatTable::Int, "top_prsnum", {}},
        {"all_avg_score", StatTable::Num, "all_avg_score", {}},
        {"place", StatTable::Int, "place", {}},
        {"max_score", StatTable::Num, "max_score", {}},
        {"min_score", StatTable::Num, "min_score", {}},
        {"stand_dis", StatTable::Num, "stand_dis", {}},
        {"stand_score", StatTable::Num, "stand_score", {}},
        {"pre_3", StatTable::Num, "pre_3", {}},
        {"course_pre1", StatTable::Num, "course_pre1", {}},
        {"course_pre1place", StatTable::Num, "course_pre1place", {}},
        {"course_pre2", StatTable::Num, "course_pre2", {}},
        {"course_pre2place", StatTable::Num, "course_pre2place", {}},
        {"all_score", StatTable::Num, "all_score", {}},
    };

    StatTable t;
    t.addText("course_name");
    for (const QString &k : classes)
        for (const Copy &c : copies) {
            if (c.kind == StatTable::Text)
                t.addText(c.name + k);
            else if (c.kind == StatTable::Int)
                t.addInt(c.name + k);
            else
                t.addNum(c.name + k, 2, c.name == QLatin1String("pre_3") ? QVariant(0) : QVariant());
        }
    t.addNum("course_avg_score");
    t.addNum("course_avg_pre1");
    t.addNum("course_avg_pre2");

    for (const QString &course : courses) {
        const int row = t.addRow();
        t.set(row, "course_name", course);
        double score = 0, pre1 = 0, pre2 = 0;
        for (int r = 0; r < byClass.rowCount(); ++r) {
            // classes was built from the same rows in the same order, so classes[r] is row r's
            // code.
            const QString &k = classes[r];
            for (const Copy &c : copies)
                t.set(row, c.name + k, byClass.value(r, c.from.isEmpty() ? course + c.suffix : c.from));
            score += t.number(row, "course_score" + k);
            pre1 += t.number(row, "course_pre_1" + k);
            pre2 += t.number(row, "course_pre_2" + k);
        }
        // With no classes the course averages stay unset rather than dividing by zero. For
        // example, course_score 80 and 90 over two classes gives 85.
        if (!classes.isEmpty()) {
            t.set(row, "course_avg_score", score / classes.size());
            t.set(row, "course_avg_pre1", pre1 / classes.size());
            t.set(row, "course_avg_pre2", pre2 / classes.size());
        }
    }
    return t;
}

} // namespace scores
