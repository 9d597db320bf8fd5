#pragma once
// Reading the text pg_restore makes of a dump as data: names, column lists and
// column types are taken apart and checked here, and statements are built from
// them by the restore itself. No statement text from a dump is ever run.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace backup::dumptext {

// A name as pg_dump writes it: plain (lower case letters, digits, "_", "$") or
// in double quotes (a doubled quote stands for itself). Null when `text` is no
// such name as a whole.
QString identifier(QStringView text);

// "a, \"b c\", d" as names; nullopt when any part is no name.
std::optional<QStringList> identifierList(QStringView text);

// The head of a block of rows: "COPY public.<table> (<columns>) FROM stdin;".
struct CopyHead {
    QString table;
    QStringList columns;
};
std::optional<CopyHead> copyHead(const QString &line);

// A plain table of a dump as its definition names it: its columns with their
// types, numeric defaults and NOT NULL.
struct TableText {
    struct Column {
        QString name;
        QString type;
        QString defaultValue; // empty: none
        bool notNull = false;
    };
    QString name;
    QList<Column> columns;
};

// The tables of `schemaText` (pg_restore's text of a dump's definitions),
// taken apart without running anything. Throws BackupError naming a table
// definition that is not a plain table of plain types, or a table or column
// name the programs never give (frame::isPlainName), so that no statement is
// ever built from such a name.
QList<TableText> tableDefinitions(const QString &file, const QString &schemaText);

// Why `name`, read from the backup `file`, cannot be used: a BackupError when
// it is not of the kind the programs give their tables and columns.
void requirePlainName(const QString &file, const QString &name);

// Statements that give `db` the tables and columns of `tables` that it does
// not have yet, built from their names and types alone: a plain table for a
// table it lacks, an added column for a column one of its tables lacks; types
// as checked, numeric defaults kept, nothing else.
QStringList plainTables(const QList<TableText> &tables, const QSqlDatabase &db);

} // namespace backup::dumptext
