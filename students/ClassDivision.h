#pragma once
#include "Rejection.h"
#include "StudCodeLayout.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>

namespace students {

// The class a student of rank `rank` (0-based, best first) is dealt to, as a
// position in the order list of `n` classes: blocks of n students, block b
// starting at position b, so every class gets a like mix of strong and weak.
int dealPosition(int rank, int n);

// What the wizard's division page holds (texts as typed).
struct DivisionRequest {
    QString grade;
    QString classCount;
    QString classList;
    QString marker;          // empty: the ordinary group ("普通班"); else the kindcode
    bool partialBasis = false;
    QList<int> partialScores; // 1..7, the ticked "成绩n"
    bool bySex = false;
    QString boyOrder, girlOrder;
};

// Groups and divides the new students of a grade (xj_new_student_info).
class ClassDivision {
public:
    ClassDivision(QSqlDatabase db, StudCodeLayout layout) : m_db(std::move(db)), m_layout(layout) {}

    // Students of the grade in a group: empty marker = the ordinary group.
    int groupCount(const QString &grade, const QString &marker) const;

    // The grouping step's checks ("年级代码不能为空！", ...), then marks the best
    // `countText` ungrouped students of the grade (by all_score) with `marker`.
    // Returns how many were marked in *marked. One transaction.
    static Refused checkGrouping(const QString &grade, const QString &marker, const QString &countText);
    Refused groupBest(const QString &grade, const QString &marker, const QString &countText, int *marked = nullptr);

    // The division's input checks, in the wizard's order; nothing is read.
    Refused check(const DivisionRequest &request) const;
    // True when a listed class already holds staged students (the wizard asks first).
    bool classesHoldStudents(const DivisionRequest &request) const;
    // Deals the group to the classes, numbers every staged row of the listed
    // classes, and sets the head counts of those classes (rows are updated in
    // place, missing classes inserted). One transaction; throws frame::DbError.
    void divide(const DivisionRequest &request);

private:
    QStringList classNumbers(const QString &list) const;
    QList<qint64> ranked(const DivisionRequest &request, const QString &sex) const;

    QSqlDatabase m_db;
    StudCodeLayout m_layout;
};

} // namespace students
