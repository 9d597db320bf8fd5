// DbKeeper on a server set up as a school's: its database owned by a group
// role of the programs' login, a second login for the class teachers with
// rights on the tables, the right to connect kept from everyone else,
// settings of the database and of a login in it, a comment and a place of
// its own. The tests run on the test command's second server, which keeps
// transactions prepared for a two-phase commit as such a server may.
#include "KeeperFixture.h"
#include "KeeperWindowFixture.h"

#include "frame/Database.h"
#include "frame/IniFile.h"
#include "frame/ProgramStart.h"
#include "frame/Session.h"
#include "frame/SchemaRegistry.h"
#include "frame/SchemaUpdate.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <libpq-fe.h>
#include <unistd.h>

using namespace keepertest;
using backup::backupDatabase;
using backup::restoreDatabase;
using testsupport::TempDatabase;

namespace {

QString suffix() { return QString::number(QRandomGenerator::global()->generate(), 16); }

QString quotedPassword() { return QString(qEnvironmentVariable("SUITE_PG_PASSWORD")).replace(u'\'', QStringLiteral("''")); }

// A login or group of the server, made when missing.
void role(const QString &name, const QString &attributes)
{
    testsupport::postgresSuperuser({"DO $$BEGIN CREATE ROLE " + name + u' ' + attributes
                                    + "; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END$$"});
}

// The group that owns a school's database, of which the programs' login is a member.
const QString schoolOwner = QStringLiteral("school_owner");
void makeSchoolOwner()
{
    role(schoolOwner, "NOLOGIN");
    testsupport::postgresSuperuser({"GRANT " + schoolOwner + " TO " + qEnvironmentVariable("SUITE_PG_USER", "suite")});
}

// What every login may do on the database and in it, and what the school set
// on the database: its owner, connection limit, place, comment, rights,
// settings (of the database and of a login in it), and the owners and rights
// of the public schema and of each table, view, sequence and column there.
QStringList setUp(const QString &database)
{
    const QString name = "school_look";
    QStringList out;
    const auto close = qScopeGuard([&] { frame::Database::close(name); });
    {
        const QString why = frame::Database::open(TempDatabase::postgresSuperuserSettings(database), QDir::tempPath(), name);
        if (!why.isEmpty())
            qFatal("%s", qPrintable(why));
        const QString who = "COALESCE(pg_get_userbyid(NULLIF(a.grantee, 0)), 'PUBLIC') || ' ' || a.privilege_type || ' ' "
                            "|| a.is_grantable";
        out = frame::column(
            frame::Database::db(name),
            "SELECT 'database ' || pg_get_userbyid(datdba) || ' ' || datconnlimit || ' ' || "
            "(SELECT spcname FROM pg_tablespace WHERE oid = dattablespace) || ' ' || "
            "COALESCE(shobj_description(oid, 'pg_database'), '-') FROM pg_database WHERE datname = current_database() "
            "UNION ALL SELECT 'database right ' || " + who + " FROM pg_database d, "
            "aclexplode(COALESCE(d.datacl, acldefault('d', d.datdba))) a WHERE d.datname = current_database() "
            "UNION ALL SELECT 'setting ' || COALESCE(r.rolname, '-') || ' ' || s.setconfig::text "
            "FROM pg_db_role_setting s LEFT JOIN pg_roles r ON r.oid = s.setrole "
            "WHERE s.setdatabase = (SELECT oid FROM pg_database WHERE datname = current_database()) "
            "UNION ALL SELECT 'schema ' || pg_get_userbyid(n.nspowner) || ' ' || " + who + " FROM pg_namespace n, "
            "aclexplode(COALESCE(n.nspacl, acldefault('n', n.nspowner))) a WHERE n.nspname = 'public' "
            "UNION ALL SELECT c.relname || ' ' || c.relkind::text || ' ' || pg_get_userbyid(c.relowner) || ' ' || " + who
                + " FROM pg_class c, aclexplode(COALESCE(c.relacl, acldefault(CASE WHEN c.relkind = 'S' THEN 's'::\"char\" "
                  "ELSE 'r'::\"char\" END, c.relowner))) a WHERE c.relnamespace = 'public'::regnamespace "
                  "AND c.relkind IN ('r', 'v', 'S') "
                  "UNION ALL SELECT c.relname || '.' || t.attname || ' ' || " + who + " FROM pg_class c "
                  "JOIN pg_attribute t ON t.attrelid = c.oid, aclexplode(t.attacl) a "
                  "WHERE c.relnamespace = 'public'::regnamespace AND t.attacl IS NOT NULL ORDER BY 1");
    }
    return out;
}

// A place of the school's own for its database (a tablespace), in a folder
// the server may write; gone again with the object, after the database.
class SchoolTablespace {
public:
    SchoolTablespace() : m_name("school_space_" + suffix())
    {
        const QString name = "school_place";
        QString data;
        {
            frame::Database::open(TempDatabase::postgresSuperuserSettings("postgres"), QDir::tempPath(), name);
            data = frame::scalar(frame::Database::db(name), "SHOW data_directory").toString();
        }
        frame::Database::close(name);
        const QFileInfo server(data);
        if (::chown(QFile::encodeName(m_folder.path()).constData(), server.ownerId(), server.groupId()) != 0)
            qFatal("cannot give the server the folder %s", qPrintable(m_folder.path()));
        testsupport::postgresSuperuser({"CREATE TABLESPACE " + m_name + " LOCATION '" + m_folder.path() + "'"});
    }
    ~SchoolTablespace()
    {
        try {
            testsupport::postgresSuperuser({"DROP TABLESPACE IF EXISTS " + m_name});
        } catch (const std::exception &e) {
            qWarning("%s", e.what());
        }
    }
    QString name() const { return m_name; }

private:
    QTemporaryDir m_folder;
    QString m_name;
};

// The database as the programs leave it after their first start: every
// table of the schema update's too, and its view.
void completeSchema(const QSqlDatabase &db)
{
    frame::SchemaUpdate update(db);
    if (update.need_update())
        update.update_database([](const QString &, const QString &) {}, [](const QString &) {});
}

// The window's login is the one deploy.ini beside the programs names.
void loginOfTheWindow(const TempDatabase &t, const QString &login)
{
    frame::ConnectionSettings s = t.settings();
    s.userId = login;
    TempDatabase::writeDeployIni(t.appDir(), s);
}

} // namespace

class SchoolServerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!testsupport::engines().contains("postgres"))
            QSKIP("no PostgreSQL server");
        // The test command's second server, where it started one.
        if (const QByteArray school = qgetenv("SUITE_PG_SCHOOL_PORT"); !school.isEmpty())
            qputenv("SUITE_PG_PORT", school);
    }

    void init() { frame::MessageBox::clear(); }

    // A backup and restore as the programs' login gives the school back its
    // database as the administrator set it up: the teachers' login reads
    // the tables, and may change a column of one, as before; a login kept
    // out stays out; the owner, connection limit, place, comment and
    // settings are those of before; a ranking table keeps its owner, the
    // school's group.
    void schoolsSetUpComesBack()
    {
        SchoolTablespace place;
        TempDatabase t("postgres");
        const QString d = t.settings().databaseName;
        addOperator(t.db(), "alice", "one");
        completeSchema(t.db());
        frame::exec(t.db(), "CREATE TABLE temp_0101_12_35 (stud_name varchar(20), all_score numeric(6,2))");
        frame::exec(t.db(), "CREATE TABLE my_notes (id serial PRIMARY KEY, note text)");
        frame::exec(t.db(), "INSERT INTO my_notes (note) VALUES ('一')");
        const frame::ConnectionSettings teachers = TempDatabase::postgresSettings(d, TempDatabase::Login::Other);
        const frame::ConnectionSettings keptOut = TempDatabase::postgresSettings(d, TempDatabase::Login::Limited);
        makeSchoolOwner();
        closeConnection(t);
        testsupport::postgresSuperuser({"ALTER DATABASE " + d + " OWNER TO " + schoolOwner,
                                        "REVOKE CONNECT, TEMPORARY ON DATABASE " + d + " FROM PUBLIC",
                                        "GRANT CONNECT ON DATABASE " + d + " TO suite, " + teachers.userId,
                                        "ALTER DATABASE " + d + " CONNECTION LIMIT 40",
                                        "ALTER DATABASE " + d + " SET timezone = 'Asia/Shanghai'",
                                        "ALTER DATABASE " + d + " SET search_path = public",
                                        "ALTER DATABASE " + d + " SET statement_timeout = '2s'",
                                        "ALTER ROLE " + teachers.userId + " IN DATABASE " + d
                                            + " SET default_transaction_read_only = on",
                                        "COMMENT ON DATABASE " + d + " IS '某某中学的学籍与成绩'",
                                        "ALTER DATABASE " + d + " SET TABLESPACE " + place.name()});
        testsupport::postgresSuperuserIn(d, {"ALTER TABLE temp_0101_12_35 OWNER TO " + schoolOwner,
                                             "REVOKE USAGE ON SCHEMA public FROM PUBLIC",
                                             "GRANT USAGE ON SCHEMA public TO " + teachers.userId,
                                             "GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + teachers.userId,
                                             "GRANT UPDATE (pass) ON pub_operator TO " + teachers.userId,
                                             "GRANT USAGE ON SEQUENCE my_notes_id_seq TO " + teachers.userId});
        reopenConnection(t);
        const QStringList before = setUp(d);
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backup::Tfrm_main window;
        showWindow(window);
        QCOMPARE(backupThroughWindow(window, t.settings().password, file), QString("数据备份完毕！"));
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");
        closeConnection(t);
        QCOMPARE(restoreThroughWindow(window, t.settings().password, file), QString("数据恢复完毕！"));
        QCOMPARE(setUp(d), before);
        reopenConnection(t);
        QCOMPARE(operators(frame::Database::db()), QStringList{"alice=one"});
        closeConnection(t);

        // The teachers' programs start as before: every table there, none
        // to make, nothing to ask.
        frame::Session::setProgram(frame::ProgramInfo::rollBook());
        QCOMPARE(frame::Database::open(teachers, t.appDir()), QString());
        frame::MessageBox::clear();
        QVERIFY(frame::prepareDatabase(nullptr));
        QCOMPARE(frame::MessageBox::shown().size(), 0);
        frame::Database::close();

        // They find every table and read it, and may change what they
        // could; the login kept out stays out.
        const QString name = "teachers";
        {
            QCOMPARE(frame::Database::open(teachers, t.appDir(), name), QString());
            const QSqlDatabase db = frame::Database::db(name);
            QCOMPARE(frame::createMissingTables(db), QStringList());
            QCOMPARE(frame::column(db, "SELECT operator FROM pub_operator"), QStringList{"alice"});
            QCOMPARE(frame::scalar(db, "SHOW default_transaction_read_only").toString(), QString("on"));
            frame::exec(db, "SET default_transaction_read_only = off");
            frame::exec(db, "UPDATE pub_operator SET pass = 'two'");
            bool refused = false;
            try {
                frame::exec(db, "DELETE FROM pub_operator");
            } catch (const frame::DbError &) {
                refused = true;
            }
            QVERIFY(refused);
        }
        frame::Database::close(name);
        QVERIFY(!frame::Database::open(keptOut, t.appDir(), name).isEmpty());
        frame::Database::close(name);
        reopenConnection(t);
    }

    // Rights the backup gives a login the server no longer has are left
    // out, and the clerk is told which login; the others are given.
    void loginsTheServerLacksAreNamed()
    {
        TempDatabase t("postgres");
        const QString d = t.settings().databaseName;
        addOperator(t.db(), "alice", "one");
        const QString gone = "school_gone_" + suffix();
        const QString teachers = TempDatabase::postgresSettings(d, TempDatabase::Login::Other).userId;
        role(gone, "NOLOGIN");
        testsupport::postgresSuperuserIn(d, {"GRANT SELECT ON pub_operator TO " + gone,
                                             "GRANT SELECT ON pub_operator TO " + teachers});
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        testsupport::postgresSuperuserIn(d, {"REVOKE ALL ON pub_operator FROM " + gone, "REVOKE ALL ON pub_operator FROM " + teachers});
        testsupport::postgresSuperuser({"DROP ROLE " + gone});
        closeConnection(t);
        backup::Tfrm_main window;
        showWindow(window);
        const QString shown = restoreThroughWindow(window, t.settings().password, file);
        reopenConnection(t);
        QVERIFY2(shown.startsWith("数据恢复完毕！\n"), qPrintable(shown));
        QVERIFY2(shown.contains("登录名 " + gone + " 在数据库服务器上没有"), qPrintable(shown));
        QCOMPARE(frame::column(t.db(), "SELECT COALESCE(pg_get_userbyid(NULLIF(a.grantee, 0)), 'PUBLIC') || ' ' || "
                                       "a.privilege_type FROM pg_class c, aclexplode(c.relacl) a "
                                       "WHERE c.oid = 'pub_operator'::regclass AND a.grantee <> c.relowner"),
                 QStringList{teachers + " SELECT"});
    }

    // What the clerk's login may not do is told in the clerk's words before
    // anything changes: replace a table another login owns, or give the
    // public schema back its rights when the login does not own it.
    void whatTheLoginMayNotDoIsToldFirst_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("a table of another login") << "table" << "中的 my_notes 属于登录名 suite_other，登录名 suite 不能替换它";
        QTest::newRow("the public schema's rights") << "schema" << "public 模式上的权限与现在不同，登录名 suite 不是这个模式的所有者";
    }
    void whatTheLoginMayNotDoIsToldFirst()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TempDatabase t("postgres");
        const QString d = t.settings().databaseName;
        addOperator(t.db(), "alice", "one");
        const QString teachers = TempDatabase::postgresSettings(d, TempDatabase::Login::Other).userId;
        const QString other = TempDatabase::postgresSettings(d, TempDatabase::Login::Limited).userId;
        // The database goes back to the test's login, which drops it at the end.
        bool ownerBack = false;
        const auto giveBack = qScopeGuard([&] {
            if (ownerBack)
                testsupport::postgresSuperuser({"ALTER DATABASE " + d + " OWNER TO suite"});
        });
        if (kind == "table") {
            testsupport::postgresSuperuserIn(d, {"CREATE TABLE my_notes (id int PRIMARY KEY, note text)",
                                                 "ALTER TABLE my_notes OWNER TO " + teachers,
                                                 "GRANT SELECT ON my_notes TO suite"});
        } else {
            closeConnection(t);
            ownerBack = true;
            testsupport::postgresSuperuser({"ALTER DATABASE " + d + " OWNER TO " + teachers,
                                            "GRANT CREATE ON DATABASE " + d + " TO suite"});
            testsupport::postgresSuperuserIn(d, {"GRANT CREATE ON SCHEMA public TO suite"});
            reopenConnection(t);
        }
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        if (kind == "schema")
            testsupport::postgresSuperuserIn(d, {"GRANT CREATE ON SCHEMA public TO " + other});
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");
        const QStringList before = setUp(d);
        closeConnection(t);
        backup::Tfrm_main window;
        showWindow(window);
        StagesSeen seen(window);
        const QString shown = restoreThroughWindow(window, t.settings().password, file);
        reopenConnection(t);
        QVERIFY2(shown.startsWith("数据恢复失败：") && shown.contains(message), qPrintable(shown));
        QVERIFY2(shown.contains("数据库没有任何改动"), qPrintable(shown));
        QVERIFY2(!seen.stages().contains("正在建立数据表"), qPrintable(seen.stages().join(" | ")));
        QCOMPARE(setUp(d), before);
        QCOMPARE(operators(frame::Database::db()), QStringList{"alice=changed"});
    }

    // A refusal of the server is told without its code and the place in its
    // source, and where the clerk can do something about it, in his words:
    // what to ask the server's administrator for.
    void serverRefusalsInTheClerksWords_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("no right to make databases") << "createdb" << "没有建立数据库的权限（CREATEDB）";
        QTest::newRow("no right to connect to the database") << "connect" << "没有连接数据库 %1 的权限";
    }
    void serverRefusalsInTheClerksWords()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TempDatabase t("postgres");
        const QString d = t.settings().databaseName;
        addOperator(t.db(), "alice", "one");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        QString clerk;
        if (kind == "createdb") {
            clerk = "school_clerk";
            role(clerk, "LOGIN NOCREATEDB");
            testsupport::postgresSuperuser({"ALTER ROLE " + clerk + " PASSWORD '" + quotedPassword() + "'"});
            frame::ConnectionSettings s = t.settings();
            s.databaseName = "school_new_" + suffix();
            s.userId = clerk;
            TempDatabase::writeDeployIni(t.appDir(), s);
        } else {
            clerk = TempDatabase::postgresSettings(d, TempDatabase::Login::Limited).userId;
            testsupport::postgresSuperuser({"REVOKE CONNECT ON DATABASE " + d + " FROM PUBLIC"});
            loginOfTheWindow(t, clerk);
        }
        closeConnection(t);
        backup::Tfrm_main window;
        showWindow(window);
        const QString shown = restoreThroughWindow(window, t.settings().password, file);
        reopenConnection(t);
        QVERIFY2(shown.contains(kind == "connect" ? message.arg(d) : message), qPrintable(shown));
        for (const QString server : {"42501", "LOCATION", ".c:"})
            QVERIFY2(!shown.contains(server), qPrintable(shown));
        QVERIFY2(shown.contains("数据库没有任何改动"), qPrintable(shown));
        QCOMPARE(operators(frame::Database::db()), QStringList{"alice=one"});
    }

    // Anything but the server's own upkeep at work on the database refuses
    // the restore at once, before the copy is made: a replication
    // connection, as a login that reads every statistic sees it, and a
    // transaction prepared for a two-phase commit.
    void inUseRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("a replication connection") << "replication" << "正被其他程序使用";
        QTest::newRow("a prepared transaction") << "prepared" << "已准备提交而尚未完成的事务";
    }
    void inUseRefusedAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TempDatabase t("postgres");
        const QString d = t.settings().databaseName;
        addOperator(t.db(), "alice", "one");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");
        PGconn *replication = nullptr;
        const QString teachers = TempDatabase::postgresSettings(d, TempDatabase::Login::Other).userId;
        const auto undo = qScopeGuard([&] {
            if (!replication)
                return;
            PQfinish(replication);
            testsupport::postgresSuperuser({"REVOKE pg_read_all_stats FROM suite", "ALTER ROLE " + teachers + " NOREPLICATION"});
        });
        if (kind == "replication") {
            testsupport::postgresSuperuser({"GRANT pg_read_all_stats TO suite", "ALTER ROLE " + teachers + " REPLICATION"});
            const QByteArray conninfo = QString("host=127.0.0.1 port=%1 dbname=%2 user=%3 password='%4' replication=database")
                                            .arg(qEnvironmentVariable("SUITE_PG_PORT"), d, teachers, quotedPassword())
                                            .toUtf8();
            replication = PQconnectdb(conninfo.constData());
            QVERIFY2(PQstatus(replication) == CONNECTION_OK, PQerrorMessage(replication));
        } else {
            if (frame::scalar(t.db(), "SHOW max_prepared_transactions").toInt() == 0)
                QSKIP("the server keeps no prepared transactions");
            frame::exec(t.db(), "BEGIN");
            frame::exec(t.db(), "INSERT INTO pub_operator (operator, pass, module_code, level) VALUES ('bob', 'x', '1', '1')");
            frame::exec(t.db(), "PREPARE TRANSACTION 'school_prepared'");
        }
        const auto rollBack = qScopeGuard([&] {
            if (kind == "prepared")
                testsupport::postgresSuperuserIn(d, {"ROLLBACK PREPARED 'school_prepared'"});
        });
        closeConnection(t);
        backup::Tfrm_main window;
        showWindow(window);
        StagesSeen seen(window);
        const QString shown = restoreThroughWindow(window, t.settings().password, file);
        reopenConnection(t);
        QVERIFY2(shown.startsWith("数据恢复失败：") && shown.contains(message), qPrintable(shown));
        QVERIFY2(!seen.stages().contains("正在建立数据表"), qPrintable(seen.stages().join(" | ")));
        QCOMPARE(operators(frame::Database::db()), QStringList{"alice=changed"});
    }

    // A restore waits for a lock another session holds a moment (an
    // administrator at work on a login the backup gives rights to), however
    // short the site holds its logins' waits for locks.
    void restoreWaitsForALock()
    {
        TempDatabase t("postgres", true, TempDatabase::Login::Limited);
        const QString d = t.settings().databaseName;
        addOperator(t.db(), "alice", "one");
        const QString lockee = "school_lockee";
        role(lockee, "NOLOGIN");
        testsupport::postgresSuperuserIn(d, {"GRANT SELECT ON pub_operator TO " + lockee});
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        testsupport::postgresSuperuserIn(d, {"REVOKE SELECT ON pub_operator FROM " + lockee});
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");
        closeConnection(t);
        siteLimits({"lock_timeout = 1"}, true);
        const auto limitsOff = qScopeGuard([] { siteLimits({"lock_timeout = 1"}, false); });
        // The administrator's session holds the login while it works on it.
        const QString blocker = "administrator";
        QCOMPARE(frame::Database::open(TempDatabase::postgresSuperuserSettings("postgres"), t.appDir(), blocker), QString());
        const auto closeBlocker = qScopeGuard([&] { frame::Database::close(blocker); });
        frame::exec(frame::Database::db(blocker), "BEGIN");
        frame::exec(frame::Database::db(blocker), "DROP ROLE " + lockee);
        QTimer::singleShot(1500, [&] { frame::exec(frame::Database::db(blocker), "ROLLBACK"); });
        backup::Tfrm_main window;
        showWindow(window);
        const QString shown = restoreThroughWindow(window, t.settings().password, file);
        reopenConnection(t);
        QCOMPARE(shown, QString("数据恢复完毕！"));
        QCOMPARE(operators(frame::Database::db()), QStringList{"alice=one"});
        QCOMPARE(frame::scalar(t.db(), "SELECT has_table_privilege('" + lockee + "', 'pub_operator', 'SELECT')").toBool(), true);
        testsupport::postgresSuperuserIn(d, {"REVOKE SELECT ON pub_operator FROM " + lockee});
    }

    // The copies of the school's database that restores killed half-way left
    // on the server are removed by the next restore where the login may drop
    // them (its own, or its roles'), and never another database.
    void leftoversOfTheLoginsRolesRemoved()
    {
        makeSchoolOwner();
        const QString teachers = TempDatabase::postgresSettings("postgres", TempDatabase::Login::Other).userId;
        const QString ofTheSchool = "dbkeeper_restore_1000_" + suffix(), ofTheTeachers = "dbkeeper_restore_1000_" + suffix(),
                      another = "school_keep_" + suffix();
        testsupport::postgresSuperuser({"CREATE DATABASE " + ofTheSchool + " OWNER " + schoolOwner,
                                        "CREATE DATABASE " + ofTheTeachers + " OWNER " + teachers,
                                        "CREATE DATABASE " + another + " OWNER suite"});
        const auto dropThem = qScopeGuard([&] {
            for (const QString &name : {ofTheSchool, ofTheTeachers, another})
                testsupport::postgresSuperuser({"DROP DATABASE IF EXISTS " + name});
        });
        TempDatabase t("postgres");
        addOperator(t.db(), "alice", "one");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        closeConnection(t);
        restoreDatabase(jobFor(t, file), t.appDir());
        reopenConnection(t);
        const QStringList left = frame::column(t.db(), "SELECT datname FROM pg_database");
        QVERIFY(!left.contains(ofTheSchool));
        QVERIFY(left.contains(ofTheTeachers));
        QVERIFY(left.contains(another));
    }
};

QTEST_MAIN(SchoolServerTest)
#include "tst_school_server.moc"
