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

// Statements that give `db` the tables and columns of `schemaText`
// (pg_restore's text of a dump's definitions) that it does not have yet,
// built from their names and types alone: a plain table for a table it
// lacks, an added column for a column one of its tables lacks; types from a
// list of plain types, numeric defaults kept, nothing else. Throws
// BackupError naming a definition that is not of that kind.
QStringList plainTables(const QString &file, const QString &schemaText, const QSqlDatabase &db);

} // namespace backup::dumptext
