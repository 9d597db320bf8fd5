/*
 * Holds the program-wide reader type and card layout, filled from ini files in the program folder
 * by loadProgramSettings. It also reads and writes the computation window's rate texts in the
 * Score section.
 */
#include "EvaluationSettings.h"
#include "frame/IniFile.h"
#include "frame/Session.h"
#include "students/StudCodeLayout.h"

namespace evaluation {

int reader_type = 0;

CardLayout &card_layout()
{
    // A function-local static, built on first use; loadProgramSettings assigns over it.
    static CardLayout layout;
    return layout;
}

QStringList loadProgramSettings()
{
    QStringList problems;
    // A missing or wrong value leaves 0 and adds its problem to the list.
    reader_type = readIntSetting(frame::Session::appFile("card_type.ini"), "CardType", "cardint", 0, &problems);
    card_layout() = CardParaFile::load(frame::Session::appFile(CardParaFile::fileName()), &problems);
    const QString layoutProblem = students::loadProgramCodeLayout();
    if (!layoutProblem.isEmpty())
        problems << layoutProblem;
    return problems;
}

QString RateFile::fileName(class_teacher_mode mode)
{
    return mode.isClassTeacher() ? QStringLiteral("pg_score2.ini") : QStringLiteral("pg_score.ini");
}

RateTexts RateFile::load(const QString &path)
{
    const frame::IniFile ini(path);
    const RateTexts d;
    const QString s = QStringLiteral("Score");
    // Each absent key falls back to that field's RateTexts default.
    return {ini.readString(s, "Score1", d.a), ini.readString(s, "Score2", d.b), ini.readString(s, "Score3", d.c),
            ini.readString(s, "Score4", d.d), ini.readString(s, "Part", d.part)};
}

bool RateFile::save(const QString &path, const RateTexts &t)
{
    frame::IniFile ini(path);
    const QString s = QStringLiteral("Score");
    // The && chain stops at the first failed write, leaving later keys unwritten.
    return ini.writeString(s, "Score1", t.a) && ini.writeString(s, "Score2", t.b) && ini.writeString(s, "Score3", t.c) &&
           ini.writeString(s, "Score4", t.d) && ini.writeString(s, "Part", t.part);
}

int partItems(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // Text that is not a number also gives kMaxItems.
    return ok && n >= 1 && n <= kMaxItems ? n : kMaxItems;
}

} // namespace evaluation
