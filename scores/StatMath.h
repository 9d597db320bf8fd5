#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace scores {
class StatTable;
}

namespace scores::stats {

// A number as a column of that scale holds it: rounded half away from zero.
double storeAt(double value, int scale);
// A number as a whole-number column holds it: the fraction is cut (85.9 -> 85).
qint64 cutToWhole(double value);

// The "#.##" text of a number: at most two decimals, no trailing zeros, no digit
// before the point below 1 (0.5 -> ".5", 85 -> "85"); empty for 0.
QString hashText(double value);
// count / participants * 100 as "#.##", "0" when that is empty or there are no participants.
QString rateText(int count, int participants);

// Sample standard deviation; none for fewer than two values.
std::optional<double> sampleDeviation(const QList<double> &values);

// Whether a score reaches `percent` per cent of the full score, compared
// exactly (a score of 7 reaches 7 % of 100).
bool reachesLine(double score, double percent, double fullScore);
// The same test for the database: a score reaches the line when its
// hundredths times 10000 are at least this.
qint64 lineInHundredths(double percent, double fullScore);

// The full score a course is counted against when the list names none: by its best score.
double fullScoreByBest(double best);
// The full score list's text for a course: the first entry whose text before
// the first "-" is the course; empty when there is none.
QString listedFullScore(const QStringList &list, const QString &course);
// Entries whose full score is not a number; the windows refuse to run with them.
QStringList badFullScoreEntries(const QStringList &list);
// The list shown at the start: one "course-full" entry per course by its best score.
QString fullScoreEntry(const QString &course, double best);

// Competition places: rows ordered by `valueColumn` descending (NULL as 0),
// equal values share a place and the next value takes its row number
// (90, 85, 85, 80 -> 1, 2, 2, 4). Only the given rows are ranked.
void rankInto(StatTable &table, const QList<int> &rows, const QString &valueColumn, const QString &placeColumn);

// Mean and sample deviation of `valueColumn` (NULL as 0) over the rows into
// all_avg_score and stand_dis; then, where both stored values are not 0,
// stand_score = (value - mean) / deviation and pre_3 = deviation / mean * 100,
// each from the stored mean and deviation. Fewer than two rows: nothing is set.
void standardBlock(StatTable &table, const QList<int> &rows, const QString &valueColumn);

// Each text's place among the distinct texts in QString order (from 0): rows
// sorted on these whole numbers come out as sorted on the texts, at the cost
// of one string sort of the distinct texts.
QList<int> textRanks(const QStringList &texts);

// Courses as chosen, without repeats (a course chosen twice counts once).
QStringList distinctCourses(const QStringList &chosen);

} // namespace scores::stats
