#pragma once
#include "ConnectionSettings.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace frame {

// A column in the portable type vocabulary: "id" (generated integer key),
// "varchar(n)", "int", "bigint", "numeric(p,s)", "float", "text", "date",
// "datetime", "blob". Each engine gets its own spelling.
struct ColumnDef {
    QString name;
    QString type;
    bool notNull = false;
    // Never below zero (counts, hours, places): typed values refuse a minus sign.
    bool nonNegative = false;
};

struct IndexDef {
    QStringList columns;
    bool unique = false;
};

// One table, declared once for both engines.
struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QStringList primaryKey;
    QList<IndexDef> indexes;

    explicit TableDef(QString tableName = {}) : name(std::move(tableName)) {}
    TableDef &col(const QString &columnName, const QString &type, bool notNull = false);
    // The generated integer key column `id`.
    TableDef &id(const QString &columnName = QStringLiteral("id"));
    TableDef &key(const QStringList &cols);
    TableDef &index(const QStringList &cols);
    TableDef &unique(const QStringList &cols);
    // Marks declared number columns that can never be below zero.
    TableDef &nonNegative(const QStringList &cols);
    // The same columns under another name (work and backup copies of a table).
    TableDef renamed(const QString &newName) const;
};

QString sqlType(Engine engine, const QString &portableType);
QString createTableSql(Engine engine, const TableDef &table);
QStringList createIndexSql(const TableDef &table);
// The name the programs give an index of a table, as they write it.
QString indexName(const TableDef &table, const IndexDef &ix);
// A declared table or column name as PostgreSQL keeps it: without the quotes
// a reserved word is declared in ("right"), its ASCII letters in lower case
// (the server folds no other letters of a name written without quotes).
QString keptName(QString declared);

// Every table of the suite. Each subsystem adds its tables from a source file
// of its own at program start (a static initialiser), so any program can give
// a new database the whole schema.
class SchemaRegistry {
public:
    static bool add(const QList<TableDef> &tables);
    static const QList<TableDef> &tables();
    static const TableDef *find(const QString &name);
};

// Creates every registered table the database lacks, with its indexes, in one
// transaction; returns the names created. Throws DbError on failure (nothing is created then).
// Then adds the plain indexes that tables made earlier lack.
QStringList createMissingTables(const QSqlDatabase &db);

} // namespace frame
