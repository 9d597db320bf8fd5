#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace scores {

// A class of the score program (ac_class) as the class dialog gives it.
struct ClassRow {
    QString gradeCode;
    QString classCode;
    QString className;
    QString headCount; // digits or empty (= 0)
    QString chargeTeacher;
};

// The score program's own copy of the classes, which the class window edits.
class ClassSettings {
public:
    enum class Check { Ok, EmptyGrade, EmptyClass, Duplicate, BadHeadCount };

    // Empty = 0; otherwise only digits.
    static std::optional<int> parseHeadCount(const QString &typed);
    static QString message(Check check);

    // Adding refuses an empty grade or class code and a class code that exists in any grade.
    static Check add(const QSqlDatabase &db, const ClassRow &row);
    // Changing makes no checks beyond the head count (a code another row has is accepted).
    static Check change(const QSqlDatabase &db, qint64 id, const ClassRow &row);
    static void remove(const QSqlDatabase &db, qint64 id);
    // Sets the head count of each listed row to its class's number of students, in one transaction.
    static void updateHeadCounts(const QSqlDatabase &db, const QList<qint64> &ids);
    // Replaces every class by the classes of the student register with their stored head counts.
    static int importFromRegister(const QSqlDatabase &db);
    static QStringList grades(const QSqlDatabase &db);
};

} // namespace scores
