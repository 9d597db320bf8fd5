/*
 * Number rules shared by the statistics windows: rounding and cutting as table columns store
 * values, the "#.##" texts, the pass and excellent line tests, and full score lists. Places and
 * standard scores are written into a StatTable through requireColumn, number and set. Because each
 * write goes through set, stored means, deviations and places take their columns' scale.
 */
#include "StatMath.h"
#include "StatTable.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace scores::stats {

double storeAt(double value, int scale)
{
    static constexpr double kFactors[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    // Scales 0 to 8 come from the table rather than from pow.
    const double factor = scale >= 0 && scale <= 8 ? kFactors[scale] : std::pow(10.0, scale);
    // The small nudge keeps 2.675 (stored in binary just below) rounding up, as decimal columns do.
    const double scaled = std::round(std::abs(value) * factor + 1e-7) / factor;
    // Rounding the magnitude and then restoring the sign gives half away from zero: -2.5 at scale
    // 0 gives -3. At scale 2, 2.675 becomes 267.4999… + 1e-7, which rounds to 268, so the result
    // is 2.68.
    return value < 0 ? -scaled : scaled;
}

qint64 cutToWhole(double value) { return qint64(std::trunc(value)); }

QString hashText(double value)
{
    QString t = QString::number(storeAt(value, 2), 'f', 2);
    while (t.endsWith('0'))
        t.chop(1);
    if (t.endsWith('.'))
        t.chop(1);
    // Anything that rounds to 0.00, such as 0.004, has shrunk to "0" or "-0" by now and gives
    // empty text.
    if (t == QLatin1String("0") || t == QLatin1String("-0"))
        return {};
    // Drops only the leading zero: "0.5" gives ".5" and "-0.25" gives "-.25".
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    return t;
}

QString rateText(int count, int participants)
{
    // With 1 of 3, the rate is 33.333…, which is stored as 33.33 and gives the text "33.33".
    const QString t = participants == 0 ? QString() : hashText(double(count) / participants * 100.0);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

std::optional<double> sampleDeviation(const QList<double> &values)
{
    if (values.size() < 2)
        return std::nullopt;
    double mean = 0;
    for (double v : values)
        mean += v;
    mean /= values.size();
    double squares = 0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    // Divides by n - 1, the sample form: 2 and 4 give a mean of 3 and sqrt(2 / 1) ≈ 1.414.
    return std::sqrt(squares / (values.size() - 1));
}

bool reachesLine(double score, double percent, double fullScore)
{
    // Both sides are whole numbers. For a score of 7 at 7 % of 100, the left side is 700 × 10000 =
    // 7000000 and the right side is 700 × 10000, so the score reaches the line. llround clears
    // binary error such as in 0.07 × 100.
    return std::llround(score * 100) * 10000 >= lineInHundredths(percent, fullScore);
}

qint64 lineInHundredths(double percent, double fullScore)
{
    // In hundredths, scores and full scores are whole; percent is a whole number or two decimals.
    return std::llround(percent * 100) * std::llround(fullScore * 100);
}

double fullScoreByBest(double best)
{
    if (best > 120)
        return 150;
    if (best > 100)
        return 120;
    return 100;
}

QString listedFullScore(const QStringList &list, const QString &course)
{
    for (const QString &entry : list) {
        const int dash = entry.indexOf('-');
        if (dash >= 0 && entry.left(dash) == course)
            return entry.mid(dash + 1);
    }
    return {};
}

QStringList badFullScoreEntries(const QStringList &list)
{
    // Accepts "85", "85." and ".5", with spaces around them. An entry with a sign, with no dash or
    // with other text is listed.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    QStringList out;
    for (const QString &entry : list) {
        const int dash = entry.indexOf('-');
        if (dash < 0 || !number.match(entry.mid(dash + 1)).hasMatch())
            out << entry;
    }
    return out;
}

QString fullScoreEntry(const QString &course, double best)
{
    return course + '-' + QString::number(fullScoreByBest(best));
}

void rankInto(StatTable &table, const QList<int> &rows, const QString &valueColumn, const QString &placeColumn)
{
    const int value = table.requireColumn(valueColumn), placeAt = table.requireColumn(placeColumn);
    QList<std::pair<double, int>> order; // (value, row), in the rows' order
    order.reserve(rows.size());
    for (int r : rows)
        order.append({table.number(r, value), r});
    // stable_sort keeps tied rows in the order given. The loop gives each new value the place i +
    // 1, so 90, 85, 85, 80 at positions 0 to 3 take places 1, 2, 2, 4.
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    int place = 1;
    for (int i = 0; i < order.size(); ++i) {
        if (i == 0 || order[i].first != order[i - 1].first)
            place = i + 1;
        table.set(order[i].second, placeAt, place);
    }
}

void standardBlock(StatTable &table, const QList<int> &rows, const QString &valueColumn)
{
    const int value = table.requireColumn(valueColumn), meanAt = table.requireColumn("all_avg_score"),
              deviationAt = table.requireColumn("stand_dis"), scoreAt = table.requireColumn("stand_score"),
              variationAt = table.requireColumn("pre_3");
    QList<double> values;
    values.reserve(rows.size());
    for (int r : rows)
        values << table.number(r, value);
    const std::optional<double> deviation = sampleDeviation(values);
    if (!deviation)
        return;
    double mean = 0;
    for (double v : values)
        mean += v;
    mean /= values.size();
    for (int r : rows) {
        table.set(r, meanAt, mean);
        table.set(r, deviationAt, *deviation);
    }
    // Reads the mean and deviation back as stored, at their columns' scale, so the standard score
    // uses those rounded values. A zero mean or zero deviation leaves stand_score and pre_3 as
    // they were.
    for (int r : rows) {
        const double m = table.number(r, meanAt);
        const double d = table.number(r, deviationAt);
        if (d == 0 || m == 0)
            continue;
        table.set(r, scoreAt, (table.number(r, value) - m) / d);
        table.set(r, variationAt, d / m * 100);
    }
}

QList<int> textRanks(const QStringList &texts)
{
    QHash<QString, int> rankOf;
    for (const QString &t : texts)
        rankOf.insert(t, 0);
    // The hash has already dropped duplicates; the distinct texts are sorted by QString's
    // operator< and each gets its index.
    QStringList distinct = rankOf.keys();
    std::sort(distinct.begin(), distinct.end());
    for (int i = 0; i < distinct.size(); ++i)
        rankOf[distinct[i]] = i;
    QList<int> out;
    out.reserve(texts.size());
    for (const QString &t : texts)
        out << rankOf.value(t);
    return out;
}

QStringList distinctCourses(const QStringList &chosen)
{
    QStringList out;
    for (const QString &c : chosen)
        if (!out.contains(c))
            out << c;
    return out;
}

} // namespace scores::stats
