/*
 * Builds the SQL tests and aggregate columns that the score statistics share, and turns the
 * aggregates back into totals and top and bottom scores. ScoreSums reads six aggregate columns and
 * derives the best n scores when only left-out rows must be dropped; otherwise callers fetch
 * descending lists through scoresByGroup and take them with bestOf. LineCounts carries eight pass
 * and excellent counts. ClassCourseScores computes both per class and course over one shared row
 * query, which descending reuses.
 */
#include "BestScores.h"
#include "StatMath.h"

#include <algorithm>
#include <cmath>

namespace scores {

namespace {

// The lowest score of two decimals whose hundredths reach `hundredths` (rounded as the columns round).
BoundSql atLeastHundredths(const QString &score, double hundredths)
{
    // The threshold is half a hundredth below the ceiling: for 9000 hundredths the test is score
    // >= 89.995, so 89.995, which shows as 90.00, reaches 90.
    return score + " >= " + BoundSql::value((std::ceil(hundredths) - 0.5) / 100);
}

} // namespace

// The LIMIT is far above any row count, so the nested select still yields all its rows.
BoundSql eachRowOnce(const BoundSql &select) { return select + " LIMIT 2000000000"; }

BoundSql reaches(const QString &score, double percent, double fullScore)
{
    return atLeastHundredths(score, stats::lineInHundredths(percent, fullScore) / 10000.0);
}

BoundSql inBand(const QString &score, int low, int high)
{
    // Band 90-99 becomes v >= 89.995 AND NOT v >= 99.995, the SQL form of inScoreBand.
    return atLeastHundredths(score, low * 100.0) + " AND NOT (" + atLeastHundredths(score, (high + 1.0) * 100) + ")";
}

BoundSql isFullScore(const QString &score, double fullScore)
{
    // For a full score of 150 the test is 149.995 <= v < 150.005.
    const double hundredths = std::llround(fullScore * 100);
    return atLeastHundredths(score, hundredths) + " AND NOT (" + atLeastHundredths(score, hundredths + 1) + ")";
}

BoundSql ScoreSums::columns(const QString &v, const QString &counted, int leftOut)
{
    const QString when = "CASE WHEN " + counted + " = 1 THEN " + v + " END";
    const QString low = QString::number(leftOut);
    // Six columns in read's order: counted rows, their sum, max and min, the counted rows at or
    // below leftOut, and the lowest counted score above it (NULL when there is none).
    return "SUM(" + counted + "), SUM(" + when + "), MAX(" + when + "), MIN(" + when + "), SUM(CASE WHEN " + counted
           + " = 1 AND " + v + " <= " + low + " THEN 1 ELSE 0 END), MIN(CASE WHEN " + counted + " = 1 AND " + v
           + " > " + low + " THEN " + v + " END)";
}

ScoreSums ScoreSums::read(const frame::RowValues &q, int first)
{
    ScoreSums s;
    s.count = q.value(first).toInt();
    s.total = scoreOf(q.value(first + 1));
    s.top = scoreOf(q.value(first + 2));
    s.low = scoreOf(q.value(first + 3));
    s.atLeftOut = q.value(first + 4).toInt();
    if (!q.value(first + 5).isNull())
        s.aboveLeftOut = scoreOf(q.value(first + 5));
    return s;
}

std::optional<BestScores> ScoreSums::best(int n, int leftOut) const
{
    // No participants or no rows give an empty result rather than none.
    if (n <= 0 || count == 0)
        return BestScores{};
    const int dropped = count - n;
    if (dropped <= 0)
        return BestScores{count, total, top, low};
    // The extra rows can be dropped from the sums only when all of them are left-out ones;
    // otherwise the caller must sort the scores itself.
    if (low != leftOut || atLeftOut < dropped)
        return std::nullopt;
    // Only left-out scores go; one of them stays the lowest while any is left.
    const double bottom = atLeftOut > dropped ? double(leftOut) : aboveLeftOut.toDouble();
    // E.g. 32 rows, 30 participants and 3 rows at -1: 2 are dropped, the total rises by 2, and the
    // bottom stays -1.
    return BestScores{n, total - dropped * double(leftOut), top, bottom};
}

void ScoreSums::add(const ScoreSums &other)
{
    if (other.count == 0)
        return;
    if (count == 0) {
        *this = other;
        return;
    }
    count += other.count;
    total += other.total;
    top = std::max(top, other.top);
    low = std::min(low, other.low);
    atLeftOut += other.atLeftOut;
    // Keeps the lower of two non-null aboveLeftOut values, or the other's value when this one is
    // null.
    if (aboveLeftOut.isNull() || (!other.aboveLeftOut.isNull() && other.aboveLeftOut.toDouble() < aboveLeftOut.toDouble()))
        aboveLeftOut = other.aboveLeftOut;
}

BestScores bestOf(const QList<double> &descending, int n)
{
    BestScores b;
    // An n above the list's size takes the whole list.
    for (int i = 0; i < n && i < descending.size(); ++i) {
        b.total += descending[i];
        ++b.taken;
    }
    if (b.taken > 0) {
        b.top = descending.first();
        b.bottom = descending[b.taken - 1];
    }
    return b;
}

QHash<QString, QList<double>> scoresByGroup(const QSqlDatabase &db, const BoundSql &select)
{
    QHash<QString, QList<double>> out;
    QSqlQuery q = select.exec(db);
    while (q.next())
        out[q.value(0).toString()] << scoreOf(q.value(1));
    return out;
}

BoundSql LineCounts::columns(const QString &v, const QString &course, const QStringList &courses,
                             const QStringList &fullScores, const PassLines &lines)
{
    BoundSql out;
    auto count = [&](const BoundSql &test) { return ", SUM(CASE WHEN " + test + " THEN 1 ELSE 0 END)"; };
    // Counts 0 to 5 are the pass and excellent counts for full scores 100, 120 and 150; counts 6
    // and 7 use each course's listed full score through a CASE on the course column.
    for (double full : {100.0, 120.0, 150.0})
        out += count(reaches(v, lines.pass, full)) + count(reaches(v, lines.excellent, full));
    BoundSql listedPass, listedExcellent;
    for (const QString &c : courses) {
        const QString listed = stats::listedFullScore(fullScores, c);
        if (listed.isEmpty())
            continue;
        const double full = listed.trimmed().toDouble();
        listedPass += " WHEN " + BoundSql::value(c) + " THEN " + reaches(v, lines.pass, full);
        listedExcellent += " WHEN " + BoundSql::value(c) + " THEN " + reaches(v, lines.excellent, full);
    }
    // With no listed full scores, two zero columns still keep the eight that read expects.
    if (listedPass.text().isEmpty())
        return out + ", 0, 0";
    return out + count("CASE " + course + listedPass + " ELSE 1 = 0 END")
           + count("CASE " + course + listedExcellent + " ELSE 1 = 0 END");
}

LineCounts &LineCounts::operator+=(const LineCounts &other)
{
    for (int i = 0; i < m_counts.size(); ++i)
        m_counts[i] += other.m_counts[i];
    return *this;
}

LineCounts LineCounts::read(const frame::RowValues &q, int first)
{
    LineCounts c;
    for (int i = 0; i < 8; ++i)
        c.m_counts[i] = q.value(first + i).toInt();
    return c;
}

int LineCounts::slot(const QString &listed, double best)
{
    if (!listed.isEmpty())
        return 6;
    const double full = stats::fullScoreByBest(best);
    // The slot is the pass count's index; the excellent count for the same full score follows it
    // at slot + 1.
    return full == 100 ? 0 : full == 120 ? 2 : 4;
}

ClassCourseScores::ClassCourseScores(const ExamScores &scores, const QStringList &courses, const BoundSql &absentees,
                                     bool nullIsZero, const QStringList &fullScores, const PassLines &lines)
    : m_scores(scores)
{
    if (courses.isEmpty())
        return;
    // Left-out rows get v = 0; a NULL score stays NULL unless nullIsZero is set.
    m_rows = "SELECT COALESCE(a.class_code, '') AS k, a.course_name AS c, CASE WHEN " + scores.counted()
             + " THEN 1 ELSE 0 END AS counted, CASE WHEN COALESCE(a.stud_code, '') IN (" + absentees + ") OR "
             + scores.unmarked() + " THEN 0 ELSE " + (nullIsZero ? "COALESCE(a.exam_score, 0)" : "a.exam_score")
             + " END AS v FROM ac_current_score a WHERE " + scores.inScope() + " AND a.course_name IN ("
             + BoundSql::list(courses) + ")";
    // ScoreSums come from columns 2 to 7, with left-out rows at 0, and the eight line counts from
    // column 8 on; a NULL v reaches no line.
    const BoundSql sql = "SELECT k, c, " + ScoreSums::columns("COALESCE(v, 0)", "counted", 0)
                         + LineCounts::columns("v", "c", courses, fullScores, lines) + " FROM (" + eachRowOnce(m_rows)
                         + ") x GROUP BY k, c";
    sql.forEachRow(scores.db(), [&](const frame::RowValues &q) {
        m_byClass[q.value(0).toString()].insert(q.value(1).toString(),
                                                Sums{ScoreSums::read(q, 2), LineCounts::read(q, 8)});
    });
}

QHash<QString, QList<double>> ClassCourseScores::descending(const QStringList &classCodes) const
{
    if (classCodes.isEmpty())
        return {};
    // Keys join class and course with "|", and each list runs from the highest score down.
    return scoresByGroup(m_scores.db(), "SELECT k || '|' || c, COALESCE(v, 0) FROM (" + eachRowOnce(m_rows)
                                            + ") x WHERE counted = 1 AND k IN (" + BoundSql::list(classCodes)
                                            + ") ORDER BY k, c, 2 DESC");
}

} // namespace scores
