#pragma once
// The rows of a query handed over one by one, for jobs that read thousands of values:
// on SQLite under SQLite's own interface (the driver's cost per value is
// several times SQLite's), on a server through the driver.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>

namespace frame {

// One row of a query being read.
class RowValues {
public:
    virtual ~RowValues() = default;
    virtual int count() const = 0;
    // What the column holds: on SQLite whole numbers as qint64, other numbers
    // as double, texts as QString, bytes as QByteArray; NULL as an invalid or
    // null QVariant.
    virtual QVariant value(int column) const = 0;
    // The column as text (a null text for NULL).
    virtual QString text(int column) const = 0;
    // The column as a whole number, NULL as 0; *ok is false for a value that
    // is no whole number.
    virtual qint64 whole(int column, bool *ok) const = 0;
};

// Runs a SELECT with the values bound as exec() binds them and hands each row
// to `visit`, in order. On a server, outside a transaction, the connection
// keeps the statement prepared from its first run on (for statements that run
// again and again, such as a statistic's). Throws DbError.
void forEachRow(const QSqlDatabase &db, const QString &sql, const QVariantList &binds,
                const std::function<void(const RowValues &)> &visit);

} // namespace frame
