/*
 * Keeps the teaching and web-login tables (ac_course_teacher, xj_teacher, xj_teacher_class)
 * through static helpers that bind each value as a query parameter. Writes that must check before
 * writing, or that replace whole tables, run inside one frame::Transaction and commit only at the
 * end. Checks report a refusal as text through an optional out pointer rather than throwing.
 * Passwords pass through storedPassword or a hash made in advance, so an empty one is stored as
 * NULL.
 */
#include "TeacherSettings.h"
#include "frame/ClassRun.h"
#include "frame/Database.h"
#include "frame/PasswordHash.h"

#include <QtConcurrent/QtConcurrentMap>

namespace scores {

using frame::exec;

namespace {

// Lets every caller pass a null refusal pointer when it does not want the reason.
void setRefusal(QString *refusal, const QString &text)
{
    if (refusal)
        *refusal = text;
}

} // namespace

// An invalid scalar means no row other than `except` pairs this teacher, course and class; add
// passes -1 so that no existing row is excused.
QString CourseTeachers::listedAlready(const QSqlDatabase &db, const QString &course, const QString &classCode,
                                     const QString &teacher, qint64 except)
{
    if (!frame::scalar(db,
                       "SELECT 1 FROM ac_course_teacher WHERE course_name = ? AND class_code = ? AND teacher = ? "
                       "AND id <> ? LIMIT 1",
                       {frame::boundText(course), frame::boundText(classCode), frame::boundText(teacher), except})
             .isValid())
        return {};
    return QStringLiteral("班级%1的%2已有任课教师%3，不能重复设置！")
        .arg(classCode.trimmed(), course.trimmed(), teacher.trimmed());
}

// The refusal is cleared first, so a caller sees empty text whenever rows were written.
int CourseTeachers::add(const QSqlDatabase &db, const QString &course, const QString &gradeCode,
                        const QString &classRun, const QString &teacher, int classLen, QString *refusal)
{
    setRefusal(refusal, {});
    const QStringList classes = frame::classCodesOfRun(gradeCode, classRun, classLen);
    // indexOf finds the first occurrence, so an earlier index means a repeat: for the codes A, B,
    // A the check at i = 2 finds 0 and refuses before any query runs.
    for (qsizetype i = 0; i < classes.size(); ++i)
        if (classes.indexOf(classes.at(i)) < i) {
            setRefusal(refusal, QStringLiteral("班级列表中的班级%1出现了两次，请检查！").arg(classes.at(i)));
            return 0;
        }
    // Every class is checked before the first insert, so a refusal returns with nothing written
    // and a run is stored whole or not at all.
    frame::Transaction tx(db);
    for (const QString &classCode : classes)
        if (const QString listed = listedAlready(db, course, classCode, teacher, -1); !listed.isEmpty()) {
            setRefusal(refusal, listed);
            return 0;
        }
    for (const QString &classCode : classes)
        exec(db, "INSERT INTO ac_course_teacher (course_name, grade_code, class_code, teacher) VALUES (?, ?, ?, ?)",
             {frame::boundText(course), frame::boundText(gradeCode), classCode, frame::boundText(teacher)});
    tx.commit();
    return int(classes.size());
}

// Passing the row's own id lets a row be saved unchanged without clashing with itself.
bool CourseTeachers::change(const QSqlDatabase &db, qint64 id, const QString &course, const QString &classCode,
                            const QString &teacher, QString *refusal)
{
    setRefusal(refusal, {});
    frame::Transaction tx(db);
    if (const QString listed = listedAlready(db, course, classCode, teacher, id); !listed.isEmpty()) {
        setRefusal(refusal, listed);
        return false;
    }
    exec(db, "UPDATE ac_course_teacher SET course_name = ?, class_code = ?, teacher = ? WHERE id = ?",
         {frame::boundText(course), frame::boundText(classCode), frame::boundText(teacher), id});
    tx.commit();
    return true;
}

void CourseTeachers::remove(const QSqlDatabase &db, qint64 id)
{
    exec(db, "DELETE FROM ac_course_teacher WHERE id = ?", {id});
}

// The delete and the insert share one transaction, so the table is never seen empty; DISTINCT
// gives each teacher, grade, class and course one row, and the count returned is the rows
// inserted.
int CourseTeachers::importFromEvaluation(const QSqlDatabase &db)
{
    frame::Transaction tx(db);
    exec(db, "DELETE FROM ac_course_teacher");
    const int n = exec(db, "INSERT INTO ac_course_teacher (teacher, grade_code, class_code, course_name) "
                           "SELECT DISTINCT teacher_name, grade_code, class_code, course_name FROM eva_class_teacher")
                      .numRowsAffected();
    tx.commit();
    return n;
}

namespace {
// An empty typed password becomes a null QVariant of string type, bound as NULL, so no hash of the
// empty text is ever stored.
QVariant storedPassword(const QString &typed)
{
    return typed.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(frame::hashPassword(typed));
}
} // namespace

// RETURNING gives the new teacher_id; 0 comes back when no row is returned, and finish() releases
// the query.
qint64 WebAccounts::add(const QSqlDatabase &db, const QString &code, const QString &name, const QString &password,
                        const QString &right)
{
    QSqlQuery q = exec(db,
                       "INSERT INTO xj_teacher (teacher_code, teacher_name, pass, \"right\") VALUES (?, ?, ?, ?) "
                       "RETURNING teacher_id",
                       {frame::boundText(code), frame::boundText(name), storedPassword(password), frame::boundText(right)});
    const qint64 id = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    return id;
}

// Two statements, so that an empty newPassword leaves the pass column untouched.
void WebAccounts::change(const QSqlDatabase &db, qint64 id, const QString &code, const QString &name,
                         const QString &newPassword, const QString &right)
{
    if (newPassword.isEmpty())
        exec(db, "UPDATE xj_teacher SET teacher_code = ?, teacher_name = ?, \"right\" = ? WHERE teacher_id = ?",
             {frame::boundText(code), frame::boundText(name), frame::boundText(right), id});
    else
        exec(db,
             "UPDATE xj_teacher SET teacher_code = ?, teacher_name = ?, pass = ?, \"right\" = ? WHERE teacher_id = ?",
             {frame::boundText(code), frame::boundText(name), storedPassword(newPassword), frame::boundText(right), id});
}

void WebAccounts::remove(const QSqlDatabase &db, qint64 id)
{
    exec(db, "DELETE FROM xj_teacher WHERE teacher_id = ?", {id});
}

void WebAccounts::clearPassword(const QSqlDatabase &db, qint64 id)
{
    exec(db, "UPDATE xj_teacher SET pass = NULL WHERE teacher_id = ?", {id});
}

// The roll is read and hashed before the transaction opens, keeping the slow hashing out of it;
// the count returned includes roll entries with an empty id.
int WebAccounts::importFromEvaluation(const QSqlDatabase &db, bool append)
{
    struct Teacher {
        QString id, name, hash;
    };
    QList<Teacher> roll;
    QSqlQuery q = exec(db, "SELECT id, teacher_name FROM eva_teacher_list");
    while (q.next())
        roll.append({q.value(0).toString().trimmed(), q.value(1).toString(), {}});
    // Each hash takes a noticeable moment by design; spread them over the cores.
    QtConcurrent::blockingMap(roll, [](Teacher &t) {
        // An empty id gets no hash and so is stored with a NULL password.
        if (!t.id.isEmpty())
            t.hash = frame::hashPassword(t.id);
    });

    frame::Transaction tx(db);
    if (!append) {
        exec(db, "DELETE FROM xj_teacher");
        exec(db, "DELETE FROM xj_teacher_class");
    }
    for (const Teacher &t : roll)
        exec(db, "INSERT INTO xj_teacher (teacher_code, pass, teacher_name, \"right\") VALUES (?, ?, ?, ?)",
             {t.id, t.hash.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t.hash), t.name,
              kCourseTeacher});
    // Class rights are copied with the evaluation roll's id as login name, matching the
    // teacher_code written above.
    exec(db, "INSERT INTO xj_teacher_class (teacher_code, grade_code, class_code, course_name) "
             "SELECT id, grade_code, class_code, course_name FROM eva_class_teacher");
    tx.commit();
    return int(roll.size());
}

bool WebAccounts::exists(const QSqlDatabase &db, const QString &code)
{
    return frame::scalar(db, "SELECT count(*) FROM xj_teacher WHERE teacher_code = ?", {frame::boundText(code)}).toInt() > 0;
}

// The grade code is the first gradeEnd characters of the trimmed class code: "20230105" with
// gradeEnd 4 gives "2023".
bool TeacherClassRights::add(const QSqlDatabase &db, const QString &code, const QString &classCode,
                             const QString &course, int gradeEnd)
{
    if (!WebAccounts::exists(db, code))
        return false;
    const QString c = classCode.trimmed();
    exec(db, "INSERT INTO xj_teacher_class (teacher_code, grade_code, class_code, course_name) VALUES (?, ?, ?, ?)",
         {frame::boundText(code), c.left(gradeEnd), c, frame::boundText(course)});
    return true;
}

// The grade code is derived as in add, but no account check is made here.
void TeacherClassRights::change(const QSqlDatabase &db, qint64 id, const QString &code, const QString &classCode,
                                const QString &course, int gradeEnd)
{
    const QString c = classCode.trimmed();
    exec(db,
         "UPDATE xj_teacher_class SET teacher_code = ?, class_code = ?, grade_code = ?, course_name = ? "
         "WHERE teacher_id = ?",
         {frame::boundText(code), c, c.left(gradeEnd), frame::boundText(course), id});
}

void TeacherClassRights::remove(const QSqlDatabase &db, qint64 id)
{
    exec(db, "DELETE FROM xj_teacher_class WHERE teacher_id = ?", {id});
}

} // namespace scores
