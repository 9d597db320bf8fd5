#pragma once
// Reading the text pg_restore makes of a dump as data, word by word as
// PostgreSQL reads it: names, column lists, column types and constant
// defaults are taken apart and checked here, and statements are built from
// them by the restore itself. No statement text from a dump is ever run.
#include "DumpRights.h"
#include "Progress.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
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
// types, defaults and NOT NULL, and its checks.
struct TableText {
    struct Column {
        QString name;
        QString type;
        QString defaultValue;     // as the restore writes it again; empty: none
        bool consoleDefault = false; // a default other than a number (a text, true, false, NULL, a clock value)
        bool consoleType = false;    // a type only a table of the console has (an array, money, ...)
        bool serial = false;         // numbered by a sequence of its own (serial, bigserial)
        QString identity;            // "ALWAYS" or "BY DEFAULT" for an identity column; empty: none
        QString identityOptions;     // its sequence's start, step, bounds, as written again; empty: the defaults
        bool notNull = false;
        QString collation;        // of the server's catalog (pg_catalog); null: the database's own
        QString written;          // the column's definition as the dump has it, for messages
    };
    struct Check {
        QString name;
        QString expression; // as the restore writes it again
        QString written;
    };
    QString name;
    QList<Column> columns;
    QList<Check> checks;
};

// A table's key or unique columns, as a dump adds them after the table.
struct KeyText {
    QString table;
    QString name;
    bool primary = false; // else unique
    bool nullsNotDistinct = false; // a unique key that takes NULLs for equal
    QStringList columns;
    QStringList include;  // columns the key's index carries besides
    QString timing;       // "DEFERRABLE INITIALLY DEFERRED" and the like, in the grammar's words; empty: none
    QString written;      // as the dump has it, for messages
};

// A foreign key of a table, as a dump adds it after the rows.
struct ForeignKeyText {
    QString table;
    QString name;
    QStringList columns;
    QString referenced;
    QStringList referencedColumns;
    QString rules; // MATCH, ON UPDATE, ON DELETE, DEFERRABLE ... as the restore writes them again
    QString written; // as the dump has it, for messages
    bool readable = false; // whether it is one the restore can write again
};

// An index of a table.
struct IndexText {
    QString table;
    QString name;
    bool unique = false;
    QString method;
    QStringList items;   // each as the restore writes it again
    QStringList include; // columns
    QString where;       // the expression of a partial index, as written again
    QString written;     // as the dump has it, for messages
    bool readable = false; // whether it is one the restore can write again
};

// What the restore takes from the definitions of a dump.
struct SchemaText {
    QList<TableText> tables;
    QList<KeyText> keys;
    QList<ForeignKeyText> foreignKeys;
    QList<IndexText> indexes;
    QStringList views; // their names
    // The sequences of serial and identity columns, by their names in the
    // dump: the table and the column each numbers.
    QHash<QString, std::pair<QString, QString>> sequences;
    // The rights given on the dump's own tables, views, sequences and the
    // public schema, in their order, and the owners of its tables, views
    // and sequences.
    QList<RightsText> rights;
    QList<OwnerText> owners;
};

// The definitions of `schemaText` (pg_restore's text of a dump's
// definitions), taken apart without running anything, texts read as the
// script's standard_conforming_strings says. Throws BackupError naming a
// table definition that is not a plain table of known types, a check,
// default, key or foreign key the restore cannot write again from its parts
// (DumpExpression.h), any other definition that would be part of a table
// (another kind of constraint, a table's settings), a definition in another
// schema, or a table or column name the programs never give
// (frame::isPlainName), so that no statement is ever built from such a name.
// A definition is held only while it is read, and one longer than the
// restore reads (tens of thousands of words) refuses the file as damaged.
// `progress` is called now and then, so the window stays alive.
SchemaText readSchema(const QString &file, const QString &schemaText, const Progress &progress = {});

// Why `name`, read from the backup `file`, cannot be used: a BackupError when
// it is not of the kind the programs give their tables and columns.
void requirePlainName(const QString &file, const QString &name);

// Statements that give a database the tables and columns of `schema` that
// it does not have yet (it has `columns`, by table), built from their names,
// types and constants alone: a table for a table it lacks, an added column
// for a column one of its tables lacks; types as checked, constant defaults
// and NOT NULL kept, and of the tables `ownTables` names (those an operator
// made) their numbering, clock defaults and checks too, nothing else.
QStringList missingDefinitions(const SchemaText &schema, const QHash<QString, QSet<QString>> &columns,
                               const std::function<bool(const QString &table)> &ownTables);

// A statement the restore builds, and the table it works on.
struct TableStatement {
    QString sql;
    QString table;
};

// Statements that give the tables `ownTables` names (made by
// missingDefinitions) their keys, indexes and foreign keys, once their rows
// are in: each made over the rows at once, as the server's own restore does.
QList<TableStatement> laterDefinitions(const SchemaText &schema,
                                       const std::function<bool(const QString &table)> &ownTables);

} // namespace backup::dumptext
