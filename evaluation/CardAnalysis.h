#pragma once
#include "CardLayout.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace evaluation {

struct AnalysisOptions {
    // "忽略涂写错误的教师编号": numbers not in the class's roll are not added.
    bool ignoreUnknownNumbers = true;
    // "按照科目的固定顺序分析": group k belongs to the class's teacher of courseOrder[k]
    // (the class teacher's group to the one of "班主任"), whatever number is marked.
    bool fixedOrder = false;
    QStringList courseOrder;
};

// One row of the class-teacher roll of a class.
struct ClassRollEntry {
    QString id;
    QString teacherName;
    std::optional<QString> courseName;
};

// The counts of one teacher and course in a class (a row of eva_read_score).
struct CountRow {
    QString id;
    std::optional<QString> teacherName;
    std::optional<QString> courseName;
    std::array<std::array<int, 4>, kMaxItems> marks{}; // [item][A..D]
    std::array<int, kMaxItems> marked{};               // cards that marked the item at all
    int total() const;                                  // all marks of the row
};

// Counts the cards of one class in memory. Numbers are used as read, points
// included; a group whose number is nothing but points is skipped. A number the
// class does not know gets a row when unknown numbers are not ignored: without
// a course for an ordinary group (so nothing is counted into it), with course
// "班主任" for the class teacher's group (counted). Every row of a number gets
// the marks of its groups, so a teacher of two ordinary courses in one class has
// the marks of both groups in both rows.
class CardCounter {
public:
    CardCounter(const CardLayout &layout, const AnalysisOptions &options, const QList<ClassRollEntry> &roll);

    void addCard(const QString &result_1, const QString &result_2);
    const QList<CountRow> &rows() const { return m_rows; }
    int cards() const { return m_cards; }

private:
    QString rollTeacherOf(const QString &course) const;
    bool knows(const QString &number) const;
    void count(const QString &number, const QString &items, bool classTeacherGroup);

    CardLayout m_layout;
    AnalysisOptions m_options;
    QList<ClassRollEntry> m_roll;
    QList<CountRow> m_rows;
    int m_cards = 0;
};

enum class AnalysisResult { Done, NoClassRoll };

// Rebuilds the counts of a class from its stored cards, in one transaction. A
// class without class-teacher roll rows is refused (its old counts removed).
// Throws frame::DbError.
AnalysisResult analyse_cards(const QSqlDatabase &db, const QString &classCode, const CardLayout &layout,
                             const AnalysisOptions &options);

// The course order of the card groups, CourseOrder.ini [Course] Course0 .. Course<GroupNum-1>.
class CourseOrderFile {
public:
    static QString fileName() { return QStringLiteral("CourseOrder.ini"); }
    static QStringList defaultOrder();
    // Empty texts for missing keys, as many as the card has groups.
    static QStringList load(const QString &path, int groupNum);
    static bool save(const QString &path, const QStringList &courses);
};

} // namespace evaluation
