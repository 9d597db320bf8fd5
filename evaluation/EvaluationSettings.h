#pragma once
#include "CardLayout.h"
#include "TeacherRole.h"

#include <QString>
#include <QStringList>

namespace evaluation {

// Program-wide values, loaded by the main window at start.
// Reader model 0..6 (card_type.ini); 6 opens the vendor-interface reading window.
extern int reader_type;
// The card layout (card_para.ini), changed by the card parameter window.
CardLayout &card_layout();

// Loads card_type.ini, card_para.ini and StudCode_para.ini from the program
// folder; returns what was wrong with them (each wrong value took its default).
QStringList loadProgramSettings();

// The rates of the four marks and the number of leading items summed into
// part_score, as texts of the computation window's boxes (pg_score.ini for
// ordinary teachers, pg_score2.ini for class teachers, section Score).
struct RateTexts {
    QString a = QStringLiteral("100");
    QString b = QStringLiteral("75");
    QString c = QStringLiteral("50");
    QString d = QStringLiteral("25");
    QString part = QStringLiteral("10");
    bool operator==(const RateTexts &) const = default;
};

class RateFile {
public:
    static QString fileName(class_teacher_mode mode);
    static RateTexts load(const QString &path);
    static bool save(const QString &path, const RateTexts &texts);
};

// "Part" as the computation uses it: a value above 20 or below 1 is 20.
int partItems(const QString &text);

} // namespace evaluation
