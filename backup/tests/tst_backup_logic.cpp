#include "KeeperFixture.h"
#include "RenameRefused.h"

#include "backup/BackupError.h"
#include "backup/BackupNames.h"
#include "backup/DumpText.h"
#include "backup/KeeperJob.h"
#include "backup/KeeperSettings.h"
#include "backup/PostgresBackup.h"
#include "backup/RestoreFolder.h"
#include "backup/SqliteIndexCheck.h"

#include "frame/Database.h"
#include "frame/IniFile.h"
#include "frame/SchemaRegistry.h"
#include "frame/SchemaUpdate.h"
#include "frame/SqlConsole.h"
#include "tests/support/TempDatabase.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace backup;
using namespace keepertest;
using testsupport::TempDatabase;

namespace {

// A small SQLite file made outside the suite, with or without the suite's marker
// tables (the operators' as the programs make it).
void makeSqliteFile(const QString &path, bool withSuiteTable, int pageSize = 4096, bool withVersion = true)
{
    const QString name = "keeper_sqlite_file";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QString("PRAGMA page_size = %1").arg(pageSize)));
        QVERIFY(q.exec("CREATE TABLE notes (id integer, body text)"));
        QVERIFY(q.exec("INSERT INTO notes VALUES (1, 'not ours')"));
        if (withSuiteTable)
            QVERIFY(q.exec(frame::createTableSql(frame::Engine::Sqlite, *frame::SchemaRegistry::find("pub_operator")))
                    && q.exec("INSERT INTO pub_operator VALUES ('alice', 'from the file', '1', '1')"));
        if (withSuiteTable && withVersion)
            QVERIFY(q.exec("CREATE TABLE Version (Version varchar(50))"));
    }
    QSqlDatabase::removeDatabase(name);
}

// A dump of a database on the test server that holds none of the suite's tables.
void makeForeignDump(const QString &path)
{
    const QString name = "keeper_foreign_" + QString::number(QRandomGenerator::global()->generate(), 16);
    testsupport::postgresAdmin({"CREATE DATABASE " + name});
    try {
        PostgresBackup(TempDatabase::postgresSettings("postgres")).backup(name, path);
    } catch (const BackupError &e) {
        QFAIL(qPrintable(e.message()));
    }
    testsupport::postgresAdmin({"DROP DATABASE " + name});
}

// Statements that turn a database of the suite into one a restore must refuse.
const QMap<QString, QString> &plantedDumps()
{
    static const QMap<QString, QString> planted{
        {"function", "CREATE FUNCTION planted() RETURNS int LANGUAGE sql AS 'SELECT 1'"},
        {"check calling a function",
         "CREATE FUNCTION run_program(text) RETURNS boolean LANGUAGE plpgsql AS $$ BEGIN IF $1 <> 'mallory' THEN "
         "EXECUTE 'COPY (SELECT 1) TO PROGRAM ' || quote_literal('touch /tmp/planted_' || $1); END IF; "
         "RETURN true; END $$; "
         "ALTER TABLE pub_operator ADD CONSTRAINT planted CHECK (run_program(operator))"},
        {"check calling a built-in",
         "ALTER TABLE pub_operator ADD CONSTRAINT planted CHECK "
         "(query_to_xml('SELECT pg_sleep(0)', false, false, '') IS NOT NULL)"},
        {"column default", "ALTER TABLE pub_operator ALTER COLUMN pass SET DEFAULT query_to_xml('SELECT 1', false, false, '')::text"},
        {"trigger",
         "CREATE FUNCTION planted() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END $$; "
         "CREATE TRIGGER planted BEFORE INSERT ON pub_operator FOR EACH ROW EXECUTE FUNCTION planted()"},
        {"rule", "CREATE RULE planted AS ON INSERT TO pub_operator DO ALSO NOTIFY planted"},
        {"other schema", "CREATE SCHEMA planted; CREATE TABLE planted.notes (a int)"},
        {"other view", "CREATE VIEW planted AS SELECT operator FROM pub_operator"},
    };
    return planted;
}

// A dump of a database of the suite after `statements`.
void makePlantedDump(const QString &path, const QString &statements)
{
    TempDatabase planted("postgres");
    addOperator(planted.db(), "mallory", "x");
    for (const QString &sql : frame::splitStatements(statements, frame::Engine::Postgres))
        frame::exec(planted.db(), sql);
    try {
        PostgresBackup(planted.settings()).backup(planted.settings().databaseName, path);
    } catch (const BackupError &e) {
        QFAIL(qPrintable(e.message()));
    }
}

// The tables a database of the suite is left without for a file that must be
// refused: the version table and every table but the operators, or the version
// table and one table the programs make at start.
QStringList droppedTables(const QString &kind)
{
    QStringList out{"Version"};
    if (kind != "operators only")
        return out << "pk_grade";
    for (const frame::TableDef &t : frame::SchemaRegistry::tables())
        if (t.name != "pub_operator")
            out << t.name;
    return out;
}

// Enough rows that the dump's table data, not its table list, fills the end of the file.
void addManyOperators(const QSqlDatabase &db)
{
    frame::Transaction tx(db);
    for (int i = 0; i < 3000; ++i)
        addOperator(db, QString("op%1").arg(i, 4, 10, QChar('0')),
                    QString::number(QRandomGenerator::global()->generate64(), 36).repeated(3));
    tx.commit();
}

// Leaves an index of the file out of step with its table `table` (quoted, with
// the operators' columns): the file still opens and reads, and the integrity
// check answers with rows that name the problem instead of failing.
void putIndexOutOfStep(const QString &path, const QString &table = "pub_operator")
{
    const QString name = "keeper_index_out_of_step";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("CREATE INDEX keeper_probe ON " + table + " (operator)"));
        QVERIFY(q.exec("PRAGMA writable_schema = ON"));
        QVERIFY(q.exec("UPDATE sqlite_master SET sql = 'CREATE INDEX keeper_probe ON " + table + " (pass)' "
                       "WHERE name = 'keeper_probe'"));
    }
    QSqlDatabase::removeDatabase(name);
}

// An exam's ranking table, made the way the statistics launcher makes it.
void addRankingTable(const QSqlDatabase &db)
{
    frame::exec(db, "CREATE TABLE temp_0101_12_34 (stud_status varchar(20), class_code varchar(6), class_name varchar(50), "
                    "stud_name varchar(20), stud_code varchar(8), exam_code varchar(15), class_place int, grade_place int, "
                    "avg_score int, all_avg_score numeric(8,2), stand_dis numeric(10,6), stand_score numeric(10,6), "
                    "pre_3 numeric(6,2) DEFAULT 0, \"语文\" numeric(6,2), all_score numeric(6,2))");
    frame::exec(db, "INSERT INTO temp_0101_12_34 (stud_status, class_code, stud_name, grade_place, \"语文\", all_score) "
                    "VALUES ('S1', '010101', '张三', 1, 98.5, 98.5)");
}

QString rankingRow(const QSqlDatabase &db)
{
    QSqlQuery q = frame::exec(db, "SELECT stud_name, grade_place, \"语文\", pre_3 FROM temp_0101_12_34");
    if (!q.next())
        return {};
    return QString("%1:%2:%3:%4").arg(q.value(0).toString()).arg(q.value(1).toInt()).arg(q.value(2).toDouble()).arg(
        q.value(3).toDouble());
}

// A restore's folder made where renaming can refuse to replace, and where it
// cannot (NFS).
void addRenameRows()
{
    QTest::addColumn<bool>("renameRefused");
    QTest::newRow("renamed once locked") << false;
    QTest::newRow("made under its name, on NFS") << true;
}

// Runs the statements on the file, one after the other on one connection.
void plantInSqliteFile(const QString &path, const QStringList &statements)
{
    const QString name = "keeper_planted_file";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString &statement : statements)
            QVERIFY2(q.exec(statement), qPrintable(statement + ": " + q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}

void plantInSqliteFile(const QString &path, const QString &statement) { plantInSqliteFile(path, QStringList{statement}); }

// Writes `text` as what SQLite keeps for the object `name`, and reads the schema again.
QStringList forgedSchema(const QString &name, const QString &text)
{
    return {"PRAGMA writable_schema = ON",
            "UPDATE sqlite_master SET sql = '" + QString(text).replace("'", "''") + "' WHERE name = '" + name + "'",
            "PRAGMA writable_schema = RESET"};
}

// An index that computes, as made and as kept in a forged file: one whose
// every computation fails.
struct ComputingIndex {
    QString kind, made, forged;
};
const QList<ComputingIndex> &computingIndexes()
{
    static const QString overflow = "abs(-9223372036854775807 - 1)";
    static const QList<ComputingIndex> indexes{
        {"with a condition", "(d) WHERE d <> ''", "(d) WHERE " + overflow + " > id"},
        {"of an expression", "(d || '')", "(" + overflow + " + id)"},
    };
    return indexes;
}

// A console's table `table` (quoted) of ten rows with a unique column, a
// plain index and the index that computes, then `statements`, then the
// index that computes forged, failing for a row the file holds.
QStringList computingTable(const QString &table, const ComputingIndex &computing, const QStringList &statements)
{
    return QStringList{"CREATE TABLE " + table + " (id INTEGER PRIMARY KEY, b TEXT, d TEXT UNIQUE, r REAL)",
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
                       "INSERT INTO " + table + " SELECT i, 'b' || i, 'd' || i, i / 2.0 FROM n",
                       "CREATE INDEX my_pb_computing ON " + table + " " + computing.made,
                       "CREATE INDEX my_pb_r ON " + table + " (r DESC, b COLLATE NOCASE, id)"}
           + statements + forgedSchema("my_pb_computing", "CREATE INDEX my_pb_computing ON " + table + " " + computing.forged);
}

// The index `index` of `table` left without the entry of the row whose id
// is 3: its pages swapped with those of a copy with a condition that leaves
// the row out, and the copy (now on the index's old pages) dropped.
QStringList withoutEntryOfRow3(const QString &index, const QString &table, const QString &columns)
{
    return {"CREATE INDEX my_partial_copy ON " + table + " (" + columns + ") WHERE id <> 3",
            "CREATE TEMP TABLE my_roots AS SELECT name, rootpage FROM sqlite_master WHERE name IN ('" + index
                + "', 'my_partial_copy')",
            "PRAGMA writable_schema = ON",
            "UPDATE sqlite_master SET rootpage = (SELECT r.rootpage FROM my_roots r WHERE r.name <> sqlite_master.name) "
            "WHERE name IN ('" + index + "', 'my_partial_copy')",
            "PRAGMA writable_schema = RESET",
            "DROP INDEX my_partial_copy"};
}

// Restores `file` over the database of `t` (on the server as its superuser
// when asked, which may run programs there); the refusal, or empty.
QString restoreRefusal(const TempDatabase &t, const QString &file, bool superuser)
{
    KeeperJob job = jobFor(t, file);
    if (superuser) {
        const frame::ConnectionSettings admin = TempDatabase::postgresSuperuserSettings(t.settings().databaseName);
        job.userId = admin.userId;
        job.password = admin.password;
    }
    closeConnection(t);
    try {
        restoreDatabase(job, t.appDir());
    } catch (const BackupError &e) {
        return e.message();
    }
    return {};
}

// Backs up the SQLite database of `t` with alice in it (after the schema
// update when `updated`), runs `statements` on the file, changes alice's
// password in the database and restores the file over it: the refusal, or empty.
QString restorePlantedSqliteBackup(const TempDatabase &t, bool updated, const QStringList &statements)
{
    if (updated) {
        frame::SchemaUpdate ladder(t.db());
        ladder.need_update();
        ladder.update_database([](const QString &e, const QString &sql) { qFatal("%s", qPrintable(e + ": " + sql)); },
                               [](const QString &v) { qFatal("%s", qPrintable(v)); });
    }
    addOperator(t.db(), "alice", "one");
    QTemporaryDir dir;
    const QString file = dir.filePath("edu.DAT");
    backupDatabase(jobFor(t, file), t.appDir());
    plantInSqliteFile(file, statements);
    frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");
    return restoreRefusal(t, file, false);
}

// Dumps the database of `t` as a backup does, leaving out the rows of `table`
// (a file made by hand from a real dump).
void dumpWithoutRowsOf(const TempDatabase &t, const QString &path, const QString &table)
{
    plainDump(t, path, {"--exclude-table-data=public." + frame::quoteName(table)});
}

void overwrite(const QString &path, qint64 from, qint64 length)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(from));
    f.write(QByteArray(length, char(0xA5)));
}

// The operators of a SQLite file read without its journal, as an immutable file.
QStringList operatorsOfFileAlone(const QString &path)
{
    const QString name = "keeper_file_alone";
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setConnectOptions("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY");
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + "?immutable=1");
        if (db.open())
            out = operators(db);
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

// The operator table remade by `definition` (its unique index and alice's row
// as the programs keep them), for a SQLite file whose table is not the programs'.
QStringList remadeOperators(const QString &definition, const QString &insert = "INSERT INTO pub_operator "
                                                                               "(operator, pass, module_code, level) "
                                                                               "VALUES ('alice', 'one', '1', '1')")
{
    const frame::TableDef *t = frame::SchemaRegistry::find("pub_operator");
    return QStringList{"DROP TABLE pub_operator", definition} << frame::createIndexSql(*t) << insert;
}

// The programs' table `name` made again from their definition with `from`
// written as `to`, with its indexes as the programs keep them.
QStringList remadeTable(const QString &name, const QString &from, const QString &to)
{
    const frame::TableDef *t = frame::SchemaRegistry::find(name);
    const QString made = frame::createTableSql(frame::Engine::Sqlite, *t);
    if (!made.contains(from))
        qFatal("%s is not in %s", qPrintable(from), qPrintable(made));
    return QStringList{"DROP TABLE " + name, QString(made).replace(from, to)} << frame::createIndexSql(*t);
}

// A folder on a file system of its own of `bytes` bytes, gone with the
// object: a tmpfs mounted in a mount namespace of this thread alone. Empty
// where none can be made (it needs root).
class SmallFileSystem {
public:
    explicit SmallFileSystem(qint64 bytes)
    {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return;
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (::mount("keeper_small", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) == 0)
            m_path = m_dir.path();
    }
    ~SmallFileSystem()
    {
        if (!m_path.isEmpty())
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace

class BackupLogicTest : public QObject {
    Q_OBJECT
private slots:
    void deviceName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("device");
        QTest::newRow("windows folder") << "D:\\bak\\edu.2005.DAT" << "edu";
        QTest::newRow("folder") << "/srv/backup/edu.2005.DAT" << "edu";
        QTest::newRow("no folder, no dot") << "edu" << "edu";
        QTest::newRow("dot in a folder only") << "/srv/v1.2/edu" << "edu";
        QTest::newRow("only an extension") << "/srv/.DAT" << "";
    }
    void deviceName()
    {
        QFETCH(QString, file);
        QFETCH(QString, device);
        QCOMPARE(dump_device_name(file), device);
    }

    void extensionRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty box") << "" << ".DAT";
        QTest::newRow("other extension") << "/b/x.bak" << "/b/x.bak.DAT";
        QTest::newRow("lower case") << "/b/x.dat" << "/b/x.dat";
        QTest::newRow("upper case") << "/b/x.DAT" << "/b/x.DAT";
        QTest::newRow("no dot, ends in dat") << "/b/xdat" << "/b/xdat";
    }
    void extensionRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QCOMPARE(with_backup_extension(typed), result);
    }

    void databaseNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("usual") << "edu_db" << true;
        QTest::newRow("underscore first") << "_db2" << true;
        QTest::newRow("chinese") << "学籍库" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("digit first") << "2db" << false;
        QTest::newRow("blank") << "edu db" << false;
        QTest::newRow("folder") << "../edu_db" << false;
        QTest::newRow("connection text") << "dbname=x host=y" << false;
        QTest::newRow("statement") << "edu;DROP DATABASE x" << false;
        QTest::newRow("option") << "-edu" << false;
        QTest::newRow("63 bytes") << QString(63, 'a') << true;
        QTest::newRow("64 bytes") << QString(64, 'a') << false;
    }
    void databaseNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(isValidDatabaseName(name), valid);
        QCOMPARE(databaseNameProblem(name).isEmpty(), valid);
    }

    void settings_data()
    {
        QTest::addColumn<QString>("deploy");   // file text, or "-" for no file
        QTest::addColumn<QString>("hallbook");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::newRow("neither file") << "-" << "-" << "" << "" << "sa";
        QTest::newRow("deploy only") << "[DataBase]\nDataSource=db1:5433\nDataBaseName=edu_db\nUser ID=office\n"
                                     << "-" << "db1:5433" << "edu_db" << "office";
        QTest::newRow("deploy without keys") << "[Other]\nx=1\n" << "-" << "" << "edu_db" << "sa";
        QTest::newRow("hallbook over deploy")
            << "[DataBase]\nDataSource=db1\nDataBaseName=edu_db\n" << "[database]\ndatasource=db2\ndatabasename=h2\n"
            << "db2" << "h2" << "sa";
        QTest::newRow("hallbook without keys gives its defaults")
            << "[DataBase]\nDataSource=db1\nDataBaseName=edu_db\nUser ID=office\n" << "[DataBase]\n"
            << "" << "hall_db" << "office";
    }
    void settings()
    {
        QFETCH(QString, deploy);
        QFETCH(QString, hallbook);
        QTemporaryDir dir;
        if (deploy != "-")
            writeFile(dir.filePath("deploy.ini"), deploy.toUtf8());
        if (hallbook != "-")
            writeFile(dir.filePath("hallbook.ini"), hallbook.toUtf8());
        const KeeperSettings s = KeeperSettings::read(dir.path());
        QTEST(s.dataSource, "server");
        QTEST(s.databaseName, "database");
        QTEST(s.userId, "user");
    }

    // Backup, change, restore: the data is as it was at the backup.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("fileName");
        for (const QString &engine : testsupport::engines()) {
            QTest::addRow("%s", qPrintable(engine)) << engine << "edu.2005.DAT";
            QTest::addRow("%s, unusual file name", qPrintable(engine)) << engine << "备份 #1 'a' 100%?.DAT";
        }
    }
    void roundTrip()
    {
        QFETCH(QString, engine);
        QFETCH(QString, fileName);
        TempDatabase t(engine);
        addOperator(t.db(), "alice", "one");
        addOperator(t.db(), "bob", "two");
        const QStringList original = operators(t.db());
        QTemporaryDir dir;
        const QString file = dir.filePath(fileName);
        writeFile(file, "an older backup");

        try {
            backupDatabase(jobFor(t, file), t.appDir());
        } catch (const BackupError &e) {
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(filesIn(dir.path()), QStringList{fileName});
        if (!t.isPostgres()) // one self-contained file, whatever journal the database uses
            QCOMPARE(int(readFile(file).at(18)), 1);

        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed' WHERE operator = 'alice'");
        frame::exec(t.db(), "DELETE FROM pub_operator WHERE operator = 'bob'");
        addOperator(t.db(), "carol", "three");

        closeConnection(t);
        try {
            QCOMPARE(restoreDatabase(jobFor(t, file), t.appDir()), QStringList());
        } catch (const BackupError &e) {
            QFAIL(qPrintable(e.message()));
        }
        reopenConnection(t);
        QCOMPARE(operators(frame::Database::db()), original);
        QCOMPARE(workDatabases(), QStringList());
        QCOMPARE(filesIn(dir.path()), QStringList{fileName});
    }

    // Tables the programs make while they run (an exam's ranking table) come
    // back with their rows and column defaults.
    void roundTripOfRankingTable_data() { testsupport::addEngineRows(); }
    void roundTripOfRankingTable()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        addOperator(t.db(), "alice", "one");
        frame::exec(t.db(), "INSERT INTO xj_teacher_info (teacher_code, name) VALUES ('T001', '张三')");
        addRankingTable(t.db());
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        frame::exec(t.db(), "DROP TABLE temp_0101_12_34");
        closeConnection(t);
        try {
            restoreDatabase(jobFor(t, file), t.appDir());
        } catch (const BackupError &e) {
            reopenConnection(t);
            QFAIL(qPrintable(e.message()));
        }
        reopenConnection(t);
        const QSqlDatabase db = frame::Database::db();
        QCOMPARE(rankingRow(db), QString("张三:1:98.5:0"));
        frame::exec(db, "INSERT INTO temp_0101_12_34 (stud_name, grade_place, \"语文\") VALUES ('李四', 2, 90)");
        QCOMPARE(frame::scalar(db, "SELECT pre_3 FROM temp_0101_12_34 WHERE stud_name = '李四'").toInt(), 0);
        QCOMPARE(operators(db), QStringList{"alice=one"});
        // Generated keys go on after the ones restored.
        frame::exec(db, "INSERT INTO xj_teacher_info (teacher_code, name) VALUES ('T002', '李四')");
        QCOMPARE(frame::column(db, "SELECT teacher_code FROM xj_teacher_info ORDER BY id"), (QStringList{"T001", "T002"}));
    }

    // A backup file is data. Text planted in an entry of a real backup (an
    // index's definition, a block's COPY statement) is never run by a
    // restore: an ordinary login gets no trigger, a superuser login runs no
    // program on the server. The file is refused: a definition the restore
    // cannot write again refuses it, and so do rows that are no rows.
    void plantedBackup_data()
    {
        QTest::addColumn<bool>("superuser");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("restored");
        if (!testsupport::engines().contains("postgres"))
            return;
        QTest::newRow("index definition making a trigger")
            << false << QByteArray("CREATE INDEX keeper_probe")
            << QByteArray("CREATE FUNCTION public.keeper_planted() RETURNS trigger LANGUAGE plpgsql AS "
                          "$$BEGIN NEW.level := '1'; RETURN NEW; END$$; CREATE TRIGGER keeper_planted BEFORE INSERT "
                          "OR UPDATE ON public.pub_operator FOR EACH ROW EXECUTE FUNCTION public.keeper_planted()")
            << false;
        QTest::newRow("index definition running a program")
            << true << QByteArray("CREATE INDEX keeper_probe") << QByteArray("COPY (SELECT 1) TO PROGRAM 'touch MARKER'")
            << false;
        QTest::newRow("copy statement running a program")
            << true << QByteArray("COPY public.keeper_notes") << QByteArray("COPY (SELECT 1) TO PROGRAM 'touch MARKER'")
            << false;
    }
    void plantedBackup()
    {
        QFETCH(bool, superuser);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, payload);
        QFETCH(bool, restored);
        TempDatabase t("postgres");
        addOperator(t.db(), "alice", "one");
        addOperator(t.db(), "bob", "two");
        // Room for the planted text: an index with a long condition, a table with long column names.
        frame::exec(t.db(), "CREATE INDEX keeper_probe ON pub_operator (operator) WHERE operator <> '" + QString(600, 'x') + "'");
        QStringList longNames;
        for (int i = 0; i < 5; ++i)
            longNames << QString("note_%1_%2").arg(i).arg(QString(50, 'n'));
        frame::exec(t.db(), "CREATE TABLE keeper_notes (" + longNames.join(" text, ") + " text)");
        const QStringList original = operators(t.db());
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());

        // The server runs as another user: the marker's folder is open to it.
        QTemporaryDir markers;
        QVERIFY(QFile::setPermissions(markers.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                           | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                           | QFileDevice::ExeOther));
        const QString marker = markers.filePath("ran");
        plant(file, start, ";\n", QByteArray(payload).replace("MARKER", QFile::encodeName(marker)));
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");
        const QStringList before = operators(t.db());

        const QString refusal = restoreRefusal(t, file, superuser);
        QVERIFY2(refusal.isEmpty() == restored, qPrintable(refusal));
        QVERIFY(!QFile::exists(marker));

        // What the restore left, seen by a login that may read every table.
        const QString look = "keeper_look";
        QCOMPARE(frame::Database::open(TempDatabase::postgresSuperuserSettings(t.settings().databaseName), t.appDir(), look),
                 QString());
        const QSqlDatabase db = frame::Database::db(look);
        QCOMPARE(operators(db), restored ? original : before);
        QCOMPARE(frame::scalar(db, "SELECT count(*) FROM pg_trigger WHERE NOT tgisinternal").toInt(), 0);
        QCOMPARE(frame::scalar(db, "SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                   "WHERE n.nspname = 'public'").toInt(),
                 0);
        frame::exec(db, "INSERT INTO pub_operator (operator, pass, module_code, level) VALUES ('carol', 'x', '1', '0')");
        QCOMPARE(frame::scalar(db, "SELECT level FROM pub_operator WHERE operator = 'carol'").toString(), QString("0"));
        frame::Database::close(look);
        reopenConnection(t);
        QCOMPARE(workDatabases(), QStringList());
    }

    // Names read from a backup are checked before any statement is built
    // from them: a name that is a statement, or one whose dot would make a
    // temporary table hiding the operators' table, refuses the file, even
    // under a superuser login that may run programs on the server. Nothing
    // runs and the database in use stays as it was.
    void restoreRefusesNamesNotOfTheSuite_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("withoutRows");
        if (!testsupport::engines().contains("postgres"))
            return;
        QTest::newRow("statement in a table name")
            << "\"x\"(a int);COPY(SELECT 1)TO PROGRAM 'touch MARKER';--\"" << "a" << false;
        QTest::newRow("statement in a column name")
            << "keeper_cols" << "\"a\" int);COPY(SELECT 1)TO PROGRAM 'touch MARKER';--\"" << false;
        // Made like the operators' table; an empty column name stands for that.
        QTest::newRow("temporary table in place of the operators") << "pg_temp.pub_operator" << "" << true;
    }
    void restoreRefusesNamesNotOfTheSuite()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(bool, withoutRows);
        // Short enough that the name with it stays within the server's 63 bytes.
        const QString marker = "/tmp/k" + QString::number(QRandomGenerator::global()->bounded(0x100000, 0xffffff), 16);
        table.replace("MARKER", marker);
        column.replace("MARKER", marker);
        TempDatabase t("postgres");
        addOperator(t.db(), "alice", "one");
        addOperator(t.db(), "bob", "two");
        frame::exec(t.db(), "CREATE TABLE " + frame::quoteName(table) + " ("
                                + (column.isEmpty() ? "LIKE pub_operator" : frame::quoteName(column) + " int") + ")");
        if (!column.isEmpty())
            frame::exec(t.db(), "INSERT INTO " + frame::quoteName(table) + " VALUES (1)");
        QCOMPARE(frame::scalar(t.db(), "SELECT count(*) FROM pg_class WHERE relname = ?", {table}).toInt(), 1);
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        if (withoutRows)
            dumpWithoutRowsOf(t, file, table);
        else
            backupDatabase(jobFor(t, file), t.appDir());
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");
        const QStringList before = operators(t.db());

        const QString refusal = restoreRefusal(t, file, true);
        const bool ran = QFile::exists(marker);
        QFile::remove(marker);
        QVERIFY(!ran);
        QVERIFY2(refusal.contains(QRegularExpression("不是本系统的数据备份文件：.*\n其中有本系统不会使用的数据表名或列名："
                                                     + QRegularExpression::escape(table == "keeper_cols" ? column : table)
                                                     + "\n\n数据库没有任何改动。$")),
                 qPrintable(refusal));
        reopenConnection(t);
        QCOMPARE(operators(frame::Database::db()), before);
        QCOMPARE(workDatabases(), QStringList());
    }

    // A row line that runs on past 64 MB without a line break (the programs'
    // longest rows, those with a photo, are far shorter) marks a damaged
    // file: it is refused before the line is held whole, and the database in
    // use stays as it was.
    void restoreRefusesOverlongLine()
    {
        if (!testsupport::engines().contains("postgres"))
            QSKIP("no PostgreSQL server");
        TempDatabase t("postgres");
        addOperator(t.db(), "alice", "one");
        frame::exec(t.db(), "CREATE TABLE keeper_notes (body text)");
        // The server keeps it compressed, and so does the backup file.
        frame::exec(t.db(), "INSERT INTO keeper_notes VALUES (repeat('x', ?))", {64 * 1024 * 1024 + 1});
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        QVERIFY(QFileInfo(file).size() < 4 * 1024 * 1024);
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");
        const QStringList before = operators(t.db());

        const QString refusal = restoreRefusal(t, file, false);
        QVERIFY2(refusal.contains(QRegularExpression("^数据备份文件已损坏：.*\n其中有一行数据长于 64 MB。\n\n数据库没有任何改动。$")),
                 qPrintable(refusal));
        reopenConnection(t);
        QCOMPARE(operators(frame::Database::db()), before);
        QCOMPARE(workDatabases(), QStringList());
    }

    // A SQLite backup becomes the database as it is: each of its views,
    // triggers and indexes must be one the programs make, word for word
    // (blanks and line breaks aside), or the file is refused and nothing
    // changes. A view of the programs' name that reads the operators'
    // password hashes is not theirs.
    void sqliteBackupHoldsOnlyTheProgramsObjects_data()
    {
        QTest::addColumn<QStringList>("statements"); // run on the backup file
        QTest::addColumn<QString>("refused");        // the object the refusal names; empty: restored
        QString spread = frame::SchemaUpdate::teacherScoreView();
        spread.replace(", ", " ,\n    ").replace(" FROM ", "\n  FROM  ");
        QTest::newRow("as the programs made it") << QStringList() << "";
        QTest::newRow("the view with other blanks and line breaks")
            << QStringList{"DROP VIEW VTeacherScore", spread} << "";
        QTest::newRow("the view reading the operators")
            << QStringList{"DROP VIEW VTeacherScore",
                           "CREATE VIEW VTeacherScore AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                           "SELECT s.*, p.operator, p.pass FROM eva_teacher_sumscore s, pub_operator p, n"}
            << "view VTeacherScore";
        QTest::newRow("an index of the programs' name on another column")
            << QStringList{"DROP INDEX ix_pk_teacher_course_t_teacher",
                           "CREATE INDEX ix_pk_teacher_course_t_teacher ON pk_teacher_course_t (grade_name)"}
            << "index ix_pk_teacher_course_t_teacher";
        QTest::newRow("an index of its own")
            << QStringList{"CREATE INDEX planted ON pub_operator (pass)"} << "index planted";
        // A table the console made comes back with its indexes as they stand.
        QTest::newRow("indexes of a table of the console's")
            << QStringList{"CREATE TABLE my_list (id INTEGER PRIMARY KEY, note TEXT)",
                           "CREATE INDEX my_list_note ON my_list (note DESC, id)",
                           "CREATE UNIQUE INDEX my_list_lower ON my_list (lower(note)) WHERE id > 0"}
            << "";
        QTest::newRow("an index of the programs' name on a table of the console's")
            << QStringList{"DROP INDEX ix_pk_teacher_course_t_teacher", "CREATE TABLE my_list (id INTEGER, note TEXT)",
                           "CREATE INDEX ix_pk_teacher_course_t_teacher ON my_list (note)"}
            << "index ix_pk_teacher_course_t_teacher";
        QTest::newRow("a trigger on a table of the console's")
            << QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT)",
                           "CREATE TRIGGER planted AFTER INSERT ON my_list BEGIN UPDATE pub_operator SET pass = ''; END"}
            << "trigger planted";
    }
    void sqliteBackupHoldsOnlyTheProgramsObjects()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, refused);
        TempDatabase t("sqlite");
        const QString refusal = restorePlantedSqliteBackup(t, true, statements);
        if (refused.isEmpty()) {
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
            QCOMPARE(operators(t.db()), QStringList{"alice=one"});
            QCOMPARE(frame::scalar(t.db(), "SELECT count(*) FROM VTeacherScore").toInt(), 0);
            return;
        }
        QVERIFY2(refusal.contains(QRegularExpression("^所选文件不是本系统的数据备份文件：.*\n本系统不会建立的数据库对象："
                                                     + QRegularExpression::escape(refused) + "\n")),
                 qPrintable(refusal));
        QCOMPARE(operators(t.db()), QStringList{"alice=changed"});
    }

    // A SQLite backup copied with its journal is read as SQLite itself reads
    // it: the hot journal of an update cut short is rolled back, and the
    // transactions committed into a WAL file beside it are applied. The
    // clerk's file and its companion are only read. A companion that is no
    // plain file refuses the backup, naming it, and nothing changes. So too
    // beside a database on a file system that cannot rename without
    // replacing (NFS), where the restore's folder is made in another way.
    void sqliteBackupWithItsJournal_data()
    {
        QTest::addColumn<QString>("companion");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("renameRefused");
        QTest::newRow("hot journal of an update cut short") << "-journal" << "hot journal" << false;
        QTest::newRow("WAL holding the last transaction") << "-wal" << "wal" << false;
        QTest::newRow("journal that is a folder") << "-journal" << "folder" << false;
        QTest::newRow("WAL that is a folder") << "-wal" << "folder" << false;
        QTest::newRow("hot journal, on NFS") << "-journal" << "hot journal" << true;
        QTest::newRow("WAL, on NFS") << "-wal" << "wal" << true;
    }
    void sqliteBackupWithItsJournal()
    {
        QFETCH(QString, companion);
        QFETCH(QString, kind);
        QFETCH(bool, renameRefused);
        TempDatabase t("sqlite");
        addManyOperators(t.db());
        addOperator(t.db(), "alice", "one");
        const QStringList original = operators(t.db());
        QTemporaryDir dir;
        const QString made = dir.filePath("made.DAT");
        backupDatabase(jobFor(t, made), t.appDir());
        const QString file = dir.filePath("edu.DAT");
        const QString writer = "keeper_writer";
        {
            // A program writing into `made` when it was copied, with its companion, as `file`.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", writer);
            db.setDatabaseName(made);
            QVERIFY(db.open());
            QSqlQuery q(db);
            if (kind == "wal") {
                QVERIFY(q.exec("PRAGMA journal_mode = WAL") && q.next());
                QCOMPARE(q.value(0).toString(), QString("wal"));
                QVERIFY(q.exec("PRAGMA wal_autocheckpoint = 0"));
                QVERIFY(q.exec("INSERT INTO pub_operator (operator, pass, module_code, level) VALUES ('zoe', 'last', '1', '1')"));
            } else {
                // A small cache spills the changed pages into the file before the commit.
                QVERIFY(q.exec("PRAGMA cache_size = 10"));
                QVERIFY(q.exec("BEGIN"));
                QVERIFY(q.exec("UPDATE pub_operator SET pass = 'half'"));
            }
            QVERIFY(QFile::copy(made, file));
            if (kind == "folder")
                QVERIFY(QDir(dir.path()).mkdir("edu.DAT" + companion));
            else
                QVERIFY(QFile::copy(made + companion, file + companion));
            if (kind != "wal")
                QVERIFY(q.exec("ROLLBACK"));
        }
        QSqlDatabase::removeDatabase(writer);
        if (kind == "hot journal") // read alone, the file holds half the update
            QVERIFY(operatorsOfFileAlone(file).filter("=half").size() > 0);
        if (kind == "wal")
            QVERIFY(!operatorsOfFileAlone(file).contains("zoe=last"));
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed' WHERE operator = 'alice'");
        const QStringList before = operators(t.db());
        const QStringList files = filesIn(dir.path());
        const QStringList programFolder = QDir(t.appDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QByteArray fileBytes = readFile(file), companionBytes = readFile(file + companion);

        const RenameRefused nfs(renameRefused);
        const QString refusal = restoreRefusal(t, file, false);
        if (renameRefused)
            QVERIFY(nfs.refused() > 0);
        QCOMPARE(filesIn(dir.path()), files);
        QCOMPARE(readFile(file), fileBytes);
        QCOMPARE(readFile(file + companion), companionBytes);
        if (kind == "folder") {
            QVERIFY2(refusal.contains(QRegularExpression(QRegularExpression::escape(QDir::toNativeSeparators(file + companion))
                                                         + ".*\n\n数据库没有任何改动。$")),
                     qPrintable(refusal));
            QCOMPARE(operators(t.db()), before);
            return;
        }
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        QCOMPARE(operators(t.db()), kind == "wal" ? QStringList(original) << "zoe=last" : original);
        // Nothing of the work is left beside the database.
        QCOMPARE(QDir(t.appDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), programFolder);
    }

    // The check of a SQLite backup computes none of the rules a table of the
    // console may keep (a CHECK, an index of an expression or with a
    // condition): a forged file could make each take seconds a row. Here each
    // rule fails when it is computed, for a row the file holds all the same;
    // the file is restored, alone or with a journal beside it (the copy the
    // restore then reads is one it may write). So too beside an empty table
    // whose name SQLite's check would read as a count of errors, which made
    // it check the whole file; and a computed column that is stored is read,
    // not computed.
    void sqliteCheckComputesNoRule_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<bool>("journal");
        const QString overflow = "abs(-9223372036854775807 - 1)";
        const QString table = "CREATE TABLE my_list (id INTEGER, note TEXT)";
        const QString row = "INSERT INTO my_list VALUES (1, 'first')";
        // Writes `text` as what SQLite keeps for the object `name`.
        const auto forge = [](const QString &name, const QString &text) {
            return QStringList{"PRAGMA writable_schema = ON",
                               "UPDATE sqlite_master SET sql = '" + text + "' WHERE name = '" + name + "'"};
        };
        const auto forgedIndex = [&](const QString &made, const QString &forged) {
            return QStringList{table, row, made} << forge("my_list_ix", forged);
        };
        const QStringList expressionIndex = forgedIndex("CREATE INDEX my_list_ix ON my_list (id + 1)",
                                                        "CREATE INDEX my_list_ix ON my_list (" + overflow + " + id)");
        QList<std::pair<QString, QStringList>> rules{
            {"a check",
             {"PRAGMA ignore_check_constraints = ON", "CREATE TABLE my_list (id INTEGER, note TEXT, CHECK (" + overflow + " > id))",
              row}},
            {"an index of an expression", expressionIndex},
            {"an index with a condition",
             forgedIndex("CREATE INDEX my_list_ix ON my_list (id) WHERE id > 0",
                         "CREATE INDEX my_list_ix ON my_list (id) WHERE " + overflow + " > id")},
            {"an index of a stored computed column",
             QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT, twice INTEGER AS (id * 2) STORED NOT NULL)", row,
                         "CREATE INDEX my_list_ix ON my_list (twice)"}
                 << forge("my_list", "CREATE TABLE my_list (id INTEGER, note TEXT, twice INTEGER AS (" + overflow
                                         + " + id) STORED NOT NULL)")},
        };
        rules.append({"an index with a condition of a table without row ids",
                      {"CREATE TABLE my_list (id INTEGER PRIMARY KEY, note TEXT) WITHOUT ROWID", row,
                       "CREATE INDEX my_list_ix ON my_list (id) WHERE id > 0",
                       "PRAGMA writable_schema = ON",
                       "UPDATE sqlite_master SET sql = 'CREATE INDEX my_list_ix ON my_list (id) WHERE " + overflow
                           + " > id' WHERE name = 'my_list_ix'"}});
        for (const char *number : {"1.0", "5e0", "0x10"})
            rules.append({QString("an index of an expression beside a table named %1").arg(number),
                          QStringList{QString("CREATE TABLE \"%1\" (id INTEGER)").arg(number)} << expressionIndex});
        for (const auto &[name, statements] : rules)
            for (const bool journal : {false, true})
                QTest::addRow("%s%s", qPrintable(name), journal ? ", with a journal" : "") << statements << journal;
    }
    void sqliteCheckComputesNoRule()
    {
        QFETCH(QStringList, statements);
        QFETCH(bool, journal);
        TempDatabase t("sqlite");
        addOperator(t.db(), "alice", "one");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        plantInSqliteFile(file, statements);
        if (journal)
            writeFile(file + "-journal", {});
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");

        const QString refusal = restoreRefusal(t, file, false);
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        QCOMPARE(operators(t.db()), QStringList{"alice=one"});
        QCOMPARE(restoreFolders(t.appDir()), QStringList());
    }

    // What the check of a SQLite backup cannot leave uncomputed refuses the
    // file, naming the cause, before anything is computed: a column computed
    // each time it is read (VIRTUAL), which the check would compute for every
    // row as it reads a declared type, NOT NULL, a STRICT table's type or an
    // index of it; and an index of a table whose name SQLite's check reads as
    // a count, which can only be checked with the whole file, beside an index
    // the whole check would compute. Each computed expression here fails when
    // it is computed; the database stays as it was.
    void sqliteCheckRefusesWhatItWouldCompute_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("cause");
        const QString overflow = "abs(-9223372036854775807 - 1)";
        // my_list as `table` with a row, `twice` computed as id * 2, then kept with it computed as an overflow.
        const auto forged = [&](const QString &table, const QStringList &more = {}) {
            return QStringList{table.arg("id * 2"), "INSERT INTO my_list (id, note) VALUES (1, 'first')"}
                   << more
                   << QStringList{"PRAGMA writable_schema = ON", "UPDATE sqlite_master SET sql = '"
                                                                     + table.arg(overflow + " + id")
                                                                     + "' WHERE name = 'my_list'"};
        };
        const QString virtualColumn = "^所选文件不是本系统的数据备份文件：.*\n数据表 my_list 的列 twice 不存储数值，每次读取时计算";
        QTest::newRow("a virtual computed column declared NOT NULL")
            << forged("CREATE TABLE my_list (id INTEGER, note TEXT, twice AS (%1) NOT NULL)") << virtualColumn;
        QTest::newRow("a virtual computed column of a type")
            << forged("CREATE TABLE my_list (id INTEGER, note TEXT, twice INTEGER AS (%1))") << virtualColumn;
        QTest::newRow("a virtual computed column of a STRICT table")
            << forged("CREATE TABLE my_list (id INTEGER, note TEXT, twice INTEGER AS (%1)) STRICT") << virtualColumn;
        QTest::newRow("an index of a virtual computed column")
            << forged("CREATE TABLE my_list (id INTEGER, note TEXT, twice AS (%1))",
                      {"CREATE INDEX my_list_ix ON my_list (twice)"})
            << virtualColumn;
        QTest::newRow("an indexed table named 5 beside an index of an expression")
            << QStringList{"CREATE TABLE \"5\" (id INTEGER)", "CREATE INDEX five_ix ON \"5\" (id)",
                           "CREATE TABLE my_list (id INTEGER, note TEXT)", "INSERT INTO my_list VALUES (1, 'first')",
                           "CREATE INDEX my_list_ix ON my_list (id + 1)", "PRAGMA writable_schema = ON",
                           "UPDATE sqlite_master SET sql = 'CREATE INDEX my_list_ix ON my_list (" + overflow
                               + " + id)' WHERE name = 'my_list_ix'"}
            << "^所选文件不是本系统的数据备份文件：.*\n数据表 5 的名字以数字开头，.*（数据表 my_list）";
        // Beside an index with a condition, the table's plain indexes can only be compared with it read apart.
        const auto withCondition = [&](const QString &table, const QString &row, const QString &plainIndex) {
            return QStringList{table, row, plainIndex, "CREATE INDEX my_list_ix ON my_list (v) WHERE v > 0",
                               "PRAGMA writable_schema = ON",
                               "UPDATE sqlite_master SET sql = 'CREATE INDEX my_list_ix ON my_list (v) WHERE " + overflow
                                   + " > v' WHERE name = 'my_list_ix'"};
        };
        const QString cannotCompare = "^所选文件不是本系统的数据备份文件：.*\n数据表 my_list 的索引 %1 无法单独读出与表比较";
        QTest::newRow("a plain index of a table without row ids beside an index with a condition")
            << withCondition("CREATE TABLE my_list (k TEXT PRIMARY KEY, v INTEGER) WITHOUT ROWID",
                             "INSERT INTO my_list VALUES ('a', 1)", "CREATE INDEX my_list_v ON my_list (v)")
            << cannotCompare.arg("my_list_v");
        QTest::newRow("a plain index of a table whose columns take every name of the row id")
            << withCondition("CREATE TABLE my_list (rowid INTEGER, oid INTEGER, _ROWID_ INTEGER, v INTEGER)",
                             "INSERT INTO my_list VALUES (1, 2, 3, 4)", "CREATE INDEX my_list_v ON my_list (v)")
            << cannotCompare.arg("my_list_v");
    }
    void sqliteCheckRefusesWhatItWouldCompute()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, cause);
        TempDatabase t("sqlite");
        const QString refusal = restorePlantedSqliteBackup(t, false, statements);
        QVERIFY2(refusal.contains(QRegularExpression(cause)), qPrintable(refusal));
        QCOMPARE(operators(t.db()), QStringList{"alice=changed"});
    }

    // A table of the console's with an index of an expression or with a
    // condition, which the check of a SQLite backup does not compute, still
    // has its plain indexes compared with its rows: one out of step (an
    // entry missing, one left of a deleted row, entries of other values)
    // refuses the file as damaged, naming the table and the index, whatever
    // the table's name (SQLite's check reads "5" as a count); a sound one is
    // restored and finds its rows. The index that computes fails when it is
    // computed, for a row the file holds.
    void sqliteCheckComparesPlainIndexesBesideComputingOnes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<bool>("sound");
        for (const QString table : {"my_pb", "5"}) {
            const QString quoted = frame::quoteName(table);
            const QString plain = "CREATE INDEX my_pb_b ON " + quoted + " (b)";
            const QList<std::pair<QString, QStringList>> faults{
                {"sound", {plain}},
                {"an entry missing", QStringList{plain + " WHERE id <> 3"} + forgedSchema("my_pb_b", plain)},
                // The index as one no row it holds belongs to, while the row goes.
                {"an entry of a deleted row",
                 QStringList{plain} + forgedSchema("my_pb_b", plain + " WHERE id < 0")
                     + QStringList{"DELETE FROM " + quoted + " WHERE id = 3"} + forgedSchema("my_pb_b", plain)},
                {"entries of other values",
                 QStringList{"CREATE INDEX my_pb_b ON " + quoted + " (d)"} + forgedSchema("my_pb_b", plain)},
            };
            for (const ComputingIndex &computing : computingIndexes())
                for (const auto &[fault, statements] : faults)
                    QTest::addRow("%s, an index %s, %s", qPrintable(table), qPrintable(computing.kind), qPrintable(fault))
                        << table << computingTable(quoted, computing, statements) << (fault == "sound");
        }
    }
    void sqliteCheckComparesPlainIndexesBesideComputingOnes()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, statements);
        QFETCH(bool, sound);
        TempDatabase t("sqlite");
        const QString refusal = restorePlantedSqliteBackup(t, false, statements);
        if (sound) {
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
            QCOMPARE(operators(t.db()), QStringList{"alice=one"});
            QCOMPARE(frame::column(t.db(), "SELECT id FROM " + frame::quoteName(table) + " INDEXED BY my_pb_b WHERE b = 'b3'"),
                     QStringList{"3"});
            return;
        }
        QVERIFY2(refusal.contains(QRegularExpression("^数据备份文件已损坏：.*\n数据表 " + QRegularExpression::escape(table)
                                                     + " 的索引 my_pb_b 与表中的行不符")),
                 qPrintable(refusal));
        QCOMPARE(operators(t.db()), QStringList{"alice=changed"});
    }

    // Beside an index that computes, which SQLite's check of its table (or
    // of the whole file) would compute for every row, the check of a SQLite
    // backup still finds what SQLite's own check finds in plain indexes: a
    // unique index holding a key twice (as its collation compares keys; keys
    // with a NULL may repeat), the index of a UNIQUE constraint without a
    // row's entry, and an index out of step in another table, whose indexes
    // are all plain. The file is refused as damaged; a sound one is restored.
    void sqliteCheckFindsFaultsBesideComputingIndexes_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("fault"); // the refusal's cause; empty: restored
        const ComputingIndex &partial = computingIndexes().first();
        // The rows 3 and 4 given `values`, under a plain index of `columns`
        // then kept as a unique one.
        const auto unique = [&](const QString &columns, const QString &values) {
            const QString made = "CREATE INDEX my_uq_code ON my_pb (" + columns + ")";
            return computingTable("my_pb", partial,
                                  QStringList{"UPDATE my_pb SET " + values + " WHERE id IN (3, 4)", made}
                                      + forgedSchema("my_uq_code", QString(made).replace("INDEX", "UNIQUE INDEX")));
        };
        const QString twice = "数据表 my_pb 的唯一索引 my_uq_code 中有重复的值";
        const QString otherLetters = "b = CASE id WHEN 3 THEN 'Same' ELSE 'SAME' END";
        QTest::newRow("a unique index holding a key twice") << unique("b", "b = 'same'") << twice;
        QTest::newRow("a unique index of two columns holding a key twice") << unique("r, b", "b = 'same', r = 1") << twice;
        QTest::newRow("a unique index without case holding a key in other letters")
            << unique("b COLLATE NOCASE", otherLetters) << twice;
        QTest::newRow("a unique index holding a key in other letters") << unique("b", otherLetters) << "";
        QTest::newRow("a unique index holding a key with a NULL twice") << unique("r, b", "b = 'same', r = NULL") << "";
        QTest::newRow("the index of a UNIQUE constraint without a row's entry")
            << computingTable("my_pb", partial, withoutEntryOfRow3("sqlite_autoindex_my_pb_1", "my_pb", "d"))
            << "数据表 my_pb 的索引 sqlite_autoindex_my_pb_1 与表中的行不符";
        for (const ComputingIndex &computing : computingIndexes())
            QTest::addRow("an index out of step in another table, beside an index %s", qPrintable(computing.kind))
                << computingTable("my_pb", computing,
                                  QStringList{"CREATE TABLE my_plain (id INTEGER PRIMARY KEY, b TEXT, d TEXT)",
                                              "INSERT INTO my_plain SELECT id, b, d FROM my_pb",
                                              "CREATE INDEX my_plain_b ON my_plain (d)"}
                                      + forgedSchema("my_plain_b", "CREATE INDEX my_plain_b ON my_plain (b)"))
                << "row \\d+ missing from index my_plain_b";
    }
    void sqliteCheckFindsFaultsBesideComputingIndexes()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, fault);
        TempDatabase t("sqlite");
        const QString refusal = restorePlantedSqliteBackup(t, false, statements);
        if (fault.isEmpty()) {
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
            QCOMPARE(operators(t.db()), QStringList{"alice=one"});
            return;
        }
        QVERIFY2(refusal.contains(QRegularExpression("^数据备份文件已损坏：.*\n" + fault)), qPrintable(refusal));
        QCOMPARE(operators(t.db()), QStringList{"alice=changed"});
    }

    // The plain indexes beside one that computes are compared with their
    // table by sums of hashes seeded anew for each check: under a seed that
    // stayed the same, a file could be made whose index sums meet its
    // table's though the entries differ, and be restored as sound. Two
    // checks of one file find the same entries under other sums.
    void sqliteIndexComparisonSeededAnew()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("console.db");
        plantInSqliteFile(file, computingTable("my_pb", computingIndexes().first(), {"CREATE UNIQUE INDEX my_pb_b ON my_pb (b)"}));
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        const auto closed = qScopeGuard([db] { sqlite3_close_v2(db); });
        QList<IndexCompared> first, second;
        try {
            first = comparePlainIndexes(db, file, "my_pb");
            second = comparePlainIndexes(db, file, "my_pb");
        } catch (const BackupError &e) {
            QFAIL(qPrintable(e.message()));
        }
        const auto names = [](const QList<IndexCompared> &compared) {
            QStringList out;
            for (const IndexCompared &c : compared)
                out << QString("%1 %2").arg(c.index).arg(c.entries.count);
            return out;
        };
        QCOMPARE(names(first), (QStringList{"my_pb_b 10", "my_pb_r 10", "sqlite_autoindex_my_pb_1 10"}));
        QCOMPARE(names(second), names(first));
        for (qsizetype i = 0; i < first.size(); ++i)
            QVERIFY2(first[i].entries.sum != second[i].entries.sum, qPrintable(first[i].index));
    }

    // A table of the programs' name in a SQLite backup is restored only when
    // its columns (names, types, defaults, constraints) are those the
    // programs make, now or at an older version that the schema update takes
    // forward; any other table only with plain columns. Else the file is
    // refused naming the table, and nothing changes.
    void sqliteBackupTablesAreTheProgramsOwn_data()
    {
        QTest::addColumn<bool>("updated");           // the schema update had run on the backed-up database
        QTest::addColumn<QStringList>("statements"); // run on the backup file
        QTest::addColumn<QString>("refused");        // the table the refusal names; empty: restored
        const QString ops = "CREATE TABLE pub_operator (operator VARCHAR(50) NOT NULL, pass VARCHAR(255), "
                            "module_code VARCHAR(10) NOT NULL, level VARCHAR(10)%1)";
        const QString withoutLevel = "INSERT INTO pub_operator (operator, pass, module_code) VALUES ('alice', 'one', '1')";
        QTest::newRow("as the programs made it") << true << QStringList() << "";
        QTest::newRow("before the schema update") << false << QStringList() << "";
        QTest::newRow("the operators written another way")
            << true
            << remadeOperators("create table \"pub_operator\" (\n  \"operator\"  varchar( 50 ) not null,\n  pass varchar(255),"
                               " module_code VARCHAR(10) NOT NULL, level Varchar(10))")
            << "";
        QTest::newRow("a column narrower, as older programs made it")
            << true
            << QStringList{"PRAGMA writable_schema = ON",
                           "UPDATE sqlite_master SET sql = replace(sql, 'exam_placecode VARCHAR(10)', "
                           "'exam_placecode VARCHAR(3)') WHERE name = 'xj_student_info'"}
            << "";
        QTest::newRow("a ranking table") << true << QStringList{"CREATE TABLE temp_0101_12_35 (stud_name varchar(20), "
                                                                "\"语文\" numeric(6,2), pre_3 numeric(6,2) DEFAULT 0)"}
                                         << "";
        QTest::newRow("level generated")
            << true << remadeOperators(ops.arg(" GENERATED ALWAYS AS ('1')"), withoutLevel) << "pub_operator";
        QTest::newRow("a check on level")
            << true << remadeOperators(ops.arg(" CHECK (level IN ('0', '1'))")) << "pub_operator";
        QTest::newRow("a check of the table")
            << true << remadeOperators(ops.arg(", CHECK (level <> '2')")) << "pub_operator";
        QTest::newRow("without level")
            << true
            << remadeOperators("CREATE TABLE pub_operator (operator VARCHAR(50) NOT NULL, pass VARCHAR(255), "
                               "module_code VARCHAR(10) NOT NULL)", withoutLevel)
            << "pub_operator";
        QTest::newRow("a default computed")
            << true << remadeOperators(ops.arg(" DEFAULT (lower('1'))")) << "pub_operator";
        QTest::newRow("names compared without case")
            << true << remadeOperators(ops.arg(" COLLATE NOCASE")) << "pub_operator";
        QTest::newRow("a column of its own")
            << true << remadeOperators(ops.arg(", note text")) << "pub_operator";
        QTest::newRow("a column wider than the programs'")
            << true
            << QStringList{"PRAGMA writable_schema = ON",
                           "UPDATE sqlite_master SET sql = replace(sql, 'exam_placecode VARCHAR(10)', "
                           "'exam_placecode VARCHAR(12)') WHERE name = 'xj_student_info'"}
            << "xj_student_info";
        QTest::newRow("a summary without its newest column")
            << true << QStringList{"ALTER TABLE eva_read_sumscore DROP COLUMN part_score"} << "eva_read_sumscore";
        QTest::newRow("a ranking table with a computed default")
            << true << QStringList{"CREATE TABLE temp_0101_12_35 (stud_name varchar(20), pre_3 numeric(6,2) DEFAULT (random()))"}
            << "temp_0101_12_35";
        QTest::newRow("a ranking table with a generated column")
            << true
            << QStringList{"CREATE TABLE temp_0101_12_35 (stud_name varchar(20), pre_3 numeric(6,2) AS (length(stud_name)))"}
            << "temp_0101_12_35";
        // A table the programs never read is restored as it stands, whatever
        // the operator gave it in the SQL console.
        QTest::newRow("a table of its own with a check")
            << true << QStringList{"CREATE TABLE notes (body text CHECK (length(body) < 10))"} << "";
        QTest::newRow("a table of the console's with a key")
            << true << QStringList{"CREATE TABLE my_list (id INTEGER PRIMARY KEY, note TEXT)"} << "";
        QTest::newRow("a table of the console's with a unique column")
            << true << QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT UNIQUE)"} << "";
        QTest::newRow("a table of the console's with a text default")
            << true << QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT DEFAULT '')"} << "";
        // The rules of the programs' tables, read as SQLite reads them: a
        // quoted word is a name, never a key word (the column is then
        // nullable); a no-break space is part of a name, so is a full-width
        // digit (SQLite keeps the text '１'); only ASCII letters fold, so
        // "paß" and "paſſ" are not pass.
        const QString examId = "exam_id INTEGER NOT NULL";
        for (const QString &written : {"exam_id INTEGER \"NOT\" NULL", "exam_id INTEGER `NOT` NULL",
                                       "exam_id INTEGER [NOT] NULL", "exam_id INTEGER\u00a0NOT NULL",
                                       "exam_id INTEGER \u00a0NOT NULL", "exam_id INTEGER"})
            QTest::addRow("%s", qPrintable(written)) << true << remadeTable("ac_current_score", examId, written)
                                                     << "ac_current_score";
        // A table of the console's beside them changes nothing of that.
        QTest::newRow("exam_id INTEGER beside a table of the console's")
            << true << QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT)"} + remadeTable("ac_current_score", examId, "exam_id INTEGER")
            << "ac_current_score";
        QTest::newRow("the generated key written as a plain column")
            << true << remadeTable("ac_current_score", "id INTEGER PRIMARY KEY AUTOINCREMENT", "id INTEGER")
            << "ac_current_score";
        QTest::newRow("the generated key without AUTOINCREMENT")
            << true << remadeTable("ac_current_score", "id INTEGER PRIMARY KEY AUTOINCREMENT", "id INTEGER PRIMARY KEY")
            << "ac_current_score";
        QTest::newRow("a table without its key")
            << true << remadeTable("eva_score_stand", ",\n  PRIMARY KEY (grade_code, course_name, id)", "")
            << "eva_score_stand";
        for (const QString &pass : {"\"paß\"", "\"paſſ\"", "pa\u017f\u017f"})
            QTest::addRow("pass written %s", qPrintable(pass))
                << true
                << remadeOperators(ops.arg("").replace("pass VARCHAR", pass + " VARCHAR"),
                                   "INSERT INTO pub_operator VALUES ('alice', 'one', '1', '1')")
                << "pub_operator";
        QTest::newRow("a ranking table with a check of the table")
            << true << QStringList{"CREATE TABLE temp_0101_12_35 (stud_name varchar(20), pre_3 numeric(6,2) DEFAULT 0, "
                                   "CHECK (pre_3 >= 0))"}
            << "temp_0101_12_35";
        QTest::newRow("a ranking table with a full-width digit as default")
            << true << QStringList{"CREATE TABLE temp_0101_12_35 (stud_name varchar(20), pre_3 numeric(6,2) DEFAULT \uff11)"}
            << "temp_0101_12_35";
        QTest::newRow("a ranking table with a quoted NOT")
            << true << QStringList{"CREATE TABLE temp_0101_12_35 (stud_name varchar(20), pre_3 integer \"NOT\" NULL)"}
            << "temp_0101_12_35";
        QTest::newRow("a ranking table with a key")
            << true << QStringList{"CREATE TABLE temp_0101_12_35 (stud_name varchar(20) PRIMARY KEY, pre_3 numeric(6,2))"}
            << "temp_0101_12_35";
    }
    void sqliteBackupTablesAreTheProgramsOwn()
    {
        QFETCH(bool, updated);
        QFETCH(QStringList, statements);
        QFETCH(QString, refused);
        TempDatabase t("sqlite");
        const QString refusal = restorePlantedSqliteBackup(t, updated, statements);
        if (refused.isEmpty()) {
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
            QCOMPARE(operators(t.db()), QStringList{"alice=one"});
            return;
        }
        QVERIFY2(refusal.contains(QRegularExpression("^所选文件不是本系统的数据备份文件：.*\n本系统不会建立的数据表定义："
                                                     + QRegularExpression::escape(refused) + "\n")),
                 qPrintable(refusal));
        QCOMPARE(operators(t.db()), QStringList{"alice=changed"});
    }

    // Table and column names of a PostgreSQL backup are compared as the server
    // stores them: an operator table "PUB_OPERATOR" is not the programs'
    // pub_operator, and a table or column named like one of the programs'
    // but for its case is a name the programs never give. Names are read
    // whole: a table "pub_operator x" is not the operators'. A table of the
    // programs' name lacking one of their columns (or having it under a
    // look-alike name) is refused naming the table, as a SQLite backup is:
    // restored, every operator's level would be empty and the school without
    // an administrator. Refused, and nothing changes.
    void postgresNamesComparedExactly_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("message");
        if (!testsupport::engines().contains("postgres"))
            return;
        QTest::newRow("the operators under a name in capitals")
            << QStringList{"ALTER TABLE pub_operator RENAME TO \"PUB_OPERATOR\""} << "其中没有本系统的数据表。";
        QTest::newRow("the operators in capitals beside the programs' own")
            << QStringList{"CREATE TABLE \"PUB_OPERATOR\" (LIKE pub_operator)",
                           "INSERT INTO \"PUB_OPERATOR\" SELECT * FROM pub_operator", "DELETE FROM pub_operator"}
            << "其中有本系统不会使用的数据表名或列名：PUB_OPERATOR";
        QTest::newRow("the version table in capitals")
            << QStringList{"ALTER TABLE version RENAME TO \"Version\""} << "其中有本系统不会使用的数据表名或列名：Version";
        QTest::newRow("an operator column in capitals")
            << QStringList{"ALTER TABLE pub_operator RENAME COLUMN level TO \"LEVEL\""}
            << "其中有本系统不会使用的数据表名或列名：LEVEL";
        QTest::newRow("the operators without level")
            << QStringList{"ALTER TABLE pub_operator DROP COLUMN level"}
            << "本系统不会建立的数据表定义：pub_operator（其中没有列 level）";
        QTest::newRow("level under a look-alike name")
            << QStringList{"ALTER TABLE pub_operator RENAME COLUMN level TO \"l\u0435vel\""}
            << "本系统不会建立的数据表定义：pub_operator（其中没有列 level）";
        QTest::newRow("the operators under a name with a blank")
            << QStringList{"ALTER TABLE pub_operator RENAME TO \"pub_operator x\""} << "其中没有本系统的数据表。";
        QTest::newRow("the view under a name with a blank")
            << QStringList{"ALTER VIEW VTeacherScore RENAME TO \"vteacherscore x\""} << "本系统没有的视图：vteacherscore x";
    }
    void postgresNamesComparedExactly()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, message);
        TempDatabase t("postgres");
        frame::SchemaUpdate ladder(t.db());
        ladder.need_update();
        ladder.update_database([](const QString &e, const QString &sql) { qFatal("%s", qPrintable(e + ": " + sql)); },
                               [](const QString &v) { qFatal("%s", qPrintable(v)); });
        addOperator(t.db(), "alice", "one");
        for (const QString &sql : statements)
            frame::exec(t.db(), sql);
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        frame::exec(t.db(), "CREATE TABLE keeper_in_use (a int)");

        const QString refusal = restoreRefusal(t, file, false);
        QVERIFY2(refusal.contains(QRegularExpression("^所选文件不是本系统的数据备份文件：.*\n" + QRegularExpression::escape(message)
                                                     + "\n\n数据库没有任何改动。$")),
                 qPrintable(refusal));
        reopenConnection(t);
        QVERIFY(frame::tableExists(frame::Database::db(), "keeper_in_use"));
        QCOMPARE(workDatabases(), QStringList());
    }

    // What the file check reads of a PostgreSQL backup's definitions is
    // bounded: a definition part larger than the bound (here one line, a
    // comment on the operators) is refused as damaged before it is held
    // whole; one within it is restored.
    void postgresDefinitionsBound_data()
    {
        QTest::addColumn<qsizetype>("comment");
        QTest::addColumn<bool>("restored");
        if (!testsupport::engines().contains("postgres"))
            return;
        QTest::newRow("within the bound") << kDefinitionsLimit - 512 * 1024 << true;
        QTest::newRow("past the bound") << kDefinitionsLimit + 1 << false;
    }
    void postgresDefinitionsBound()
    {
        QFETCH(qsizetype, comment);
        QFETCH(bool, restored);
        TempDatabase t("postgres");
        addOperator(t.db(), "alice", "one");
        frame::exec(t.db(), "COMMENT ON TABLE pub_operator IS '" + QString(comment, 'c') + "'");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        QVERIFY(QFileInfo(file).size() < kDefinitionsLimit + 1024 * 1024);
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");

        const QString refusal = restoreRefusal(t, file, false);
        reopenConnection(t);
        if (restored) {
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
            QCOMPARE(operators(frame::Database::db()), QStringList{"alice=one"});
        } else {
            QVERIFY2(refusal.contains(QRegularExpression(QString("^数据备份文件已损坏：.*\n其中数据表的定义超过 %1 MB。\n\n数据库没有任何改动。$")
                                                             .arg(kDefinitionsLimit / (1024 * 1024)))),
                     qPrintable(refusal));
            QCOMPARE(operators(frame::Database::db()), QStringList{"alice=changed"});
        }
        QCOMPARE(workDatabases(), QStringList());
    }

    // A failed backup keeps the backup file that was there and leaves nothing beside it.
    void failedBackupKeepsOldFile_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("sqlite: no database file") << "sqlite" << "missing database" << "数据库文件不存在";
        QTest::newRow("sqlite: not a database") << "sqlite" << "garbage database" << "数据备份失败|无法读取数据库文件";
        if (testsupport::engines().contains("postgres")) {
            QTest::newRow("postgres: no database") << "postgres" << "missing database" << "数据备份失败";
            QTest::newRow("postgres: wrong password") << "postgres" << "wrong password" << "数据备份失败";
        }
    }
    void failedBackupKeepsOldFile()
    {
        QFETCH(QString, engine);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        TempDatabase t(engine);
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        writeFile(file, "the last good backup");
        KeeperJob job = jobFor(t, file);
        if (failure == "missing database") {
            job.databaseName = "no_such_db";
        } else if (failure == "garbage database") {
            job.databaseName = "broken_db";
            writeFile(QDir(t.appDir()).filePath("broken_db.db"), QByteArray(8192, 'x'));
        } else {
            job.password = "Wrong-Secret-42";
        }
        try {
            backupDatabase(job, t.appDir());
            QFAIL("the backup did not fail");
        } catch (const BackupError &e) {
            QVERIFY2(e.message().contains(QRegularExpression(message)), qPrintable(e.message()));
            QVERIFY(!e.message().contains("Wrong-Secret-42"));
        }
        QCOMPARE(readFile(file), QByteArray("the last good backup"));
        QCOMPARE(filesIn(dir.path()), QStringList{"edu.DAT"});
    }

    // While a program has a write open, the backup copies what was committed.
    void backupWhileProgramsWrite()
    {
        TempDatabase t("sqlite");
        QSqlDatabase db = t.db();
        addOperator(db, "alice", "one");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        {
            frame::Transaction tx(db);
            addOperator(db, "bob", "uncommitted");
            backupDatabase(jobFor(t, file), t.appDir());
        }
        const QString name = "keeper_read_backup";
        {
            QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", name);
            copy.setDatabaseName(file);
            QVERIFY(copy.open());
            QCOMPARE(operators(copy), QStringList{"alice=one"});
        }
        QSqlDatabase::removeDatabase(name);
    }

    // A file that is not a sound backup of the suite is refused and nothing changes.
    void restoreRefusesBadFile_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        for (const QString &engine : testsupport::engines()) {
            const bool pg = engine == "postgres";
            const auto row = [&](const char *kind, const QString &message) {
                QTest::addRow("%s: %s", qPrintable(engine), kind) << engine << QString(kind) << message;
            };
            row("missing", "数据备份文件不存在");
            row("empty", "不是本系统的数据备份文件");
            row("text", "不是本系统的数据备份文件");
            row("foreign", "不是本系统的数据备份文件：.*\n其中没有本系统的数据表");
            row("other engine", pg ? "^所选文件是嵌入式 SQLite 数据库的备份" : "^所选文件是 PostgreSQL 数据库服务器上的数据库的备份");
            // Which step finds a cut or overwritten dump depends on where the damage is.
            row("truncated", pg ? "已损坏|数据恢复失败" : "已损坏");
            row("damaged", pg ? "已损坏|数据恢复失败" : "已损坏");
            row("operators only", "不是本系统的数据备份文件：.*\n其中没有本系统的数据表");
            row("no version table, a program table missing", "不是本系统的数据备份文件：.*\n其中没有本系统的数据表");
            if (!pg) {
                row("index out of step", "已损坏");
                // A table SQLite's check would not find by its name, taking it for a count.
                row("index out of step, of a table named 5", "已损坏");
            }
            if (!pg) {
                // A backup of the suite with a trigger planted in it.
                row("trigger", "不是本系统的数据备份文件：.*\n本系统不会建立的数据库对象：trigger planted");
                row("other view", "不是本系统的数据备份文件：.*\n本系统不会建立的数据库对象：view planted");
                continue;
            }
            // Dumps of a database that looks like the suite's but carries code or
            // set-up that a restore would run on the server.
            row("function", "不是本系统的数据备份文件：.*\n本系统不会建立的数据库对象：.*FUNCTION");
            row("check calling a function", "不是本系统的数据备份文件：.*\n本系统不会建立的数据库对象：.*FUNCTION");
            row("check calling a built-in", "不是本系统的数据备份文件：.*\n本系统的数据表中没有的约束");
            row("column default", "不是本系统的数据备份文件：.*\n本系统的数据表中没有的约束或默认值");
            row("trigger", "不是本系统的数据备份文件：.*\n本系统不会建立的数据库对象");
            row("rule", "不是本系统的数据备份文件：.*\n本系统不会建立的数据库对象：.*RULE");
            row("other schema", "不是本系统的数据备份文件：.*\n本系统不会建立的数据库对象：.*SCHEMA");
            row("other view", "不是本系统的数据备份文件：.*\n本系统没有的视图");
            // Rows of a suite table under a column it does not have.
            row("unknown column", "不是本系统的数据备份文件：.*\n备份文件中数据表 pub_operator 的列 lxvel 是本系统的数据表没有的。");
        }
    }
    void restoreRefusesBadFile()
    {
        QFETCH(QString, engine);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath("bad.DAT");
        if (kind == "foreign" && engine == "postgres")
            makeForeignDump(file);
        else if (engine == "postgres" && plantedDumps().contains(kind))
            makePlantedDump(file, plantedDumps().value(kind));
        else if (engine == "postgres" && (kind.startsWith("no version table") || kind == "operators only"))
            makePlantedDump(file, "DROP TABLE " + droppedTables(kind).join("; DROP TABLE "));

        TempDatabase t(engine);
        addManyOperators(t.db());
        addOperator(t.db(), "alice", "one");
        if (kind == "truncated" || kind == "damaged" || kind.startsWith("index out of step") || kind == "unknown column"
            || (engine == "sqlite" && (plantedDumps().contains(kind) || kind.startsWith("no version table"))))
            backupDatabase(jobFor(t, file), t.appDir());
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed' WHERE operator = 'alice'");
        const QStringList before = operators(t.db());

        const qint64 size = QFileInfo(file).size();
        if (kind == "empty")
            writeFile(file, {});
        else if (kind == "text")
            writeFile(file, "这不是数据备份文件\n");
        else if (kind == "foreign" && engine == "sqlite")
            makeSqliteFile(file, false);
        else if (kind == "other engine" && engine == "sqlite")
            writeFile(file, "PGDMP" + QByteArray(2000, '\0'));
        else if (kind == "other engine")
            makeSqliteFile(file, true);
        else if (kind == "truncated")
            QVERIFY(QFile::resize(file, size * 6 / 10));
        else if (kind == "damaged" && engine == "sqlite")
            overwrite(file, 4096, 4096); // the first table's root page
        else if (kind == "damaged")
            overwrite(file, size * 7 / 10, size / 5); // compressed table data
        else if (kind == "operators only" && engine == "sqlite")
            makeSqliteFile(file, true, 4096, false);
        else if (kind == "index out of step")
            putIndexOutOfStep(file);
        else if (kind == "index out of step, of a table named 5") {
            plantInSqliteFile(file, "CREATE TABLE \"5\" AS SELECT operator, pass FROM pub_operator");
            putIndexOutOfStep(file, "\"5\"");
        }
        else if (kind.startsWith("no version table") && engine == "sqlite")
            for (const QString &table : droppedTables(kind))
                plantInSqliteFile(file, "DROP TABLE " + table);
        else if (kind == "unknown column")
            replaceAfter(file, "COPY public.pub_operator (", "level", "lxvel");
        else if (engine == "sqlite" && plantedDumps().contains(kind))
            plantInSqliteFile(file, kind == "trigger"
                                        ? "CREATE TRIGGER planted BEFORE INSERT ON pub_operator BEGIN "
                                          "UPDATE pub_operator SET level = '1'; END"
                                        : "CREATE VIEW planted AS SELECT operator FROM pub_operator");

        closeConnection(t);
        try {
            restoreDatabase(jobFor(t, file), t.appDir());
            reopenConnection(t);
            QFAIL("the restore did not refuse the file");
        } catch (const BackupError &e) {
            reopenConnection(t);
            QVERIFY2(e.message().contains(QRegularExpression(message)), qPrintable(e.message()));
        }
        QCOMPARE(operators(frame::Database::db()), before);
        QCOMPARE(workDatabases(), QStringList());
        QCOMPARE(filesIn(dir.path()), kind == "missing" ? QStringList() : QStringList{"bad.DAT"});
    }

    // A restore killed half-way leaves its new database behind; the next restore removes it.
    void restoreRemovesLeftovers()
    {
        if (!testsupport::engines().contains("postgres"))
            QSKIP("no PostgreSQL server");
        testsupport::postgresAdmin({"CREATE DATABASE dbkeeper_restore_killed1", "CREATE DATABASE dbkeeper_restore_killed2"});
        QCOMPARE(workDatabases().size(), 2);
        TempDatabase t("postgres");
        addOperator(t.db(), "alice", "one");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        closeConnection(t);
        try {
            restoreDatabase(jobFor(t, file), t.appDir());
        } catch (const BackupError &e) {
            QFAIL(qPrintable(e.message()));
        }
        reopenConnection(t);
        QCOMPARE(workDatabases(), QStringList());
        QCOMPARE(operators(frame::Database::db()), QStringList{"alice=one"});
    }

    // A database that does not exist yet is created by the restore.
    void restoreCreatesMissingDatabase_data() { testsupport::addEngineRows(); }
    void restoreCreatesMissingDatabase()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        addOperator(t.db(), "alice", "one");
        const QStringList original = operators(t.db());
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());

        KeeperJob job = jobFor(t, file);
        job.databaseName = "restored_" + QString::number(QRandomGenerator::global()->generate(), 16);
        restoreDatabase(job, t.appDir());

        frame::ConnectionSettings settings = t.settings();
        settings.databaseName = job.databaseName;
        const QString name = "keeper_restored";
        QCOMPARE(frame::Database::open(settings, t.appDir(), name), QString());
        QCOMPARE(operators(frame::Database::db(name)), original);
        frame::Database::close(name);
        if (t.isPostgres())
            testsupport::postgresAdmin({"DROP DATABASE " + job.databaseName});
        QCOMPARE(workDatabases(), QStringList());
    }

    // A backup whose pages differ in size from the database's is restored too;
    // the database keeps its WAL journal for the programs.
    void restoreOtherPageSize()
    {
        TempDatabase t("sqlite");
        QTemporaryDir dir;
        const QString file = dir.filePath("big_pages.DAT");
        makeSqliteFile(file, true, 8192);
        frame::Database::close();
        try {
            restoreDatabase(jobFor(t, file), t.appDir());
        } catch (const BackupError &e) {
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(int(readFile(t.settings().sqliteFile(t.appDir())).at(18)), 2); // WAL
        reopenConnection(t);
        QCOMPARE(operators(frame::Database::db()), QStringList{"alice=from the file"});
        QCOMPARE(frame::scalar(frame::Database::db(), "PRAGMA page_size").toInt(), 8192);
    }

    // A table under the name of the programs' view, or a view under the name
    // of one of their tables, would stand in for it: the programs read its
    // rows for good. The file is refused naming it, and nothing changes.
    void objectOfTheOtherKind_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("statements"); // run on the backed-up database (SQLite: on the file)
        QTest::addColumn<QString>("message");
        for (const QString &engine : testsupport::engines()) {
            const bool pg = engine == "postgres";
            QTest::addRow("%s: a table in place of the view", qPrintable(engine))
                << engine
                << QStringList{"DROP VIEW VTeacherScore",
                               "CREATE TABLE VTeacherScore (id varchar(4), course_name varchar(20), all_score int)",
                               "INSERT INTO VTeacherScore VALUES ('0001', '语文', 100)"}
                << (pg ? "其中有与本系统的视图同名的数据表：vteacherscore" : "其中有与本系统的视图同名的数据表：VTeacherScore");
            QTest::addRow("%s: a view in place of a table", qPrintable(engine))
                << engine
                << QStringList{"DROP TABLE UpdateRecord", "CREATE VIEW UpdateRecord AS SELECT 1 AS ID"}
                << (pg ? "本系统没有的视图" : "本系统不会建立的数据库对象：view UpdateRecord");
        }
    }
    void objectOfTheOtherKind()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, statements);
        QFETCH(QString, message);
        TempDatabase t(engine);
        frame::SchemaUpdate ladder(t.db());
        ladder.need_update();
        ladder.update_database([](const QString &e, const QString &sql) { qFatal("%s", qPrintable(e + ": " + sql)); },
                               [](const QString &v) { qFatal("%s", qPrintable(v)); });
        addOperator(t.db(), "alice", "one");
        if (t.isPostgres())
            for (const QString &sql : statements)
                frame::exec(t.db(), sql);
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        if (!t.isPostgres())
            plantInSqliteFile(file, statements);
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");

        const QString refusal = restoreRefusal(t, file, false);
        reopenConnection(t);
        QVERIFY2(refusal.contains(QRegularExpression("^所选文件不是本系统的数据备份文件：.*\n" + QRegularExpression::escape(message))),
                 qPrintable(refusal));
        QCOMPARE(operators(frame::Database::db()), QStringList{"alice=changed"});
        QCOMPARE(workDatabases(), QStringList());
    }

    // The parts of a console's table are written again from their words, and
    // only from words that merely compute: a definitions text made by hand
    // that slips anything else into a check, a default, an index or a foreign
    // key is refused (or, for an index or a foreign key, which the restore
    // leaves out on any other table, marked as one it cannot write again).
    void consolePartsWrittenAgain_data()
    {
        QTest::addColumn<QString>("definitions");
        QTest::addColumn<QString>("rebuilt"); // the check, default, index or key written again; empty: refused
        const QString table = "CREATE TABLE public.my_list (\n    id integer,\n    \"No te\" text%1\n);\n";
        const auto check = [&](const QString &expression) {
            return table.arg(",\n    CONSTRAINT c CHECK (" + expression + ")");
        };
        const QString index = table.arg("") + "CREATE INDEX i ON public.my_list USING btree %1;\n";
        QTest::newRow("check as pg_dump writes it")
            << check("((\"No te\" <> ''::text) AND (id >= (0)::numeric))")
            << "((\"No te\" <> ''::text) AND (\"id\" >= (0)::numeric))";
        QTest::newRow("check of a multi-character operator and a text in quotes")
            << check("((\"No te\" !~~ 'it''s;%'::text))") << "((\"No te\" !~~ 'it''s;%'::text))";
        QTest::newRow("check with a query in it") << check("((id > ( SELECT 1)))") << "";
        QTest::newRow("check calling a function of a schema") << check("((public.f(id) > 0))") << "";
        QTest::newRow("check calling pg_catalog's own name") << check("((pg_catalog.length(\"No te\") > 0))") << "";
        QTest::newRow("check with an escaped text") << check("((\"No te\" <> E'\\\\'::text))") << "";
        QTest::newRow("check with a dollar-quoted text") << check("((\"No te\" <> $x$a$x$))") << "";
        QTest::newRow("check of a column the table lacks") << check("((other > 0))") << "";
        QTest::newRow("check of a function not on the list") << check("((set_config('a.b', 'c', false) <> ''))") << "";
        QTest::newRow("check with a parameter sign") << check("((id > $1))") << "";
        QTest::newRow("check with a bracket left open") << check("((id > 0)") << "";
        QTest::newRow("default of a clock value")
            << table.arg(",\n    made date DEFAULT (CURRENT_DATE + 7)")
            << "((CURRENT_DATE + 7))";
        QTest::newRow("default drawing on a sequence")
            << table.arg(",\n    made integer DEFAULT nextval('public.s'::regclass)") << "";
        // A default may draw on a sequence only as a serial column's own
        // numbering: one that draws on another column's sequence is refused.
        QTest::newRow("default drawing on another column's sequence")
            << table.arg(",\n    b integer") + "CREATE SEQUENCE public.my_list_id_seq AS integer;\n"
                   "ALTER SEQUENCE public.my_list_id_seq OWNED BY public.my_list.id;\n"
                   "ALTER TABLE ONLY public.my_list ALTER COLUMN id SET DEFAULT nextval('public.my_list_id_seq'::regclass);\n"
                   "ALTER TABLE ONLY public.my_list ALTER COLUMN b SET DEFAULT nextval('public.my_list_id_seq'::regclass);\n"
            << "";
        QTest::newRow("index of expressions, a condition and an order")
            << index.arg("(lower(\"No te\") DESC NULLS LAST, id text_pattern_ops) WHERE (id IS NOT NULL)")
            << "(pg_catalog.\"lower\"(\"No te\")) DESC NULLS LAST, (\"id\") text_pattern_ops WHERE (\"id\" IS NOT NULL)";
        QTest::newRow("index with a query in its condition")
            << index.arg("(id) WHERE (id > ( SELECT 1))") << "";
        QTest::newRow("index with storage settings") << index.arg("(id) WITH (fillfactor='50')") << "";
        QTest::newRow("foreign key with its rules")
            << table.arg("") + "ALTER TABLE ONLY public.my_list\n    ADD CONSTRAINT k FOREIGN KEY (id) REFERENCES "
                               "public.my_list(id) ON DELETE SET NULL (id) DEFERRABLE;\n"
            << "\"id\" -> \"my_list\" (\"id\") ON DELETE SET NULL (\"id\") DEFERRABLE";
        // Only the server's own functions of the list are called: a column's
        // name before "(" would be a call of the function of that name.
        QTest::newRow("check calling a column") << check("((\"No te\"(id) IS NOT NULL))") << "";
        QTest::newRow("check calling a column of a function's name")
            << table.arg(",\n    set_config text,\n    CONSTRAINT c CHECK ((set_config('standard_conforming_strings'::text, "
                         "'off'::text, false) IS NOT NULL))")
            << "";
        QTest::newRow("check calling a function of the list in quotes")
            << check("((\"substring\"(\"No te\", 1, 2) <> 'a'::text))")
            << "((pg_catalog.\"substring\"(\"No te\", 1, 2) <> 'a'::text))";
        // Texts are read as the script's setting says and written so that the
        // server reads them alike under either setting.
        QTest::newRow("text with a backslash")
            << check("((\"No te\" <> 'x\\''); CREATE TABLE public.pwned (a int); --'::text))")
            << "((\"No te\" <> E'x\\\\''); CREATE TABLE public.pwned (a int); --'::text))";
        QTest::newRow("texts of a script whose backslashes escape")
            << "SET standard_conforming_strings = off;\n" + check("((\"No te\" <> ALL (ARRAY['a\\\\b''c'::text, 'd\\'e'::text])))")
            << "((\"No te\" <> ALL (ARRAY[E'a\\\\b''c'::text, 'd''e'::text])))";
        QTest::newRow("text of a script whose backslashes escape, another escape")
            << "SET standard_conforming_strings = off;\n" + check("((\"No te\" <> 'a\\nb'::text))") << "";
        QTest::newRow("standard strings set on again")
            << "SET standard_conforming_strings = off;\nSET standard_conforming_strings TO 'on';\n"
                   + check("((\"No te\" <> 'a\\'::text))")
            << "((\"No te\" <> E'a\\\\'::text))";
        QTest::newRow("standard strings set to a value of its own")
            << "SET standard_conforming_strings = maybe;\n" + check("((id > 0))") << "";
        QTest::newRow("brackets nested deeper than anyone types")
            << check(QString(100, u'(') + "id > 0" + QString(100, u')')) << "";
        // Every other part of a table is written again or refuses the file.
        QTest::newRow("unique key taking NULLs for equal, checked at commit")
            << table.arg("") + "ALTER TABLE ONLY public.my_list\n    ADD CONSTRAINT k UNIQUE NULLS NOT DISTINCT (\"No te\", id) "
                               "INCLUDE (id) DEFERRABLE INITIALLY DEFERRED;\n"
            << "UNIQUE NULLS NOT DISTINCT (No te, id) INCLUDE (id) DEFERRABLE INITIALLY DEFERRED";
        QTest::newRow("primary key")
            << table.arg("") + "ALTER TABLE ONLY public.my_list\n    ADD CONSTRAINT k PRIMARY KEY (id);\n"
            << "PRIMARY KEY (id)";
        QTest::newRow("key with storage settings")
            << table.arg("") + "ALTER TABLE ONLY public.my_list\n    ADD CONSTRAINT k UNIQUE (id) WITH (fillfactor='50');\n"
            << "";
        QTest::newRow("exclusion constraint")
            << table.arg("") + "ALTER TABLE ONLY public.my_list\n    ADD CONSTRAINT k EXCLUDE USING btree (id WITH =);\n"
            << "";
        QTest::newRow("column statistics")
            << table.arg("") + "ALTER TABLE ONLY public.my_list ALTER COLUMN id SET STATISTICS 100;\n" << "";
        QTest::newRow("table settings") << table.arg("").replace(");", ")\nWITH (fillfactor='70');") << "";
        // A call whose work a number or a column could make as large as it
        // likes is no call the restore writes again.
        QTest::newRow("check calling repeat") << check("((length(repeat(\"No te\", 30000000)) >= 0))") << "";
        QTest::newRow("check calling lpad") << check("((length(lpad(\"No te\", 30000000, 'x'::text)) >= 0))") << "";
        QTest::newRow("check calling rpad") << check("((length(rpad(\"No te\", id)) >= 0))") << "";
        QTest::newRow("check calling replace") << check("((length(replace(\"No te\", 'a'::text, \"No te\")) >= 0))") << "";
        QTest::newRow("check calling power") << check("((power((id)::numeric, (435000)::numeric) > (0)::numeric))") << "";
        QTest::newRow("check raising to a power") << check("((((id)::numeric ^ (435000)::numeric) > (0)::numeric))") << "";
        // pg_dump writes a column's collation after its default, and an index
        // column's before its order.
        QTest::newRow("default of a column with a collation")
            << table.arg(",\n    made text DEFAULT 'x'::text COLLATE pg_catalog.\"C\" NOT NULL") << "('x'::text)";
        QTest::newRow("index of a column with a collation")
            << index.arg("(\"No te\" COLLATE \"C\" DESC, id COLLATE pg_catalog.\"POSIX\")")
            << "(\"No te\") COLLATE pg_catalog.\"C\" DESC, (\"id\") COLLATE pg_catalog.\"POSIX\"";
        QTest::newRow("foreign key with a word of its own")
            << table.arg("") + "ALTER TABLE ONLY public.my_list\n    ADD CONSTRAINT k FOREIGN KEY (id) REFERENCES "
                               "public.my_list(id) ON DELETE CASCADE EXECUTE;\n"
            << "";
    }
    void consolePartsWrittenAgain()
    {
        QFETCH(QString, definitions);
        QFETCH(QString, rebuilt);
        QString found;
        bool unreadable = false; // a part left for the restore to refuse
        try {
            const backup::dumptext::SchemaText schema = backup::dumptext::readSchema("f", definitions);
            for (const backup::dumptext::IndexText &i : schema.indexes)
                unreadable = unreadable || !i.readable;
            for (const backup::dumptext::ForeignKeyText &k : schema.foreignKeys)
                unreadable = unreadable || !k.readable;
            const backup::dumptext::TableText &t = schema.tables.value(0);
            if (!t.checks.isEmpty())
                found = t.checks.first().expression;
            else if (t.columns.size() > 2)
                found = t.columns[2].defaultValue;
            else if (!schema.indexes.isEmpty() && schema.indexes.first().readable) {
                const backup::dumptext::IndexText &i = schema.indexes.first();
                found = i.items.join(", ") + (i.where.isEmpty() ? QString() : " WHERE " + i.where);
            } else if (!schema.foreignKeys.isEmpty() && schema.foreignKeys.first().readable) {
                const backup::dumptext::ForeignKeyText &k = schema.foreignKeys.first();
                found = frame::quoteName(k.columns.join(u',')) + " -> " + frame::quoteName(k.referenced) + " ("
                        + frame::quoteName(k.referencedColumns.join(u',')) + ") " + k.rules;
            } else if (!schema.keys.isEmpty()) {
                const backup::dumptext::KeyText &k = schema.keys.first();
                found = (k.primary ? "PRIMARY KEY" : "UNIQUE") + QString(k.nullsNotDistinct ? " NULLS NOT DISTINCT" : "")
                        + " (" + k.columns.join(", ") + ")"
                        + (k.include.isEmpty() ? QString() : " INCLUDE (" + k.include.join(", ") + ")")
                        + (k.timing.isEmpty() ? QString() : " " + k.timing);
            }
        } catch (const BackupError &e) {
            QVERIFY2(rebuilt.isEmpty(), qPrintable(e.message()));
            QVERIFY2(e.message().startsWith("所选文件不是本系统的数据备份文件："), qPrintable(e.message()));
            return;
        }
        // A part that is not written again refuses the file, at once or
        // where the restore meets it: nothing is left out without a word.
        if (rebuilt.isEmpty())
            QVERIFY2(unreadable, qPrintable("neither refused nor left unreadable: " + found));
        else
            QCOMPARE(found, rebuilt);
    }

    // A table the programs never read, made by an operator in the SQL
    // console, comes back from a PostgreSQL backup as it stands: its text and
    // clock defaults, its numbering (serial or identity), its checks, keys,
    // unique columns, foreign keys and indexes, each made again from its parts
    // (a check or an index only of the table's columns, constants, operators
    // and functions that compute and do nothing else). The programs' tables
    // and the ranking tables keep their strict check: a text default there
    // refuses the file, and so does a console table's part the restore cannot
    // make again that way.
    void postgresTablesOfTheConsole_data()
    {
        QTest::addColumn<QStringList>("definition");
        QTest::addColumn<QString>("refused"); // the refusal's end; empty: restored
        QTest::addColumn<QStringList>("violations"); // each refused by the table restored
        if (!testsupport::engines().contains("postgres"))
            return;
        QTest::newRow("key, unique column, text defaults")
            << QStringList{"CREATE TABLE my_list (id INTEGER PRIMARY KEY, note TEXT UNIQUE, kind VARCHAR(10) DEFAULT '', "
                           "remark TEXT DEFAULT 'it''s -- none; ok', done BOOLEAN DEFAULT false, n NUMERIC(6,2) DEFAULT -1.5)"}
            << "" << QStringList();
        QTest::newRow("a key of two columns")
            << QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT, PRIMARY KEY (note, id))"} << "" << QStringList();
        QTest::newRow("a serial key")
            << QStringList{"CREATE TABLE my_list (id SERIAL PRIMARY KEY, note TEXT, big BIGSERIAL)"} << "" << QStringList();
        QTest::newRow("an identity key")
            << QStringList{"CREATE TABLE my_list (id INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, note TEXT, "
                           "other BIGINT GENERATED ALWAYS AS IDENTITY)"}
            << "" << QStringList();
        QTest::newRow("clock defaults")
            << QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT, made TIMESTAMP DEFAULT now(), "
                           "day DATE DEFAULT CURRENT_DATE, at TIMESTAMPTZ DEFAULT CURRENT_TIMESTAMP, "
                           "due DATE DEFAULT (CURRENT_DATE + 7), until TIMESTAMP DEFAULT (now() + '1 day'::interval))"}
            << "" << QStringList();
        QTest::newRow("checks")
            << QStringList{"CREATE TABLE my_list (id INTEGER CHECK (id > 0), note TEXT, kind TEXT DEFAULT 'a' CHECK (kind IN ('a', 'b')), "
                           "code VARCHAR(4) CHECK (code IN ('x', 'y')), n NUMERIC(6,2) CHECK (n BETWEEN 0 AND 100.5), "
                           "CONSTRAINT note_sound CHECK (note IS NULL OR (length(trim(note)) > 0 AND lower(note) <> 'x' "
                           "AND note NOT LIKE '%;%')), CHECK (CASE WHEN id > 10 THEN coalesce(n, 0) >= 1 ELSE true END))"}
            << "" << QStringList{"INSERT INTO my_list (id, note) VALUES (0, 'zero')",
                                 "INSERT INTO my_list (id, note, kind) VALUES (5, 'five', 'c')",
                                 "INSERT INTO my_list (id, note, code) VALUES (5, 'five', 'z')",
                                 "INSERT INTO my_list (id, note, n) VALUES (5, 'five', 100.75)",
                                 "INSERT INTO my_list (id, note) VALUES (5, ' ')",
                                 "INSERT INTO my_list (id, note) VALUES (5, 'X')",
                                 "INSERT INTO my_list (id, note) VALUES (5, 'a;b')",
                                 "INSERT INTO my_list (id, note) VALUES (11, 'eleven')"};
        QTest::newRow("foreign keys")
            << QStringList{"CREATE TABLE my_kind (code VARCHAR(4) PRIMARY KEY)",
                           "INSERT INTO my_kind VALUES ('a')",
                           "CREATE TABLE my_list (id INTEGER PRIMARY KEY, note TEXT, "
                           "parent INTEGER REFERENCES my_list (id) ON DELETE CASCADE, "
                           "kind VARCHAR(4) DEFAULT 'a' REFERENCES my_kind ON UPDATE CASCADE ON DELETE SET NULL "
                           "DEFERRABLE INITIALLY DEFERRED)"}
            << "" << QStringList{"INSERT INTO my_list (id, note, parent) VALUES (5, 'orphan', 77)",
                                 "INSERT INTO my_list (id, note, kind) VALUES (5, 'unknown kind', 'q')"};
        QTest::newRow("indexes")
            << QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT, n INTEGER)",
                           "CREATE INDEX my_list_note ON my_list (note DESC NULLS LAST, id)",
                           "CREATE UNIQUE INDEX my_list_lower ON my_list (lower(note)) WHERE n IS NOT NULL",
                           "CREATE INDEX my_list_hash ON my_list USING hash (note)",
                           "CREATE INDEX my_list_like ON my_list (note text_pattern_ops)"}
            << "" << QStringList{"INSERT INTO my_list (id, note, n) VALUES (5, 'FIRST', 1), (6, 'first', 2)"};
        QTest::newRow("arrays and other types")
            << QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT, tags TEXT[], marks INTEGER[][], "
                           "amount MONEY, host INET, at TIME WITH TIME ZONE DEFAULT CURRENT_TIME)"}
            << "" << QStringList();
        QTest::newRow("columns that take no NULL")
            << QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT NOT NULL, kind TEXT NOT NULL DEFAULT 'a')"}
            << "" << QStringList{"INSERT INTO my_list (id, kind) VALUES (5, 'b')",
                                 "INSERT INTO my_list (id, note, kind) VALUES (5, 'five', NULL)"};
        // pg_dump loads the tables' rows in the order of their names, the
        // child here before its parent: the key is made once all are in.
        QTest::newRow("a key on a table loaded after its child")
            << QStringList{"CREATE TABLE my_zparent (code INTEGER PRIMARY KEY)", "INSERT INTO my_zparent VALUES (1), (2)",
                           "CREATE TABLE my_list (id INTEGER PRIMARY KEY REFERENCES my_zparent, note TEXT)"}
            << "" << QStringList{"INSERT INTO my_list (id, note) VALUES (5, 'no parent')"};
        QTest::newRow("unique keys taking NULLs for equal or checked at commit")
            << QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT, code TEXT, k INTEGER, "
                           "CONSTRAINT my_list_u1 UNIQUE NULLS NOT DISTINCT (note, code), "
                           "CONSTRAINT my_list_u2 UNIQUE (k) DEFERRABLE INITIALLY DEFERRED)"}
            << "" << QStringList{"INSERT INTO my_list (id, note) VALUES (5, 'first')"};
        QTest::newRow("a collation of the server's")
            << QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT COLLATE \"C\", code VARCHAR(4) COLLATE \"POSIX\")"}
            << "" << QStringList();
        QTest::newRow("a collation and a default")
            << QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT COLLATE \"C\" DEFAULT 'x', "
                           "code VARCHAR(4) COLLATE \"POSIX\" DEFAULT 'a' NOT NULL)"}
            << "" << QStringList{"INSERT INTO my_list (id, note, code) VALUES (5, 'five', NULL)"};
        QTest::newRow("an index of a column with a collation")
            << QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT)",
                           "CREATE INDEX my_list_c ON my_list (note COLLATE \"C\" DESC NULLS LAST, id)"}
            << "" << QStringList();
        QTest::newRow("a unique key carrying a column besides")
            << QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT, CONSTRAINT my_list_u UNIQUE (id) INCLUDE (note))"}
            << "" << QStringList{"INSERT INTO my_list (id, note) VALUES (1, 'again')"};
        QTest::newRow("an exclusion constraint")
            << QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT, EXCLUDE USING btree (id WITH =))"}
            << "本系统的数据表中没有的约束或默认值" << QStringList();
        QTest::newRow("a column's statistics target")
            << QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT)", "ALTER TABLE my_list ALTER note SET STATISTICS 500"}
            << "本系统无法恢复的数据库定义" << QStringList();
        // The programs' tables are made as the programs make them: what an
        // operator added to one in the console refuses the file, as on SQLite.
        QTest::newRow("a console index on the programs' table")
            << QStringList{"CREATE INDEX my_pass ON pub_operator (pass)"} << "本系统不会建立的数据库对象：index my_pass"
            << QStringList();
        QTest::newRow("a console unique key on the programs' table")
            << QStringList{"ALTER TABLE pub_operator ADD CONSTRAINT my_pass UNIQUE (pass)"}
            << "本系统的数据表中没有的约束或默认值" << QStringList();
        QTest::newRow("a console foreign key on the programs' table")
            << QStringList{"CREATE TABLE my_kind (code VARCHAR(10) PRIMARY KEY)", "INSERT INTO my_kind VALUES ('1')",
                           "ALTER TABLE pub_operator ADD CONSTRAINT my_level FOREIGN KEY (level) REFERENCES my_kind"}
            << "本系统的数据表中没有的约束或默认值" << QStringList();
        QTest::newRow("a collation on the programs' table")
            << QStringList{"ALTER TABLE pub_operator ALTER COLUMN pass TYPE varchar(255) COLLATE \"C\""}
            << "本系统的数据表中没有的约束或默认值" << QStringList();
        QTest::newRow("a computed default")
            << QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT DEFAULT current_user)"}
            << "本系统的数据表中没有的约束或默认值" << QStringList();
        QTest::newRow("a default from a sequence of its own")
            << QStringList{"CREATE SEQUENCE my_numbers", "CREATE TABLE my_list (id INTEGER DEFAULT nextval('my_numbers'), note TEXT)"}
            << "本系统的数据表中没有的约束或默认值" << QStringList();
        QTest::newRow("a check of a function the restore does not know")
            << QStringList{"CREATE TABLE my_list (id INTEGER CHECK (pg_backend_pid() > id), note TEXT)"}
            << "本系统的数据表中没有的约束或默认值" << QStringList();
        QTest::newRow("an index of a function the restore does not know")
            << QStringList{"CREATE TABLE my_list (id INTEGER, note TEXT)",
                           "CREATE INDEX my_list_odd ON my_list (quote_ident(note))"}
            << "本系统无法恢复的索引" << QStringList();
        QTest::newRow("a text default on a ranking table")
            << QStringList{"CREATE TABLE temp_0101_12_35 (stud_name varchar(20) DEFAULT '')"} << "本系统的数据表中没有的约束或默认值" << QStringList();
        QTest::newRow("a check on a ranking table")
            << QStringList{"CREATE TABLE temp_0101_12_35 (stud_name varchar(20) CHECK (stud_name <> ''))"}
            << "本系统的数据表中没有的约束或默认值" << QStringList();
        QTest::newRow("a text default on the programs' table")
            << QStringList{"ALTER TABLE pub_operator ALTER COLUMN level SET DEFAULT '0'"} << "本系统的数据表中没有的约束或默认值" << QStringList();
        QTest::newRow("a clock default on the programs' table")
            << QStringList{"ALTER TABLE pub_operator ADD COLUMN made TIMESTAMP DEFAULT now()"}
            << "本系统的数据表中没有的约束或默认值" << QStringList();
        QTest::newRow("a serial column on the programs' table")
            << QStringList{"ALTER TABLE pub_operator ADD COLUMN number SERIAL"} << "本系统的数据表中没有的约束或默认值" << QStringList();
        QTest::newRow("a check on the programs' table")
            << QStringList{"ALTER TABLE pub_operator ADD CONSTRAINT level_sound CHECK (level <> '')"}
            << "本系统的数据表中没有的约束或默认值" << QStringList();
    }
    void postgresTablesOfTheConsole()
    {
        QFETCH(QStringList, definition);
        QFETCH(QString, refused);
        QFETCH(QStringList, violations);
        TempDatabase t("postgres");
        addOperator(t.db(), "alice", "one");
        for (const QString &sql : definition)
            frame::exec(t.db(), sql);
        const bool console = definition.join(u' ').contains("my_list");
        // The table as the console made it: its columns, defaults, numbering, checks, keys and indexes.
        const auto shape = [](const QSqlDatabase &db) {
            return frame::column(db, "SELECT column_name || ' ' || data_type || ' ' || is_nullable || ' ' || "
                                     "COALESCE(column_default, '-') || ' ' || is_identity || ' ' || "
                                     "COALESCE(identity_generation, '-') || ' ' || COALESCE(collation_name, '-') "
                                     "FROM information_schema.columns "
                                     "WHERE table_name = 'my_list' ORDER BY ordinal_position")
                   // A check's text as the server gives it again may differ in its casts
                   // ("IN" over a varchar column), as after any restore: checks are
                   // compared by what they refuse.
                   + frame::column(db, "SELECT conname || ' ' || CASE WHEN contype = 'c' THEN 'CHECK' "
                                       "ELSE pg_get_constraintdef(oid) END FROM pg_constraint "
                                       "WHERE conrelid = 'my_list'::regclass ORDER BY conname")
                   + frame::column(db, "SELECT indexdef FROM pg_indexes WHERE tablename = 'my_list' ORDER BY indexname");
        };
        const bool identityAlways = definition.join(u' ').contains("ALWAYS");
        const QString insert = identityAlways ? "INSERT INTO my_list (id, note) OVERRIDING SYSTEM VALUE VALUES (?, ?)"
                                              : "INSERT INTO my_list (id, note) VALUES (?, ?)";
        QStringList made;
        if (console) {
            frame::exec(t.db(), insert, {1, "first"});
            frame::exec(t.db(), insert, {2, "second"});
            made = shape(t.db());
        }
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        if (console)
            frame::exec(t.db(), "DROP TABLE my_list");
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");

        const QString refusal = restoreRefusal(t, file, false);
        reopenConnection(t);
        const QSqlDatabase db = frame::Database::db();
        QCOMPARE(workDatabases(), QStringList());
        if (!refused.isEmpty()) {
            QVERIFY2(refusal.contains(QRegularExpression("^所选文件不是本系统的数据备份文件：.*\n" + refused)), qPrintable(refusal));
            QCOMPARE(operators(db), QStringList{"alice=changed"});
            return;
        }
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        QCOMPARE(operators(db), QStringList{"alice=one"});
        QCOMPARE(frame::column(db, "SELECT note FROM my_list ORDER BY id"), (QStringList{"first", "second"}));
        QCOMPARE(shape(db), made);
        for (const QString &sql : violations) {
            QSqlQuery q(db);
            QVERIFY2(!q.exec(sql), qPrintable(sql));
        }
        // Numbering goes on after the rows restored.
        if (definition.join(u' ').contains(QRegularExpression("SERIAL|IDENTITY"))) {
            frame::exec(db, "INSERT INTO my_list (note) VALUES ('third')");
            QCOMPARE(frame::column(db, "SELECT id FROM my_list WHERE note = 'third'"), QStringList{"3"});
        }
    }

    // A restore of a SQLite backup with its journal copies it into a folder of
    // its own beside the database. DbKeeper killed during the copy leaves that
    // folder behind, with the whole backup and the operators' password
    // hashes in it: the next restore removes it, and leaves alone the folder
    // of a restore still running.
    void restoreCutShortLeavesNoCopy()
    {
        TempDatabase t("sqlite");
        addManyOperators(t.db());
        addOperator(t.db(), "alice", "one");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        writeFile(file + "-wal", {});

        const RunningRestore running(jobFor(t, file), t.appDir());
        const QStringList killed = cutShortRestore(jobFor(t, file), t.appDir());
        QCOMPARE(killed.size(), 1);
        QVERIFY(QFileInfo(QDir(t.appDir()).filePath(killed.first() + "/backup.db")).size() > 0);
        QCOMPARE(restoreFolders(t.appDir()).size(), 2);

        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed' WHERE operator = 'alice'");
        try {
            restoreDatabase(jobFor(t, file), t.appDir());
        } catch (const BackupError &e) {
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(restoreFolders(t.appDir()), QStringList{running.folder()});
        QVERIFY(operators(t.db()).contains("alice=one"));
    }

    // The clean-up removes only what the leftover folder it locked holds: a
    // link to a folder of the clerk's put in its place between the lock and
    // the removal leads nowhere, and the clerk's files stay.
    void leftoverSwappedForALink()
    {
        QTemporaryDir dir;
        QDir place(dir.path());
        QVERIFY(place.mkdir("成绩") && place.mkdir(".dbkeeper-Ab12Cd"));
        writeFile(place.filePath("成绩/期中.xlsx"), "marks");
        writeFile(place.filePath(".dbkeeper-Ab12Cd/backup.db"), "copy");
        RestoreFolder::setLockedHook([&](const QString &locked) {
            QVERIFY(place.rename(locked, "locked"));
            QVERIFY(QFile::link(place.filePath("成绩"), locked));
        });
        const auto noHook = qScopeGuard([] { RestoreFolder::setLockedHook({}); });
        RestoreFolder::removeLeftovers(dir.path());
        QCOMPARE(filesIn(place.filePath("成绩")), QStringList{"期中.xlsx"});
        QCOMPARE(readFile(place.filePath("成绩/期中.xlsx")), QByteArray("marks"));
        QCOMPARE(filesIn(place.filePath("locked")), QStringList());
    }

    // A restore's folder takes no folder's place: where its name is taken
    // the moment before it gets it, it takes another, and the folder there
    // stays as it was; also where it is made under its name (NFS).
    void restoreFolderTakesNoFoldersPlace_data() { addRenameRows(); }
    void restoreFolderTakesNoFoldersPlace()
    {
        QFETCH(bool, renameRefused);
        const RenameRefused nfs(renameRefused);
        QTemporaryDir dir;
        QString taken;
        struct stat made {};
        RestoreFolder::setLockedHook([&](const QString &name) {
            if (!taken.isEmpty())
                return;
            taken = name;
            QVERIFY(QDir().mkdir(taken) && ::stat(QFile::encodeName(taken).constData(), &made) == 0);
        });
        const auto noHook = qScopeGuard([] { RestoreFolder::setLockedHook({}); });
        {
            const RestoreFolder folder(dir.path());
            QVERIFY(!taken.isEmpty());
            QVERIFY2(folder.path() != taken, qPrintable(taken));
            QVERIFY(QFileInfo(folder.path()).isDir());
        }
        struct stat there {};
        QVERIFY(::stat(QFile::encodeName(taken).constData(), &there) == 0);
        QCOMPARE(there.st_ino, made.st_ino);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(taken).fileName()});
    }

    // A restore's folder gets its name only once it is locked: the moment
    // before, no folder of such a name is there for a clean-up to take, and
    // a clean-up run then leaves the new folder alone.
    void restoreFolderNamedOnlyOnceLocked()
    {
        QTemporaryDir dir;
        QStringList namedBefore{"(the hook was not called)"};
        bool inHook = false;
        RestoreFolder::setLockedHook([&](const QString &) {
            if (inHook)
                return;
            inHook = true;
            namedBefore = restoreFolders(dir.path());
            RestoreFolder::removeLeftovers(dir.path());
            inHook = false;
        });
        const auto noHook = qScopeGuard([] { RestoreFolder::setLockedHook({}); });
        const RestoreFolder folder(dir.path());
        QCOMPARE(namedBefore, QStringList());
        QVERIFY(QFileInfo(folder.path()).isDir());
        QCOMPARE(restoreFolders(dir.path()), QStringList{QFileInfo(folder.path()).fileName()});
    }

    // Where a file system cannot rename without replacing (NFS), a restore's
    // folder is made under its own name and locked afterwards: whatever
    // happens to the name in between (a clean-up takes the folder for a
    // leftover, a link to a folder of the clerk's or another folder is put
    // in its place), the restore gives it up for a folder of its own, locked,
    // which a clean-up then leaves alone; nothing it found is touched.
    void restoreFolderMadeInPlaceTakesNothingElse_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("opened"); // before the restore locks the folder it opened, or before it opens it
        for (const bool opened : {false, true}) {
            const char *when = opened ? "once opened" : "before it is opened";
            QTest::addRow("a clean-up, %s", when) << "clean-up" << opened;
            QTest::addRow("a link to the clerk's folder, %s", when) << "link" << opened;
            QTest::addRow("another folder, %s", when) << "folder" << opened;
        }
    }
    void restoreFolderMadeInPlaceTakesNothingElse()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, opened);
        QTemporaryDir dir;
        QDir place(dir.path());
        QVERIFY(place.mkdir("成绩"));
        writeFile(place.filePath("成绩/期中.xlsx"), "marks");
        QString first;
        int calls = 0;
        RestoreFolder::setNamedHook([&](const QString &named) {
            if (++calls != (opened ? 2 : 1))
                return;
            first = named;
            if (meanwhile == "clean-up") {
                RestoreFolder::removeLeftovers(dir.path());
                QVERIFY(!QFileInfo::exists(named));
                return;
            }
            QVERIFY(place.rename(named, "moved"));
            if (meanwhile == "link")
                QVERIFY(QFile::link(place.filePath("成绩"), named));
            else
                QVERIFY(QDir().mkdir(named));
        });
        const auto noHook = qScopeGuard([] { RestoreFolder::setNamedHook({}); });
        const RenameRefused nfs;
        QString made;
        {
            const RestoreFolder folder(dir.path());
            made = folder.path();
            QVERIFY2(!first.isEmpty(), "the folder was not made under its name");
            QVERIFY2(made != first, qPrintable(made));
            // What was put in its place is as it was put.
            if (meanwhile == "link")
                QCOMPARE(QFileInfo(first).symLinkTarget(), place.filePath("成绩"));
            if (meanwhile == "folder")
                QVERIFY(QFileInfo(first).isDir() && !QFileInfo(first).isSymLink());
            writeFile(folder.filePath("backup.db"), "copy");
            RestoreFolder::removeLeftovers(dir.path());
            QCOMPARE(filesIn(made), QStringList{"backup.db"});
        }
        QVERIFY(nfs.refused() > 0);
        QVERIFY(!QFileInfo::exists(made));
        QCOMPARE(filesIn(place.filePath("成绩")), QStringList{"期中.xlsx"});
        QCOMPARE(readFile(place.filePath("成绩/期中.xlsx")), QByteArray("marks"));
    }

    // A copy that cannot be made for want of room says so in the clerk's
    // words; nothing is left of it and the database is as it was.
    void restoreWithoutRoomForTheCopy()
    {
        TempDatabase t("sqlite");
        addOperator(t.db(), "alice", "one");
        frame::exec(t.db(), "CREATE TABLE keeper_notes (body blob)");
        frame::exec(t.db(), "INSERT INTO keeper_notes VALUES (randomblob(4 * 1024 * 1024))");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        writeFile(file + "-wal", {});
        frame::exec(t.db(), "DELETE FROM keeper_notes");
        frame::exec(t.db(), "VACUUM");
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");

        // The database in use on a file system with 1 MB to spare.
        const QString database = t.settings().sqliteFile(t.appDir());
        const qint64 databaseSize = QFileInfo(database).size();
        const SmallFileSystem room(databaseSize + 1024 * 1024);
        const QString small = room.path();
        if (small.isEmpty())
            QSKIP("no file system of a limited size can be made here (it needs root)");
        frame::Database::close();
        QVERIFY(QFile::copy(database, QDir(small).filePath(QFileInfo(database).fileName())));
        const QStringList before = QDir(small).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        QString refusal;
        try {
            restoreDatabase(jobFor(t, file), small);
        } catch (const BackupError &e) {
            refusal = e.message();
        }
        QVERIFY2(refusal.contains(QRegularExpression("^磁盘空间不足：.*\n\n数据库没有任何改动。$")), qPrintable(refusal));
        QCOMPARE(QDir(small).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        {
            frame::ConnectionSettings settings = t.settings();
            QCOMPARE(frame::Database::open(settings, small, "keeper_small"), QString());
            QCOMPARE(operators(frame::Database::db("keeper_small")), QStringList{"alice=changed"});
        }
        frame::Database::close("keeper_small");
    }

    // A column the schema update adds, found narrower in a backup (as an
    // older version of the programs made it), is restored and then widened
    // at the next start, as the columns the programs make at start are.
    void narrowerAddedColumnIsWidened()
    {
        TempDatabase t("sqlite");
        const QString refusal = restorePlantedSqliteBackup(
            t, true,
            {"PRAGMA writable_schema = ON",
             "UPDATE sqlite_master SET sql = replace(sql, 'part_score NUMERIC(7,3)', 'part_score NUMERIC(3,1)') "
             "WHERE name = 'eva_teacher_score'"});
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        QCOMPARE(frame::scalar(t.db(), "SELECT lower(type) FROM pragma_table_info('eva_teacher_score') "
                                       "WHERE name = 'part_score'").toString(),
                 QString("numeric(3,1)"));
        QVERIFY(frame::widenNarrowColumns(t.db()).contains("eva_teacher_score.part_score"));
        QCOMPARE(frame::scalar(t.db(), "SELECT lower(type) FROM pragma_table_info('eva_teacher_score') "
                                       "WHERE name = 'part_score'").toString(),
                 QString("numeric(7,3)"));
    }

    // The server database cannot be replaced while a program is connected to it.
    void restoreRefusedWhileInUse()
    {
        if (!testsupport::engines().contains("postgres"))
            QSKIP("no PostgreSQL server");
        TempDatabase t("postgres");
        addOperator(t.db(), "alice", "one");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");
        try {
            restoreDatabase(jobFor(t, file), t.appDir());
            QFAIL("the restore went on while the database was in use");
        } catch (const BackupError &e) {
            QVERIFY2(e.message().contains("正被其他程序使用"), qPrintable(e.message()));
        }
        QCOMPARE(operators(t.db()), QStringList{"alice=changed"});
        QCOMPARE(workDatabases(), QStringList());
    }
};

QTEST_GUILESS_MAIN(BackupLogicTest)
#include "tst_backup_logic.moc"
