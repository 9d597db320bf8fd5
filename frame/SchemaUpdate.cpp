/*
 * Brings an older database up to the current schema by a ladder of two steps, and widens text and
 * number columns that are stored narrower than they are declared. need_update reads the stored
 * version into m_version and must run before update_database, which walks the ladder from that
 * version. The first step adds columns and creates tables; the second creates the teacher-score
 * view and sets the version to kCurrent. madeTables joins the registry's tables with the ones this
 * ladder creates or extends, and both newDatabaseStatements and widenNarrowColumns work from it.
 */
#include "SchemaUpdate.h"
#include "Database.h"
#include "ColumnLimit.h"
#include "SchemaRegistry.h"

#include <QMap>
#include <QSet>
#include <QRegularExpression>
#include <QSqlQuery>

namespace frame {

SchemaUpdate::SchemaUpdate(QSqlDatabase db) : m_db(std::move(db)) {}

// A query that throws, such as one on a database without a Version table, counts as needing the
// update and leaves m_version empty, so update_database starts from the first step.
bool SchemaUpdate::need_update()
{
    try {
        const QVariant v = scalar(m_db, "SELECT Version FROM Version");
        m_version = v.toString().trimmed();
    } catch (const DbError &) {
        return true;
    }
    return isOlder(m_version);
}

bool SchemaUpdate::isOlder(const QString &stored)
{
    // Plain character comparison, as the versions have always been compared.
    return stored.trimmed() < kCurrent;
}

TableDef SchemaUpdate::summaryTable()
{
    // The column order is the table's layout: id, names and codes, then four counters per item,
    // totals, the twenty item scores and part_score.
    TableDef sum("eva_read_sumscore");
    sum.col("id", "varchar(4)", true)
        .col("teacher_name", "varchar(20)")
        .col("course_name", "varchar(20)")
        .col("grade_code", "varchar(4)")
        .col("class_code", "varchar(200)");
    // Gives 80 int columns named x1a, x1b, x1c, x1d, x2a and so on up to x20d.
    for (int n = 1; n <= 20; ++n)
        for (const char letter : {'a', 'b', 'c', 'd'})
            sum.col(QString("x%1%2").arg(n).arg(QChar(letter)), "int");
    sum.col("all_score", "int").col("end1", "numeric(7,3)").col("end2", "numeric(7,3)");
    for (int n = 1; n <= 20; ++n)
        sum.col(QString("x%1").arg(n), "int");
    sum.col("part_score", "int");
    return sum;
}

QList<TableDef> SchemaUpdate::addedColumns()
{
    // These definitions hold only the columns added to tables that exist already; madeTables
    // merges them into the definition of the same name.
    TableDef readScore("eva_read_score");
    for (int n = 1; n <= 20; ++n)
        readScore.col(QString("x%1").arg(n), "int");
    readScore.col("part_score", "int");
    // part_score is numeric(7,3) on the two teacher tables but int on eva_read_score.
    return {TableDef("eva_teacher_score").col("part_score", "numeric(7,3)"),
            TableDef("eva_teacher_sumscore").col("part_score", "numeric(7,3)"), readScore};
}

QList<TableDef> SchemaUpdate::createdTables()
{
    TableDef record("UpdateRecord");
    record.id("ID")
        .col("Version", "varchar(50)")
        .col("UpdateDate", "varchar(50)")
        .col("UpdateDesc", "varchar(200)")
        .col("Slove", "varchar(50)")
        .col("ScriptFileName", "varchar(50)");
    // Created in this order: the summary table, UpdateRecord, then Version.
    return {summaryTable(), record, TableDef("Version").col("Version", "varchar(50)")};
}

namespace {

// One statement of the ladder, and how to tell that its change is made already
// (none for the statements that write rows).
struct Step {
    QString sql;
    std::function<bool()> made;
};

// Yields 23 ALTER statements (one for each added column: 2 part_score on the teacher tables, and
// x1 to x20 plus part_score on eva_read_score), then 3 CREATE TABLE statements, then the version
// row.
QList<Step> firstStep(const QSqlDatabase &db)
{
    const Engine engine = Database::engine(db);
    QList<Step> out;
    for (const TableDef &t : SchemaUpdate::addedColumns())
        for (const ColumnDef &c : t.columns) {
            // The twenty item columns go in after a tab, as the ladder has always written them.
            const QString gap = c.name.startsWith(u'x') ? QStringLiteral("\t") : QString();
            // The check captures the connection and the names by value, so it still holds them
            // when it runs after this loop.
            out.append({"ALTER TABLE " + t.name + " ADD " + gap + c.name + " " + sqlType(engine, c.type),
                        [db, table = t.name, name = c.name] { return columnExists(db, table, name); }});
        }
    // Only a table is the table made here, only the view the view: an object
    // of the name of the other kind is not passed over for good.
    for (const TableDef &t : SchemaUpdate::createdTables())
        out.append({createTableSql(engine, t), [db, table = t.name] { return objectExists(db, table, ObjectKind::Table); }});
    // Without a made check this insert runs whenever the first step runs, even on a database whose
    // other changes are all skipped.
    out.append({"INSERT INTO Version (Version) VALUES ('" + SchemaUpdate::kFirstStep + "')", {}});
    return out;
}

QList<Step> secondStep(const QSqlDatabase &db)
{
    return {{SchemaUpdate::teacherScoreView(),
             [db] { return objectExists(db, SchemaUpdate::kTeacherScoreView, ObjectKind::View); }},
            {"UPDATE Version SET Version = '" + SchemaUpdate::kCurrent + "'", {}}};
}

QStringList statementsOf(const QList<Step> &steps)
{
    QStringList out;
    for (const Step &step : steps)
        out << step.sql;
    return out;
}

} // namespace

QStringList SchemaUpdate::firstStepStatements() const { return statementsOf(firstStep(m_db)); }

// The view's columns are every summary column followed by 100 counter columns: the 80 lettered
// ones, then x1 to x20.
QString SchemaUpdate::teacherScoreView()
{
    QStringList counters;
    for (int n = 1; n <= 20; ++n)
        for (const char letter : {'a', 'b', 'c', 'd'})
            counters << QString("r.x%1%2").arg(n).arg(QChar(letter));
    for (int n = 1; n <= 20; ++n)
        counters << QString("r.x%1").arg(n);
    // Every summary row, with the counters beside it where a counter row matches.
    return "CREATE VIEW " + kTeacherScoreView + " AS SELECT s.*, " + counters.join(", ") +
           " FROM eva_teacher_sumscore s LEFT JOIN eva_read_sumscore r"
           " ON r.id = s.id AND r.course_name = s.course_name";
}

QStringList SchemaUpdate::secondStepStatements() const { return statementsOf(secondStep(m_db)); }

// Tables are matched by keptName, so a name given twice (for example in the registry and in
// createdTables) is created once, from its first entry. The added columns go in from the start,
// and the version row is written at kCurrent, so this database needs no ladder afterwards.
QStringList SchemaUpdate::newDatabaseStatements(Engine engine)
{
    QStringList out;
    QSet<QString> made;
    for (const MadeTable &m : madeTables()) {
        if (made.contains(keptName(m.table.name)))
            continue;
        made.insert(keptName(m.table.name));
        TableDef table = m.table;
        table.columns += m.added;
        // Indexes come from the table as declared; the added columns carry none.
        out << createTableSql(engine, table) << createIndexSql(m.table);
    }
    return out << teacherScoreView() << "INSERT INTO Version (Version) VALUES ('" + kCurrent + "')";
}

void SchemaUpdate::update_database(const std::function<void(const QString &, const QString &)> &onError,
                                   const std::function<void(const QString &)> &onUnknown)
{
    // Without a version row the database tells nothing of what it holds (a
    // restored file whose row was lost holds today's tables): what is made
    // already is left as it is. A stored version says which steps were done,
    // and the next ones run as they always have.
    const bool lookFirst = m_version.isEmpty();
    // Each statement runs on its own: a failure is reported through onError and the ladder goes
    // on, so one failing ALTER does not stop the others.
    auto run = [&](const QList<Step> &steps) {
        for (const Step &step : steps) {
            try {
                if (lookFirst && step.made && step.made())
                    continue;
                exec(m_db, step.sql);
            } catch (const DbError &e) {
                onError(e.message(), step.sql);
            }
        }
    };
    // m_version moves on in memory after each step whatever failed; the stored Version row changes
    // only through the steps' own INSERT and UPDATE.
    while (m_version != kCurrent) {
        if (m_version.isEmpty()) {
            run(firstStep(m_db));
            m_version = kFirstStep;
        } else if (m_version == kFirstStep) {
            run(secondStep(m_db));
            m_version = kCurrent;
        } else {
            // A version no rung starts from: report it and leave the database as it is.
            onUnknown(m_version);
            return;
        }
    }
}

void SchemaUpdate::recordCurrentVersion()
{
    // need_update reads the version again; only a missing or older version leads to the rewrite.
    if (!need_update())
        return;
    Transaction tx(m_db);
    // Every row of Version is replaced by a single row holding kCurrent, in one transaction.
    exec(m_db, "DELETE FROM Version");
    exec(m_db, "INSERT INTO Version (Version) VALUES (?)", {kCurrent});
    tx.commit();
    m_version = kCurrent;
}

namespace {

// A column as stored, in the portable spelling ("varchar(10)", "numeric(7,3)"); empty when neither.
QMap<QString, QString> storedTypes(const QSqlDatabase &db, const QString &table)
{
    QMap<QString, QString> out;
    if (Database::engine(db) == Engine::Postgres) {
        QSqlQuery q = exec(db,
                           "SELECT column_name, data_type, character_maximum_length, numeric_precision, numeric_scale "
                           "FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = ?",
                           {table.toLower()});
        while (q.next()) {
            const QString type = q.value(1).toString();
            // On PostgreSQL only varchar columns with a length and numeric columns with a
            // precision enter the map; other columns have no entry.
            if (type == QLatin1String("character varying") && !q.value(2).isNull())
                out.insert(q.value(0).toString().toLower(), QString("varchar(%1)").arg(q.value(2).toInt()));
            else if (type == QLatin1String("numeric") && !q.value(3).isNull())
                out.insert(q.value(0).toString().toLower(),
                           QString("numeric(%1,%2)").arg(q.value(3).toInt()).arg(q.value(4).toInt()));
        }
        return out;
    }
    QSqlQuery q = exec(db, "SELECT name, type FROM pragma_table_info(?)", {table});
    // On SQLite every column enters with its declared type in lower case without spaces, e.g.
    // "NUMERIC(7, 3)" becomes "numeric(7,3)".
    while (q.next())
        out.insert(q.value(0).toString().toLower(), q.value(1).toString().toLower().remove(QLatin1Char(' ')));
    return out;
}

bool isVarchar(const ColumnLimit &l, const QString &type) { return l.kind == ColumnLimit::Kind::Text && type.startsWith("varchar"); }
bool isNumeric(const QString &type) { return type.startsWith("numeric") || type.startsWith("decimal"); }

// Whether the declared type holds every value of the stored one and more.
bool widens(const QString &declared, const QString &stored)
{
    const ColumnLimit d = ColumnLimit::ofType(declared);
    const ColumnLimit s = ColumnLimit::ofType(stored);
    // Declared types are brought to lower case here; stored ones were already lowered by
    // storedTypes.
    if (isVarchar(d, declared.toLower()) && isVarchar(s, stored))
        return d.width > s.width;
    if (isNumeric(declared.toLower()) && isNumeric(stored))
        return d.digits >= s.digits && d.scale >= s.scale && (d.digits > s.digits || d.scale > s.scale);
    return false;
}

// PostgreSQL changes a column's type in place, but not under a view that reads it.
void widenOnPostgres(const QSqlDatabase &db, const QString &table, const QList<ColumnDef> &columns)
{
    // Finds the views whose rewrite rules depend on the table, keeping each one's name and
    // definition so it can be made again after the change.
    QSqlQuery views = exec(db,
                           "SELECT DISTINCT v.relname, pg_get_viewdef(v.oid) FROM pg_depend d "
                           "JOIN pg_rewrite r ON r.oid = d.objid JOIN pg_class v ON v.oid = r.ev_class "
                           "WHERE d.refobjid = CAST(? AS regclass) AND v.oid <> d.refobjid AND v.relkind = 'v'",
                           {table.toLower()});
    QList<QPair<QString, QString>> kept;
    while (views.next())
        kept.append({views.value(0).toString(), views.value(1).toString()});
    // Every view is dropped before any column changes and made again only after all of them have
    // changed.
    for (const auto &v : kept)
        exec(db, "DROP VIEW " + quoteName(v.first));
    for (const ColumnDef &c : columns)
        exec(db, "ALTER TABLE " + table + " ALTER COLUMN " + c.name + " TYPE " + sqlType(Engine::Postgres, c.type));
    for (const auto &v : kept)
        exec(db, "CREATE VIEW " + quoteName(v.first) + " AS " + v.second);
}

// SQLite keeps a table's declaration as its CREATE text: the table is made
// again from that text with the wider types, its rows copied over, and its
// indexes and the views that read it made again as they were.
void widenOnSqlite(const QSqlDatabase &db, const QString &table, const QList<ColumnDef> &columns)
{
    QString create = scalar(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)", {table})
                         .toString();
    for (const ColumnDef &c : columns) {
        // Matches the column's name, quoted or not, at the start or after "(" or ",", followed by
        // a varchar, numeric or decimal type with its parentheses. Group 1 keeps the name and its
        // spacing, and only the type is replaced, e.g. ", grade_code varchar(4)" keeps ",
        // grade_code " and takes the new SQLite type.
        const QRegularExpression type("((?:^|[(,])\\s*\"?" + QRegularExpression::escape(keptName(c.name)) +
                                          "\"?\\s+)(?:varchar|numeric|decimal)\\s*\\([^)]*\\)",
                                      QRegularExpression::CaseInsensitiveOption);
        create.replace(type, "\\1" + sqlType(Engine::Sqlite, c.type));
    }
    // The new copy is made under the name with "_widening" added, filled, and renamed once the old
    // table is dropped. SELECT * depends on the copy keeping the column order, which rewriting the
    // CREATE text preserves.
    const QString work = table + "_widening";
    const QRegularExpression head("^\\s*CREATE\\s+TABLE\\s+\"?" + QRegularExpression::escape(table) + "\"?",
                                  QRegularExpression::CaseInsensitiveOption);
    create.replace(head, "CREATE TABLE " + work);
    // Index and trigger texts are read before DROP TABLE removes them with the table; automatic
    // indexes, whose sql is NULL, are left out.
    const QStringList indexes = column(
        db, "SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND lower(tbl_name) = lower(?) AND sql IS NOT NULL",
        {table});
    QList<QPair<QString, QString>> views;
    // A view counts as reading the table when the table's name appears as a whole word in its SQL.
    const QRegularExpression reads("\\b" + QRegularExpression::escape(table) + "\\b", QRegularExpression::CaseInsensitiveOption);
    QSqlQuery v = exec(db, "SELECT name, sql FROM sqlite_master WHERE type = 'view'");
    while (v.next())
        if (reads.match(v.value(1).toString()).hasMatch())
            views.append({v.value(0).toString(), v.value(1).toString()});
    for (const auto &view : views)
        exec(db, "DROP VIEW " + quoteName(view.first));
    exec(db, create);
    exec(db, "INSERT INTO " + work + " SELECT * FROM " + table);
    exec(db, "DROP TABLE " + table);
    exec(db, "ALTER TABLE " + work + " RENAME TO " + table);
    for (const QString &sql : indexes)
        exec(db, sql);
    for (const auto &view : views)
        exec(db, view.second);
}

} // namespace

bool isWidenedTo(const QString &declared, const QString &stored) { return widens(declared, stored); }

const QList<MadeTable> &madeTables()
{
    // Built once, on the first call, from whatever tables the registry holds by then. Added
    // columns join every entry of exactly the same name.
    static const QList<MadeTable> made = [] {
        QList<MadeTable> out;
        for (const TableDef &t : SchemaRegistry::tables())
            out.append({t, {}});
        for (const TableDef &t : SchemaUpdate::createdTables())
            out.append({t, {}});
        for (const TableDef &t : SchemaUpdate::addedColumns())
            for (MadeTable &m : out)
                if (m.table.name == t.name)
                    m.added = t.columns;
        return out;
    }();
    return made;
}

// The whole pass runs in one transaction. It returns "table.column" for each widened column, with
// the column as keptName gives it.
QStringList widenNarrowColumns(const QSqlDatabase &db)
{
    QStringList widened;
    Transaction tx(db);
    for (const MadeTable &m : madeTables()) {
        TableDef t = m.table;
        t.columns += m.added;
        if (!objectExists(db, t.name, ObjectKind::Table))
            continue;
        const QMap<QString, QString> stored = storedTypes(db, t.name);
        QList<ColumnDef> narrow;
        for (const ColumnDef &c : t.columns) {
            // Looked up by keptName because storedTypes keys columns in lower case; a column the
            // table lacks has no stored type and is left alone.
            const QString now = stored.value(keptName(c.name));
            if (!now.isEmpty() && widens(c.type, now)) {
                narrow << c;
                widened << t.name + "." + keptName(c.name);
            }
        }
        if (narrow.isEmpty())
            continue;
        if (Database::engine(db) == Engine::Postgres)
            widenOnPostgres(db, t.name, narrow);
        else
            widenOnSqlite(db, t.name, narrow);
    }
    tx.commit();
    return widened;
}

} // namespace frame
