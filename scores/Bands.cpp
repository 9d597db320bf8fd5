/*
 * Parses, names and tests score and place bands, and holds the bands preset for known full scores
 * and for places.
 */
#include "Bands.h"

#include <QRegularExpression>

namespace scores {

// E.g. "90-99" gives the column "range90_99"; replace works on a copy, so the band's text stays as
// typed.
QString Band::column() const { return QStringLiteral("range") + QString(text).replace('-', '_'); }

std::optional<Band> parseBand(const QString &typed)
{
    // One to six digits, optionally followed by a dash and one to six more; inner spaces or
    // decimals fail the match.
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,6})(?:-(\\d{1,6}))?$"));
    const QString text = typed.trimmed();
    const auto m = shape.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // A single number s gives low = high = s.
    Band b{text, m.captured(1).toInt(), m.captured(2).isEmpty() ? m.captured(1).toInt() : m.captured(2).toInt()};
    return b;
}

bool inScoreBand(const Band &band, double score)
{
    // In hundredths, so that 149.99 stays below 150.
    const qint64 s = qRound64(score * 100);
    // With band 140-149, 149.99 gives 14999, which is below 15000 and inside; 150 gives 15000 and
    // falls out.
    return s >= qint64(band.low) * 100 && s < (qint64(band.high) + 1) * 100;
}

std::optional<BandPreset> scoreBandPreset(const QString &fullScore)
{
    const QString full = fullScore.trimmed();
    // Each preset pass score is 60% of its full score, e.g. 90 of 150.
    if (full == QLatin1String("300"))
        return BandPreset{"180",
                          {"280-299", "260-279", "240-259", "220-239", "200-219", "180-199", "160-179", "140-159",
                           "0-139"}};
    if (full == QLatin1String("150"))
        return BandPreset{"90",
                          {"140-149", "130-139", "120-129", "110-119", "100-109", "90-99", "80-89", "70-79", "0-69"}};
    if (full == QLatin1String("120"))
        return BandPreset{"72",
                          {"110-119", "100-109", "90-99", "80-89", "70-79", "60-69", "50-59", "40-49", "0-39"}};
    if (full == QLatin1String("100"))
        return BandPreset{"60", {"90-99", "80-89", "70-79", "60-69", "50-59", "40-49", "30-39", "20-29", "0-19"}};
    return std::nullopt;
}

QStringList placeBandPresets()
{
    return {"1-20", "1-50", "1-100", "1-150", "1-200", "1-250", "1-300", "1-350", "1-400", "1-450", "1-500"};
}

} // namespace scores
