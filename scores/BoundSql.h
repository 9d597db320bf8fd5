#pragma once
#include "frame/RowReading.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace scores {

// A piece of SQL with the values its "?" marks bind, in order. Pieces join
// with +, text and values alike, so a statement built from shared conditions
// keeps its marks and values in step however its pieces were made.
class BoundSql {
public:
    BoundSql() = default;
    BoundSql(const char *text) : m_text(QString::fromUtf8(text)) {}
    BoundSql(QString text, QVariantList binds = {}) : m_text(std::move(text)), m_binds(std::move(binds)) {}

    // "?" bound to the value.
    static BoundSql value(const QVariant &v) { return {QStringLiteral("?"), {v}}; }
    // "?, ?, ..." bound to the values, for IN (...).
    static BoundSql list(const QStringList &values);
    // The values for IN (...) up to a couple of thousand, else the select that
    // finds them again: a statement with very many values is slow to bind, but
    // a thousand bound values still cost less than a second pass over the exam.
    static BoundSql listOr(const QStringList &values, const BoundSql &select);

    BoundSql &operator+=(const BoundSql &other)
    {
        m_text += other.m_text;
        m_binds += other.m_binds;
        return *this;
    }
    friend BoundSql operator+(BoundSql a, const BoundSql &b) { return a += b; }

    const QString &text() const { return m_text; }
    const QVariantList &binds() const { return m_binds; }
    // Runs it, forward only. Throws frame::DbError.
    QSqlQuery exec(const QSqlDatabase &db) const;
    // Runs a select and hands each row to `row` (frame::forEachRow: a statistic's
    // long statement, run again and again, stays prepared on a server connection).
    // Throws frame::DbError.
    void forEachRow(const QSqlDatabase &db, const std::function<void(const frame::RowValues &)> &row) const;

private:
    QString m_text;
    QVariantList m_binds;
};

} // namespace scores
