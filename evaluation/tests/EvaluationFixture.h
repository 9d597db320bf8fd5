#pragma once
#include "tests/support/TempDatabase.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace evaluationtest {

// A temporary database on one engine with every table and the evaluation
// columns, table and view that the schema update adds.
class EvaluationDb : public testsupport::TempDatabase {
public:
    explicit EvaluationDb(const QString &engine);
};

int count(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
QString text(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
// A numeric column as a number (NULL reads as -1).
double number(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});

void addRollRow(const QSqlDatabase &db, const QString &id, const QString &name, const QString &grade,
                const QString &classList, const QString &course);
void addClassRollRow(const QSqlDatabase &db, const QString &classCode, const QString &id, const QString &name,
                     const QString &course);
void addItem(const QSqlDatabase &db, const QString &grade, const QString &course, int n, const QString &score);
void addCard(const QSqlDatabase &db, const QString &classCode, int id, const QString &result_1, const QString &result_2);

} // namespace evaluationtest
