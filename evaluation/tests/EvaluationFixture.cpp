/*
 * Test helpers over one temporary database. EvaluationDb builds it through
 * testsupport::TempDatabase and runs the schema update at once, so a test starts from the full
 * schema. count, text and number read one value through frame::scalar, and each add function
 * inserts one row with bound values.
 */
#include "EvaluationFixture.h"
#include "frame/Database.h"
#include "frame/SchemaUpdate.h"

#include <QSqlQuery>
#include <QTest>

namespace evaluationtest {

using frame::exec;

EvaluationDb::EvaluationDb(const QString &engine) : testsupport::TempDatabase(engine)
{
    frame::SchemaUpdate update(db());
    // A failing statement ends the whole test run through qFatal with its error and SQL; the
    // second callback's text is dropped.
    update.need_update();
    update.update_database([](const QString &error, const QString &sql) { qFatal("%s: %s", qPrintable(error), qPrintable(sql)); },
                           [](const QString &) {});
}

int count(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    return frame::scalar(db, sql, binds).toInt();
}

QString text(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    return frame::scalar(db, sql, binds).toString();
}

double number(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    const QVariant v = frame::scalar(db, sql, binds);
    // -1 tells a NULL score apart from 0.
    return v.isNull() ? -1 : v.toDouble();
}

void addRollRow(const QSqlDatabase &db, const QString &id, const QString &name, const QString &grade,
                const QString &classList, const QString &course)
{
    exec(db, "INSERT INTO eva_teacher_list (id, teacher_name, grade_code, class_code, course_name) VALUES (?, ?, ?, ?, ?)",
         {id, name, grade, classList, course});
}

void addClassRollRow(const QSqlDatabase &db, const QString &classCode, const QString &id, const QString &name,
                     const QString &course)
{
    // grade_code is the class code's first four characters: 010101 gives 0101.
    exec(db,
         "INSERT INTO eva_class_teacher (grade_code, class_code, id, teacher_name, course_name) VALUES (?, ?, ?, ?, ?)",
         {classCode.left(4), classCode, id, name, course});
}

void addItem(const QSqlDatabase &db, const QString &grade, const QString &course, int n, const QString &score)
{
    // The score is passed as text, so a test can give 4.5 or 5.000.
    exec(db, "INSERT INTO eva_score_stand (id, item_name, grade_code, course_name, score) VALUES (?, ?, ?, ?, ?)",
         {QString::number(n), QString("项目%1").arg(n), grade, course, score});
}

void addCard(const QSqlDatabase &db, const QString &classCode, int id, const QString &result_1, const QString &result_2)
{
    exec(db, "INSERT INTO eva_read_answer (class_code, id, result_1, result_2) VALUES (?, ?, ?, ?)",
         {classCode, id, result_1, result_2});
}

} // namespace evaluationtest
