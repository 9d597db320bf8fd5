#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace frame {

// A WHERE condition with its bound values, built from typed criteria: every
// value is a bound parameter; column names come from the window's fixed lists.
//
//   frame::SqlFilter f;
//   f.addPrefix("teacher_code", edit_code->text());     // literal: "%" and "_" typed match themselves
//   f.addEqual("sex", combo_sex->currentText());        // an empty criterion is not applied
//   f.addBetween("rq", from, to);
//   model->load(db, f);
class SqlFilter {
public:
    // Whether a typed prefix may carry its own LIKE wildcards.
    enum class Wildcards { Literal, Kept };

    SqlFilter() = default;
    // A first condition written by the caller, e.g. {"grade_code = ?", {grade}}.
    SqlFilter(const QString &condition, const QVariantList &binds = {}) { add(condition, binds); }

    // Any condition with one "?" per bound value.
    void add(const QString &condition, const QVariantList &binds = {});
    // column = typed text, trimmed; nothing when the typed text is empty.
    void addEqual(const QString &column, const QString &typed);
    // column = value, always applied (a null value is bound as NULL).
    void addValue(const QString &column, const QVariant &value);
    // column LIKE typed%, trimmed; nothing when the typed text is empty.
    void addPrefix(const QString &column, const QString &typed, Wildcards wildcards = Wildcards::Literal);
    // column BETWEEN from AND to.
    void addBetween(const QString &column, const QVariant &from, const QVariant &to);

    bool isEmpty() const { return m_conditions.isEmpty(); }
    // The conditions joined by AND; empty when there is none.
    QString where() const { return m_conditions.join(QStringLiteral(" AND ")); }
    // " WHERE ..." or nothing, to append to a SELECT.
    QString whereClause() const { return isEmpty() ? QString() : QStringLiteral(" WHERE ") + where(); }
    const QVariantList &binds() const { return m_binds; }

private:
    QStringList m_conditions;
    QVariantList m_binds;
};

} // namespace frame
