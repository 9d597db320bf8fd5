#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace scores {

// Who teaches which course in which class (ac_course_teacher).
class CourseTeachers {
public:
    // One row per class number of the run (cut by classLen), in one transaction; returns the rows written.
    // A teacher has a class once per course: a class he already has for the course, or one the run
    // names twice, writes nothing, returns 0 and says which in *refusal.
    static int add(const QSqlDatabase &db, const QString &course, const QString &gradeCode, const QString &classRun,
                   const QString &teacher, int classLen, QString *refusal = nullptr);
    // The class box holds a full class code and is stored as typed. Refused (false,
    // nothing written, *refusal says why) when another row holds the same teacher,
    // course and class.
    static bool change(const QSqlDatabase &db, qint64 id, const QString &course, const QString &classCode,
                       const QString &teacher, QString *refusal = nullptr);
    static void remove(const QSqlDatabase &db, qint64 id);
    // Why a row may not give the teacher this class for the course: a row other
    // than `except` does already. Empty when it may.
    static QString listedAlready(const QSqlDatabase &db, const QString &course, const QString &classCode,
                                 const QString &teacher, qint64 except);
    // Replaces every row by the class-teacher roll of the evaluation program (each
    // teacher, class and course once), in one transaction.
    static int importFromEvaluation(const QSqlDatabase &db);
};

// Logins of teachers for the web score query (xj_teacher). Passwords are kept
// as Argon2id hash strings; no password is NULL, never a hash of "".
class WebAccounts {
public:
    static inline const QString kCourseTeacher = QStringLiteral("任课教师");
    static inline const QString kLeader = QStringLiteral("领导");

    static qint64 add(const QSqlDatabase &db, const QString &code, const QString &name, const QString &password,
                      const QString &right);
    // newPassword empty: the stored password stays (clearing is clearPassword).
    static void change(const QSqlDatabase &db, qint64 id, const QString &code, const QString &name,
                       const QString &newPassword, const QString &right);
    static void remove(const QSqlDatabase &db, qint64 id);
    static void clearPassword(const QSqlDatabase &db, qint64 id);
    // Accounts from the evaluation roll (login name and first password = roll id) and
    // their class rights; without append both tables are emptied first. One transaction.
    static int importFromEvaluation(const QSqlDatabase &db, bool append);
    static bool exists(const QSqlDatabase &db, const QString &code);
};

// The classes and courses a web login may see (xj_teacher_class).
class TeacherClassRights {
public:
    // Refused (false, nothing written) when the login name has no account.
    static bool add(const QSqlDatabase &db, const QString &code, const QString &classCode, const QString &course,
                    int gradeEnd);
    static void change(const QSqlDatabase &db, qint64 id, const QString &code, const QString &classCode,
                       const QString &course, int gradeEnd);
    static void remove(const QSqlDatabase &db, qint64 id);
};

} // namespace scores
