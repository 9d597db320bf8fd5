#pragma once
#include "SchemaRegistry.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>

namespace frame {

// A table the programs make, at start or by the version ladder, and the
// columns the ladder adds to it later (none for most).
struct MadeTable {
    TableDef table;
    QList<ColumnDef> added;
};
// Every table the programs make: the one list of what they make, and so of
// what widenNarrowColumns widens and what a restore takes as made by an older
// version (the added columns not yet there, a column narrower).
const QList<MadeTable> &madeTables();

// Widens, at program start, every column a database holds narrower than
// declared (a varchar of fewer characters, a numeric of fewer digits before or
// after the point), in place with its rows kept, so that a value one table
// takes is never refused by another; nothing is ever made narrower. Covers
// every column of madeTables(), the added ones included; tables the database
// lacks are left to their creator. One transaction; throws DbError (nothing
// changed then). Returns "table.column" of each widened column.
QStringList widenNarrowColumns(const QSqlDatabase &db);

// Whether widenNarrowColumns takes a column stored as `stored` (lower case, no
// blanks: "varchar(10)", "numeric(7,3)") to the declared portable type: an
// older version of the programs made it narrower.
bool isWidenedTo(const QString &declared, const QString &stored);

// The version ladder that brings an older evaluation schema up to the current
// version: columns added to three evaluation tables, the summary table, the
// bookkeeping tables and the view VTeacherScore.
class SchemaUpdate {
public:
    static inline const QString kCurrent = QStringLiteral("5.00.10");
    static inline const QString kFirstStep = QStringLiteral("5.00.09");
    // The one view the programs make.
    static inline const QString kTeacherScoreView = QStringLiteral("VTeacherScore");

    explicit SchemaUpdate(QSqlDatabase db);

    // Reads the stored version; true when it sorts before the current one or cannot be read.
    bool need_update();
    // Whether a stored version (empty: none) is older than the current one.
    static bool isOlder(const QString &stored);
    QString version() const { return m_version; }

    // The evaluation summary table the first rung creates. Its names, courses
    // and class lists are as wide as the teacher roll's they are summed from.
    static TableDef summaryTable();

    // The view VTeacherScore as the second rung makes it.
    static QString teacherScoreView();

    // The statements that give an empty schema of a new database what the
    // first start gives it: every table the programs make (with the columns
    // the ladder adds), their indexes, the view, and the current version.
    static QStringList newDatabaseStatements(Engine engine);

    // What the first rung gives a database: the columns it adds to the older
    // evaluation tables (each table with those columns only, in the order
    // added), and the tables it creates (the summary, UpdateRecord, Version).
    static QList<TableDef> addedColumns();
    static QList<TableDef> createdTables();

    // Statements of one rung, in order: from no version to "5.00.09", and from "5.00.09" on.
    QStringList firstStepStatements() const;
    QStringList secondStepStatements() const;

    // Runs the ladder. A failing statement is reported through onError (its
    // text and the statement) and the ladder goes on. A stored version that
    // matches no rung is reported once through onUnknown and left alone. On a
    // database without a version row each step first looks whether its change
    // (a column, a table, the view) is made already, and skips it if so.
    void update_database(const std::function<void(const QString &error, const QString &sql)> &onError,
                         const std::function<void(const QString &version)> &onUnknown);

    // For a database whose tables are already those of the current version
    // but whose version rows came from elsewhere (a backup's rows loaded into
    // tables a restore made as the programs make them today): a version that
    // needs an update is replaced by the current one, so that the ladder does
    // not run its statements again over what is already there. A newer
    // version is kept. One transaction; throws DbError.
    void recordCurrentVersion();

private:
    QSqlDatabase m_db;
    QString m_version;
};

} // namespace frame
