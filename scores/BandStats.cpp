#include "BandStats.h"
#include "StatMath.h"
#include "StudentRanking.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace scores {

StatTable scoreBands(const ExamScores &scores, const ScoreBandRun &run, const ClassDirectory &classes)
{
    StatTable t;
    t.addText("class_code");
    t.addText("class_name");
    t.addText("charge_teacher");
    t.addInt("should_prsnum");
    t.addInt("fact_prsnum");
    t.addNum("avg_score");
    t.addNum("max_score");
    t.addNum("min_score");
    t.addNum("pre_1", 2, 0);
    t.addNum("pre_2", 2, 0);
    t.addInt("pre_1num", 0);
    t.addInt("pre_2num", 0);
    t.addNum("stand_dis");
    t.addNum("stand_score");
    t.addNum("pre_3", 2, 0);
    t.addNum("all_avg_score");
    QList<Band> bands;
    for (const Band &b : run.bands)
        if (!t.hasColumn(b.column())) {
            t.addNum(b.column(), 2, 0);
            bands << b;
        }
    t.addInt("full_score_prsnum", 0);

    const bool marked = scores.scope().markedOnly;
    const QString absentCourse = run.absentAnyCourse ? QString() : run.course;
    const QSet<QString> leftOut = scores.leftOut(absentCourse);
    auto scratch = [&](const ScoreRow &r) { return leftOut.contains(r.studCode) ? -1.0 : scoreOf(r.examScore); };
    const qint64 fullCents = std::llround(run.fullScore * 100);

    for (const QString &k : scores.classesWithCourse(run.course)) {
        QSet<QString> sat, absent;
        QList<double> temps;
        for (const ScoreRow &r : scores.rows()) {
            if (r.classCode != k)
                continue;
            const bool counted = !marked || scores.markedInClass(r.studCode, k);
            if (r.absent && counted && (absentCourse.isEmpty() || r.course == run.course))
                absent.insert(r.studCode);
            if (r.course == run.course && counted) {
                sat.insert(r.studCode);
                temps << scratch(r);
            }
        }
        const int participants = int(sat.size() - absent.size());
        std::sort(temps.begin(), temps.end(), std::greater<double>());
        const QList<double> best = temps.mid(0, std::max(participants, 0));
        double sum = 0;
        for (double v : best)
            sum += v;

        int full = 0, passed = 0, excellent = 0;
        QList<int> inBand(bands.size(), 0);
        for (const ScoreRow &r : scores.rows()) {
            if (r.classCode != k || r.course != run.course)
                continue;
            const double s = scratch(r);
            full += std::llround(s * 100) == fullCents;
            passed += stats::reachesLine(s, run.lines.pass, run.fullScore);
            excellent += stats::reachesLine(s, run.lines.excellent, run.fullScore);
            for (int i = 0; i < bands.size(); ++i)
                inBand[i] += inScoreBand(bands[i], s);
        }
        if (participants == 0)
            passed = excellent = 0;

        const int row = t.addRow();
        t.set(row, "class_code", k);
        t.set(row, "charge_teacher", classes.courseTeacher(k, run.course));
        t.set(row, "should_prsnum", scores.shouldSit({k}));
        t.set(row, "fact_prsnum", participants);
        t.set(row, "avg_score", best.isEmpty() ? 0.0 : sum / best.size());
        t.set(row, "max_score", best.isEmpty() ? 0.0 : best.first());
        t.set(row, "min_score", best.isEmpty() ? 0.0 : best.last());
        t.set(row, "full_score_prsnum", full);
        t.set(row, "pre_1", stats::rateText(passed, participants).toDouble());
        t.set(row, "pre_1num", passed);
        t.set(row, "pre_2", stats::rateText(excellent, participants).toDouble());
        t.set(row, "pre_2num", excellent);
        for (int i = 0; i < bands.size(); ++i)
            t.set(row, bands[i].column(), inBand[i]);
        t.set(row, "class_name", classes.className(k));
    }
    stats::standardBlock(t, t.allRows(), "avg_score");
    return t;
}

PlaceBandResult placeBands(const ExamScores &scores, const QStringList &chosen, const QStringList &bandTexts,
                           const ClassDirectory &classes)
{
    const QStringList courses = stats::distinctCourses(chosen);
    PlaceBandResult out;
    StatTable &t = out.students;
    t.addText("class_code");
    t.addText("class_name");
    t.addText("stud_name");
    t.addText("stud_code");
    t.addText("exam_code");
    t.addInt("class_place");
    t.addInt("grade_place");
    for (const QString &c : courses)
        t.addNum(c);
    t.addNum("all_score");

    const QSet<QString> leftOut = scores.leftOut();
    QSet<QStringList> seen;
    QHash<QString, QList<int>> rowsOfStudent;
    for (const ScoreRow &r : scores.rows()) {
        const QStringList key{r.classCode, r.studName, r.studCode, r.examCode};
        if (leftOut.contains(r.studCode) || seen.contains(key))
            continue;
        seen.insert(key);
        const int row = t.addRow();
        t.set(row, "class_code", r.classCode);
        t.set(row, "stud_name", r.studName);
        t.set(row, "stud_code", r.studCode);
        t.set(row, "exam_code", r.examCode);
        rowsOfStudent[r.studCode] << row;
    }
    for (const ScoreRow &r : scores.rows())
        if (r.isCourseRow() && courses.contains(r.course))
            for (int row : rowsOfStudent.value(r.studCode))
                t.set(row, r.course, scoreOf(r.examScore));
    for (int row = 0; row < t.rowCount(); ++row) {
        // The plain sum: a course without a row leaves no total.
        bool complete = true;
        double sum = 0;
        for (const QString &c : courses) {
            complete = complete && !t.value(row, c).isNull();
            sum += t.number(row, c);
        }
        t.set(row, "all_score", complete ? QVariant(sum) : QVariant());
    }
    stats::rankInto(t, t.allRows(), "all_score", "grade_place");
    const QStringList classCodes = rankedClasses(t);
    for (const QString &k : classCodes)
        stats::rankInto(t, t.rowsWhere("class_code", k), "all_score", "class_place");

    StatTable &b = out.classes;
    QList<Band> bands;
    for (const QString &text : bandTexts) {
        const std::optional<Band> band = parseBand(text);
        const QString column = band ? band->column() : QString();
        if (band && !b.hasColumn(column)) {
            b.addNum(column);
            bands << *band;
        }
    }
    b.addText("charge_teacher");
    b.addText("class_code");
    b.addText("class_name");
    for (const QString &k : classCodes) {
        const int row = b.addRow();
        b.set(row, "class_code", k);
        b.set(row, "charge_teacher", classes.chargeTeacher(k));
        b.set(row, "class_name", classes.className(k));
    }
    for (const QString &text : bandTexts) {
        const std::optional<Band> band = parseBand(text);
        if (!band || !text.contains('-')) {
            out.bandError = true;
            break;
        }
        for (int row = 0; row < b.rowCount(); ++row) {
            int n = 0;
            for (int s : t.rowsWhere("class_code", b.text(row, "class_code"))) {
                const int place = t.value(s, "grade_place").toInt();
                n += place >= band->low && place <= band->high;
            }
            if (n > 0)
                b.set(row, band->column(), n);
        }
    }
    return out;
}

} // namespace scores
