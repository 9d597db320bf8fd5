#include "ClassAverages.h"
#include "StatMath.h"
#include "frame/Database.h"

#include <QSqlQuery>

#include <QHash>
#include <algorithm>

namespace scores {

namespace {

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
    const QStringList courses = stats::distinctCourses(run.courses);
    StatTable t = classTable(courses);
    const bool marked = scores.scope().markedOnly;

    // The run looks at course rows only.
    QList<ScoreRow> rows;
    for (const ScoreRow &r : scores.rows())
        if (r.isCourseRow())
            rows << r;
    QSet<QString> leftOut;
    for (const ScoreRow &r : rows)
        if (r.absent || (marked && !scores.markedInGrade(r.studCode)))
            leftOut.insert(r.studCode);
    auto scratch = [&](const ScoreRow &r) -> QVariant {
        return leftOut.contains(r.studCode) ? QVariant(0.0) : r.examScore;
    };

    QHash<QString, QList<ScoreRow>> rowsOfClass;
    for (const ScoreRow &r : rows)
        rowsOfClass[r.classCode] << r;

    for (const QString &k : scores.classesWithCourse()) {
        const QList<ScoreRow> &classRows = rowsOfClass[k];
        QSet<QString> sat, absent;
        for (const ScoreRow &r : classRows) {
            if (marked && !scores.markedInClass(r.studCode, k))
                continue;
            sat.insert(r.studCode);
            if (r.absent)
                absent.insert(r.studCode);
        }
        const int participants = int(sat.size() - absent.size());
        int n = run.topCount > 0 ? run.topCount : participants;
        n = std::min(n, participants);

        const int row = t.addRow();
        t.set(row, "class_code", k);
        t.set(row, "charge_teacher", classes.chargeTeacher(k));
        t.set(row, "prsnum", scores.shouldSit({k}));
        t.set(row, "top_prsnum", n);
        for (const QString &c : courses) {
            QList<double> best;
            for (const ScoreRow &r : classRows)
                if (r.course == c && (!marked || scores.markedInClass(r.studCode, k)))
                    best << scoreOf(scratch(r));
            std::sort(best.begin(), best.end(), std::greater<double>());
            best = best.mid(0, std::max(n, 0));
            double sum = 0;
            for (double v : best)
                sum += v;
            const double top = best.isEmpty() ? 0.0 : best.first();
            t.set(row, c, n != 0 ? sum / n : 0.0);
            t.set(row, c + "教师", classes.courseTeacher(k, c));

            const QString listed = stats::listedFullScore(run.fullScores, c);
            const double full = listed.isEmpty() ? stats::fullScoreByBest(top) : listed.trimmed().toDouble();
            int passed = 0, excellent = 0;
            for (const ScoreRow &r : classRows) {
                if (r.course != c)
                    continue;
                const QVariant s = scratch(r);
                if (s.isNull())
                    continue;
                passed += stats::reachesLine(s.toDouble(), run.lines.pass, full);
                excellent += stats::reachesLine(s.toDouble(), run.lines.excellent, full);
            }
            t.set(row, c + "pre_1", stats::rateText(passed, participants).toDouble());
            t.set(row, c + "pre_2", stats::rateText(excellent, participants).toDouble());
        }
    }

    auto sumOf = [&](int row, const QString &suffix) {
        double s = 0;
        for (const QString &c : courses)
            s += t.number(row, c + suffix);
        return s;
    };
    for (int row = 0; row < t.rowCount(); ++row) {
        t.set(row, "all_score", sumOf(row, ""));
        t.set(row, "class_name", classes.className(t.text(row, "class_code")));
    }
    stats::standardBlock(t, t.allRows(), "all_score");
    const int n = int(courses.size());
    for (int row = 0; row < t.rowCount(); ++row) {
        t.set(row, "all_avg_score", sumOf(row, "") / n);
        t.set(row, "course_pre1", sumOf(row, "pre_1") / n);
        t.set(row, "course_pre2", sumOf(row, "pre_2") / n);
    }
    const QList<int> all = t.allRows();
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
            const QString &k = classes[r];
            for (const Copy &c : copies)
                t.set(row, c.name + k, byClass.value(r, c.from.isEmpty() ? course + c.suffix : c.from));
            score += t.number(row, "course_score" + k);
            pre1 += t.number(row, "course_pre_1" + k);
            pre2 += t.number(row, "course_pre_2" + k);
        }
        if (!classes.isEmpty()) {
            t.set(row, "course_avg_score", score / classes.size());
            t.set(row, "course_avg_pre1", pre1 / classes.size());
            t.set(row, "course_avg_pre2", pre2 / classes.size());
        }
    }
    return t;
}

} // namespace scores
