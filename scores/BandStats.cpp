/*
 * Builds two class-by-class tables from SQL over ac_current_score, with class names and teachers
 * taken from the ClassDirectory. scoreBands runs one grouped query per class for one course and
 * reads its counts and ScoreSums. It can also subtract students absent from any course. It then
 * turns the sums into the average, top and bottom over the participants, and fetches sorted scores
 * instead when the sums cannot settle them. placeBands ranks students by the plain total of the
 * chosen courses, then counts per class how many grade places fall in each place band.
 */
#include "BandStats.h"
#include "BestScores.h"
#include "StatMath.h"
#include "StudentRanking.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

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
    // Bands whose column name repeats, as "90-99" typed twice, are kept once, so each band column
    // is filled from a single SUM.
    QList<Band> bands;
    for (const Band &b : run.bands)
        if (!t.hasColumn(b.column())) {
            t.addNum(b.column(), 2, 0);
            bands << b;
        }
    t.addInt("full_score_prsnum", 0);

    // One pass over the course's rows of the scope with their scratch scores
    // (-1 for a student left out): per class the participants, the counts and
    // band counts, and the sums the best scores are found from.
    const BoundSql absentees = run.absentAnyCourse
        ? scores.absentAnywhere()
        : "SELECT COALESCE(b.stud_code, '') FROM ac_current_score b WHERE " + scores.inScope("b")
              + " AND b.course_name = " + BoundSql::value(run.course) + " AND " + isMarkedT("b.bool_absence");
    // One count column per kept band, in the order of the bands list; the reads at index 12 + i
    // depend on that order.
    BoundSql counts;
    for (const Band &band : bands)
        counts += ", SUM(CASE WHEN " + inBand("v", band.low, band.high) + " THEN 1 ELSE 0 END)";
    // Left-out students get v = -1 rather than NULL, so they stay in the row count that ScoreSums
    // sees while falling below every band and line; a marked row with no score counts as 0.
    const BoundSql rows =
        "SELECT COALESCE(a.class_code, '') AS k, COALESCE(a.stud_code, '') AS s, CASE WHEN "
        + isMarkedT("a.bool_absence") + " THEN 1 ELSE 0 END AS absent, CASE WHEN " + scores.counted()
        + " THEN 1 ELSE 0 END AS counted, CASE WHEN COALESCE(a.stud_code, '') IN (" + absentees + ") OR "
        + scores.unmarked() + " THEN -1 ELSE COALESCE(a.exam_score, 0) END AS v FROM ac_current_score a WHERE "
        + scores.inScope() + " AND a.course_name = " + BoundSql::value(run.course);
    // Result columns: class, counted students, counted absent students, the full, pass and
    // excellent counts, the six ScoreSums columns from index 6, the band counts from 12, then the
    // should-sit figure after the last band.
    const BoundSql sql =
        "SELECT k, count(DISTINCT CASE WHEN counted = 1 THEN s END), "
        "count(DISTINCT CASE WHEN counted = 1 AND absent = 1 THEN s END), SUM(CASE WHEN "
        + isFullScore("v", run.fullScore) + " THEN 1 ELSE 0 END), SUM(CASE WHEN "
        + reaches("v", run.lines.pass, run.fullScore) + " THEN 1 ELSE 0 END), SUM(CASE WHEN "
        + reaches("v", run.lines.excellent, run.fullScore) + " THEN 1 ELSE 0 END), "
        + ScoreSums::columns("v", "counted", -1) + counts + ", " + scores.shouldSitOf("x.k") + " FROM ("
        + eachRowOnce(rows) + ") x GROUP BY k";

    // Figures of one class; sums covers every counted row, and best later trims it to the
    // participants.
    struct ClassFigures {
        QString k;
        int participants, full, passed, excellent;
        ScoreSums sums;
        QList<int> inBand;
        int shouldSit;
        BestScores best;
    };
    QList<ClassFigures> figures;
    sql.forEachRow(scores.db(), [&](const frame::RowValues &q) {
        // Participants are the distinct counted students less those marked absent in this course,
        // e.g. 40 counted with 2 absent gives 38.
        ClassFigures f{q.value(0).toString(), q.value(1).toInt() - q.value(2).toInt(),
                       q.value(3).toInt(),
                       q.value(4).toInt(),
                       q.value(5).toInt(),
                       ScoreSums::read(q, 6),
                       {},
                       q.value(12 + int(bands.size())).toInt(),
                       {}};
        // Under the any-course rule the absent are counted below, from all their rows.
        if (run.absentAnyCourse)
            f.participants = q.value(1).toInt();
        for (int i = 0; i < bands.size(); ++i)
            f.inBand << q.value(12 + i).toInt();
        figures << f;
    });
    // Under the any-course rule, a student marked absent on any counted row in the scope, of
    // whatever course, is taken off the class's participants; classes missing from this result
    // lose nothing.
    if (run.absentAnyCourse) {
        const BoundSql absent = "SELECT COALESCE(a.class_code, ''), count(DISTINCT COALESCE(a.stud_code, '')) "
                                "FROM ac_current_score a WHERE " + scores.inScope() + " AND "
                                + isMarkedT("a.bool_absence") + " AND " + scores.counted()
                                + " GROUP BY COALESCE(a.class_code, '')";
        QHash<QString, int> gone;
        QSqlQuery q = absent.exec(scores.db());
        while (q.next())
            gone.insert(q.value(0).toString(), q.value(1).toInt());
        for (ClassFigures &f : figures)
            f.participants -= gone.value(f.k);
    }
    // Classes whose best scores the sums alone cannot settle.
    QStringList unsure;
    for (ClassFigures &f : figures) {
        // Left-out rows score -1, so best can drop them from the sums when there are fewer
        // participants than rows.
        const std::optional<BestScores> best = f.sums.best(f.participants, -1);
        if (best)
            f.best = *best;
        else
            unsure << f.k;
    }
    // The fallback reads the counted scores of only those classes, highest first, and bestOf keeps
    // the top scores up to the participant count of each class.
    if (!unsure.isEmpty()) {
        const QHash<QString, QList<double>> scoresOf = scoresByGroup(
            scores.db(), "SELECT k, v FROM (" + eachRowOnce(rows) + ") x WHERE counted = 1 AND k IN ("
                             + BoundSql::list(unsure) + ") ORDER BY k, v DESC");
        for (ClassFigures &f : figures)
            if (unsure.contains(f.k))
                f.best = bestOf(scoresOf.value(f.k), f.participants);
    }
    // Rows come out in class-code order, whatever order the query returned.
    std::sort(figures.begin(), figures.end(), [](const ClassFigures &a, const ClassFigures &b) { return a.k < b.k; });

    for (const ClassFigures &f : figures) {
        // A class without participants shows no passes or excellents, even if its rows reached the
        // lines.
        const int passed = f.participants == 0 ? 0 : f.passed, excellent = f.participants == 0 ? 0 : f.excellent;
        const int row = t.addRow();
        t.set(row, "class_code", f.k);
        t.set(row, "charge_teacher", classes.courseTeacher(f.k, run.course));
        t.set(row, "should_prsnum", f.shouldSit);
        t.set(row, "fact_prsnum", f.participants);
        // The average is over the best scores taken, and 0 when none were taken.
        t.set(row, "avg_score", f.best.taken == 0 ? 0.0 : f.best.total / f.best.taken);
        t.set(row, "max_score", f.best.top);
        t.set(row, "min_score", f.best.bottom);
        t.set(row, "full_score_prsnum", f.full);
        // rateText renders the rate as text, which is stored back as a number.
        t.set(row, "pre_1", stats::rateText(passed, f.participants).toDouble());
        t.set(row, "pre_1num", passed);
        t.set(row, "pre_2", stats::rateText(excellent, f.participants).toDouble());
        t.set(row, "pre_2num", excellent);
        for (int i = 0; i < bands.size(); ++i)
            t.set(row, bands[i].column(), f.inBand[i]);
        t.set(row, "class_name", classes.className(f.k));
    }
    stats::standardBlock(t, t.allRows(), "avg_score");
    return t;
}

// Fills out.students with one row per student from readStudentScores, leaving out absent or
// unmarked scores, and out.classes with one row per class, whose band cells are set only for
// counts above zero.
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

    // Course columns are addressed by position: they follow grade_place in the order of courses.
    const int classAt = t.requireColumn("class_code"), studNameAt = t.requireColumn("stud_name"),
              studAt = t.requireColumn("stud_code"), examAt = t.requireColumn("exam_code"),
              firstCourse = t.requireColumn("grade_place") + 1, totalAt = t.requireColumn("all_score");
    for (const StudentScores &s : readStudentScores(scores, courses, false, LeftOut::AbsentOrUnmarked)) {
        const int row = t.addRow();
        t.set(row, classAt, s.classCode);
        t.set(row, studNameAt, s.studName);
        t.set(row, studAt, s.studCode);
        t.set(row, examAt, s.examCode);
        // The plain sum: a course without a row leaves no total.
        bool complete = true;
        double sum = 0;
        for (int c = 0; c < courses.size(); ++c) {
            t.set(row, firstCourse + c, s.scores[c]);
            // One null course score empties the total, e.g. 85, null, 90 gives no all_score,
            // although sum still adds whatever number the table reports for the null cell.
            complete = complete && !s.scores[c].isNull();
            sum += t.number(row, firstCourse + c);
        }
        t.set(row, totalAt, complete ? QVariant(sum) : QVariant());
    }
    // Grade places rank all students by all_score, and class places rank them within each class.
    stats::rankInto(t, t.allRows(), "all_score", "grade_place");
    rankWithinClasses(t, "all_score", "class_place");
    const QStringList classCodes = rankedClasses(t);

    StatTable &b = out.classes;
    QList<Band> bands;
    // Invalid band texts get no column here; the counting loop flags them instead.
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
    // The grade places of each class's students, gathered once for all bands.
    const int placeAt = t.requireColumn("grade_place");
    QHash<QString, QList<int>> placesOfClass;
    for (int s = 0; s < t.rowCount(); ++s)
        placesOfClass[t.value(s, classAt).toString()] << t.value(s, placeAt).toInt();
    QList<QList<int>> places;
    for (int row = 0; row < b.rowCount(); ++row)
        places << placesOfClass.value(b.text(row, "class_code"));
    // Each text is parsed again. The first one that is invalid or lacks "-", as a single place
    // "5", sets bandError and stops the loop, so neither it nor any later band is counted.
    for (const QString &text : bandTexts) {
        const std::optional<Band> band = parseBand(text);
        if (!band || !text.contains('-')) {
            out.bandError = true;
            break;
        }
        const int bandAt = b.requireColumn(band->column());
        // A place counts when low <= place <= high; with band 1-20, places 1 and 20 count and 21
        // does not. Zero counts leave the cell unset.
        for (int row = 0; row < b.rowCount(); ++row) {
            const auto n = std::count_if(places[row].cbegin(), places[row].cend(),
                                         [&](int place) { return place >= band->low && place <= band->high; });
            if (n > 0)
                b.set(row, bandAt, qint64(n));
        }
    }
    return out;
}

} // namespace scores
