#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace evaluation {

// Items a card group may carry that the counts tables can hold (x1 .. x20).
inline constexpr int kMaxItems = 20;
inline constexpr int kMaxGroups = 20;
inline constexpr int kMaxGroupLen = 24;
inline constexpr int kMaxTeacherIdLen = 4;

// How an evaluation card is cut. Column 1 is not used; group g (from 1) takes
// columns 2 + (g - 1) * GroupLen .. 1 + g * GroupLen: first the teacher number
// (TeacherIDLen columns), then one column per item. Groups 1 .. GroupNum - 1 are
// the ordinary teachers', group ChargeGroup (0: none) the class teacher's.
struct CardLayout {
    int GroupNum = 15;
    int GroupLen = 19;
    int TeacherIDLen = 4;
    int ChargeGroup = 15;

    int itemsPerGroup() const { return GroupLen - TeacherIDLen; }
    // Items of a group that are counted (at most 20).
    int countedItems() const;
    // Card columns 1 .. this hold the ordinary groups.
    int ordinaryColumns() const { return (GroupNum - 1) * GroupLen + 1; }
    int classTeacherStart() const { return (ChargeGroup - 1) * GroupLen + 2; }
    bool hasClassTeacherGroup() const { return ChargeGroup != 0; }

    // Reader command for the ordinary groups: "001", one blank per column, "/".
    QByteArray dataCommand() const;
    // Reader command for the class-teacher group (three-digit start column, one
    // blank per column, "/"); empty when the card has no class-teacher group.
    QByteArray classTeacherCommand() const;
    // What a card without class-teacher group stores for it: GroupLen points.
    QString noClassTeacherGroup() const { return QString(GroupLen, QChar('.')); }

    bool operator==(const CardLayout &) const = default;
};

// The texts of the four boxes of the card parameter window, in file order.
struct CardLayoutTexts {
    QString groupNum;
    QString groupLen;
    QString teacherIdLen;
    QString chargeGroup;
};

// What "确定" may store: every box a whole number within its range, a class-teacher
// position not above the group count, and room in a group for the teacher number.
// Returns the message to show (empty when all is well) and, on success, the layout.
QString checkCardLayout(const CardLayoutTexts &texts, CardLayout *out = nullptr);

// card_para.ini, section CardPara.
class CardParaFile {
public:
    static QString fileName() { return QStringLiteral("card_para.ini"); }
    // A missing key gives its default; a key that is not a number gives its
    // default too, and `problems` gets a line naming it.
    static CardLayout load(const QString &path, QStringList *problems = nullptr);
    static bool save(const QString &path, const CardLayoutTexts &texts);
};

// Reads an integer setting: a missing key gives the default; a value that is not
// a whole number gives the default and a line in `problems`.
int readIntSetting(const QString &path, const QString &section, const QString &key, int defaultValue,
                   QStringList *problems);

} // namespace evaluation
