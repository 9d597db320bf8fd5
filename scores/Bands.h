#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace scores {

// A band typed as "low-high" (two whole numbers) or as one whole number s,
// which stands for s-s.
struct Band {
    QString text; // as typed, trimmed
    int low = 0;
    int high = 0;
    QString column() const; // "range" + the text with "_" for "-"
};

// The band, or none when it is not one or two whole numbers.
std::optional<Band> parseBand(const QString &typed);
// Score bands count low <= s < high + 1 (149.5 is in 140-149).
bool inScoreBand(const Band &band, double score);

// The pass score and bands preset for a full score of "300", "150", "120" or "100".
struct BandPreset {
    QString passScore;
    QStringList bands;
};
std::optional<BandPreset> scoreBandPreset(const QString &fullScore);
// Place bands preset when the place-band window is shown.
QStringList placeBandPresets();

} // namespace scores
