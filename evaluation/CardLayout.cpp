/*
 * Derives the card cutting and the reader commands from a CardLayout, and validates and stores the
 * four card parameters. checkCardLayout is the one range check: the parameter window's texts go
 * through it, and CardParaFile::load runs the values it read back through it too, falling back to
 * the default layout when it fails. readIntSetting and wholeNumber turn ini texts into integers
 * and keep the default on anything that is not a whole number.
 */
#include "CardLayout.h"
#include "frame/IniFile.h"

#include <QFileInfo>

namespace evaluation {

int CardLayout::countedItems() const
{
    return qBound(0, itemsPerGroup(), kMaxItems);
}

QByteArray CardLayout::dataCommand() const
{
    // With the default layout ordinaryColumns is 14 * 19 + 1 = 267, giving "001", 267 blanks and
    // "/"; a negative count gives no blanks.
    return "001" + QByteArray(qMax(0, ordinaryColumns()), ' ') + "/";
}

QByteArray CardLayout::classTeacherCommand() const
{
    if (!hasClassTeacherGroup())
        return {};
    // Default ChargeGroup 15 starts at (15 - 1) * 19 + 2 = 268, so the command is "268", 19 blanks
    // and "/"; group 1 gives "002".
    return QByteArray::number(classTeacherStart()).rightJustified(3, '0') + QByteArray(qMax(0, GroupLen), ' ') + "/";
}

namespace {

bool wholeNumber(const QString &text, int *value)
{
    // Leading and trailing blanks are allowed; *value is left untouched on failure, so it keeps
    // its default.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok)
        *value = v;
    return ok;
}

} // namespace

QString checkCardLayout(const CardLayoutTexts &texts, CardLayout *out)
{
    // Fills a local layout and copies it to out only after every check passes, so refused input
    // never changes *out.
    CardLayout layout;
    const struct {
        const QString &text;
        int *value;
        QString label;
    } boxes[] = {
        {texts.groupNum, &layout.GroupNum, QStringLiteral("使用组数")},
        {texts.groupLen, &layout.GroupLen, QStringLiteral("每组长度")},
        {texts.teacherIdLen, &layout.TeacherIDLen, QStringLiteral("教师编号长度")},
        {texts.chargeGroup, &layout.ChargeGroup, QStringLiteral("班主任组位置")},
    };
    // Boxes are parsed in window order, and the first bad one is named.
    for (const auto &box : boxes)
        if (!wholeNumber(box.text, box.value))
            return box.label + QStringLiteral("必须是整数！");
    if (layout.GroupNum < 1)
        return QStringLiteral("使用组数至少为1组");
    if (layout.GroupNum > kMaxGroups)
        return QStringLiteral("最大使用组数不能超过20组");
    if (layout.GroupLen > kMaxGroupLen)
        return QStringLiteral("每组长度不能超过24位");
    if (layout.TeacherIDLen < 0 || layout.TeacherIDLen > kMaxTeacherIdLen)
        return QStringLiteral("教师编号最大长度不能超过4位");
    // A GroupLen below 1 is reported with the teacher-number message too.
    if (layout.GroupLen < layout.TeacherIDLen || layout.GroupLen < 1)
        return QStringLiteral("每组长度不能小于教师编号长度");
    // ChargeGroup 0 means no class-teacher group and is allowed.
    if (layout.ChargeGroup < 0 || layout.ChargeGroup > layout.GroupNum)
        return QStringLiteral("班主任组位置不能超过使用组数");
    if (out)
        *out = layout;
    return {};
}

int readIntSetting(const QString &path, const QString &section, const QString &key, int defaultValue,
                   QStringList *problems)
{
    // The default is passed as the text default, so a missing key parses back to it without adding
    // a problem line.
    const QString text = frame::IniFile(path).readString(section, key, QString::number(defaultValue));
    int value = defaultValue;
    if (!wholeNumber(text, &value)) {
        if (problems)
            *problems << QStringLiteral("%1 中 %2 的值“%3”不是整数，按 %4 处理。")
                             .arg(QFileInfo(path).fileName(), key, text)
                             .arg(defaultValue);
        return defaultValue;
    }
    return value;
}

CardLayout CardParaFile::load(const QString &path, QStringList *problems)
{
    CardLayout layout;
    const QString section = QStringLiteral("CardPara");
    layout.GroupNum = readIntSetting(path, section, "GroupNum", layout.GroupNum, problems);
    layout.GroupLen = readIntSetting(path, section, "GroupLen", layout.GroupLen, problems);
    layout.TeacherIDLen = readIntSetting(path, section, "TeacherIDLen", layout.TeacherIDLen, problems);
    layout.ChargeGroup = readIntSetting(path, section, "ChargeGroup", layout.ChargeGroup, problems);
    // Reruns the window's range check on the values read.
    const CardLayoutTexts texts{QString::number(layout.GroupNum), QString::number(layout.GroupLen),
                                QString::number(layout.TeacherIDLen), QString::number(layout.ChargeGroup)};
    const QString wrong = checkCardLayout(texts);
    if (!wrong.isEmpty()) {
        // Values no card can have (negative column counts) would cut every card wrongly.
        if (problems)
            *problems << QFileInfo(path).fileName() + QStringLiteral("：") + wrong + QStringLiteral("，按默认卡参数处理。");
        // Any failed check replaces the whole layout with the defaults, not just the bad key.
        return CardLayout{};
    }
    return layout;
}

bool CardParaFile::save(const QString &path, const CardLayoutTexts &texts)
{
    frame::IniFile ini(path);
    const QString section = QStringLiteral("CardPara");
    // Texts are stored trimmed and unchecked; && stops at the first failing write, leaving earlier
    // keys written.
    return ini.writeString(section, "GroupNum", texts.groupNum.trimmed()) &&
           ini.writeString(section, "GroupLen", texts.groupLen.trimmed()) &&
           ini.writeString(section, "TeacherIDLen", texts.teacherIdLen.trimmed()) &&
           ini.writeString(section, "ChargeGroup", texts.chargeGroup.trimmed());
}

} // namespace evaluation
