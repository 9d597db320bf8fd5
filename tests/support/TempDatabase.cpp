/*
 * Gives database tests a scratch database per engine; engines() and addEngineRows() decide from
 * environment variables whether PostgreSQL takes part. TempDatabase makes a temporary program
 * folder and, on PostgreSQL, a randomly named database. That database is created by the admin
 * login, or by the superuser on behalf of a special login made on demand. It then writes
 * deploy.ini and ConnKind.ini, points Session at the folder, opens the program's default
 * connection and optionally creates the tables. Server statements go through runOnServer, which
 * opens and closes a side connection named "pg_admin". The destructor closes the default
 * connection before dropping the database.
 */
#include "TempDatabase.h"
#include "frame/Database.h"
#include "frame/IniFile.h"
#include "frame/SchemaRegistry.h"
#include "frame/Session.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <stdexcept>

namespace testsupport {

namespace {
// PostgreSQL counts as available only because the port variable is non-empty; no connection is
// tried here.
bool postgresAvailable() { return !qEnvironmentVariable("SUITE_PG_PORT").isEmpty(); }
} // namespace

QStringList engines()
{
    QStringList out{"sqlite"};
    // "sqlite" always comes first. When PostgreSQL is required but has no port, the whole test run
    // aborts through qFatal rather than quietly running SQLite alone.
    if (postgresAvailable())
        out << "postgres";
    else if (qEnvironmentVariable("SUITE_REQUIRE_PG") == "1")
        qFatal("SUITE_REQUIRE_PG is set but no PostgreSQL server was started (SUITE_PG_PORT is empty)");
    return out;
}

void addEngineRows()
{
    QTest::addColumn<QString>("engine");
    // The engine name doubles as the data row's tag, so a failing row names its engine.
    for (const QString &e : engines())
        QTest::newRow(e.toLatin1().constData()) << e;
}

frame::ConnectionSettings TempDatabase::postgresSettings(const QString &databaseName)
{
    frame::ConnectionSettings s;
    s.databaseName = databaseName;
    s.dataSource = qEnvironmentVariable("SUITE_PG_HOST", "127.0.0.1") + ":" + qEnvironmentVariable("SUITE_PG_PORT");
    s.userId = qEnvironmentVariable("SUITE_PG_USER", "suite");
    s.password = qEnvironmentVariable("SUITE_PG_PASSWORD");
    // This kind code is the value writeDeployIni stores in ConnKind.ini for this connection.
    s.kindCode = "2";
    return s;
}

frame::ConnectionSettings TempDatabase::postgresSuperuserSettings(const QString &databaseName)
{
    frame::ConnectionSettings s = postgresSettings(databaseName);
    s.userId = qEnvironmentVariable("SUITE_PG_SUPERUSER");
    s.password = qEnvironmentVariable("SUITE_PG_SUPERPASSWORD");
    // Throwing ends the calling test with this message instead of trying the login under an empty
    // user name.
    if (s.userId.isEmpty())
        throw std::runtime_error("SUITE_PG_SUPERUSER is not set: the test command names the server's superuser");
    return s;
}

namespace {

// Runs statements on the test server with a login's settings, in the database they name.
void runOnServer(const frame::ConnectionSettings &login, const QStringList &statements)
{
    // The side connection always has this fixed name. The inner block ends the QSqlQuery before
    // the named connection is closed.
    const QString name = "pg_admin";
    {
        // Database::open returns an empty text on success and the reason otherwise; the system
        // temporary folder serves as the program folder for this connection.
        QString why = frame::Database::open(login, QDir::tempPath(), name);
        if (!why.isEmpty())
            throw std::runtime_error(("cannot reach the test PostgreSQL server: " + why).toStdString());
        QSqlQuery q(frame::Database::db(name));
        // Statements run in order, and the first one that fails throws with its SQL and the
        // driver's message, so later ones never run.
        for (const QString &sql : statements)
            if (!q.exec(sql))
                throw std::runtime_error((sql + ": " + q.lastError().text()).toStdString());
    }
    frame::Database::close(name);
}

} // namespace

void postgresAdmin(const QStringList &statements) { runOnServer(TempDatabase::postgresSettings("postgres"), statements); }

void postgresSuperuser(const QStringList &statements)
{
    runOnServer(TempDatabase::postgresSuperuserSettings("postgres"), statements);
}

void postgresSuperuserIn(const QString &database, const QStringList &statements)
{
    runOnServer(TempDatabase::postgresSuperuserSettings(database), statements);
}

void TempDatabase::writeDeployIni(const QString &folder, const frame::ConnectionSettings &s)
{
    frame::IniFile deploy(QDir(folder).filePath("deploy.ini"));
    deploy.writeString("DataBase", "DataBaseName", s.databaseName);
    deploy.writeString("DataBase", "DataSource", s.dataSource);
    deploy.writeString("DataBase", "User ID", s.userId);
    deploy.writeString("DataBase", "Password", s.password);
    // The kind code goes into a separate ConnKind.ini in the same folder.
    frame::IniFile(QDir(folder).filePath("ConnKind.ini")).writeString("Kind", "KindCode", s.kindCode);
}

namespace {

struct LoginSetting {
    const char *name;
    const char *setting; // null: none
};

// Suite yields a null name; each caller checks login != Suite first, so that null never reaches
// makeLogin.
LoginSetting loginSetting(TempDatabase::Login login)
{
    switch (login) {
    case TempDatabase::Login::StringsOff: return {"suite_strings_off", "standard_conforming_strings = off"};
    case TempDatabase::Login::Gbk: return {"suite_gbk", "client_encoding = 'GBK'"};
    case TempDatabase::Login::EvilFirst: return {"suite_evil_first", "search_path = evil, public"};
    case TempDatabase::Login::CatalogLast: return {"suite_catalog_last", "search_path = public, pg_catalog"};
    case TempDatabase::Login::Other: return {"suite_other", nullptr};
    case TempDatabase::Login::Limited: return {"suite_limited", nullptr};
    case TempDatabase::Login::Suite: break;
    }
    return {nullptr, nullptr};
}

// A login whose sessions start with the setting, made once a server (tests
// running side by side may make it at once), with the password of the test
// command's login.
void makeLogin(const LoginSetting &login)
{
    const QString name = QString::fromLatin1(login.name);
    // Single quotes are doubled so the password can sit inside the '...' literal of ALTER ROLE.
    const QString password = QString(qEnvironmentVariable("SUITE_PG_PASSWORD")).replace(u'\'', QStringLiteral("''"));
    // The DO block swallows the errors of a role that already exists, or of one created at the
    // same moment by a test running alongside. This makes the call repeatable, and the password is
    // then set again on every call.
    QStringList statements{"DO $$BEGIN CREATE ROLE " + name + " LOGIN CREATEDB NOSUPERUSER; "
                           "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END$$",
                           "ALTER ROLE " + name + " PASSWORD '" + password + "'"};
    // ALTER ROLE ... SET makes the setting the default for every new session of that login.
    if (login.setting)
        statements << "ALTER ROLE " + name + " SET " + QString::fromLatin1(login.setting);
    postgresSuperuser(statements);
}

} // namespace

frame::ConnectionSettings TempDatabase::postgresSettings(const QString &databaseName, Login login)
{
    frame::ConnectionSettings s = postgresSettings(databaseName);
    // Every call for a non-Suite login runs makeLogin, and so needs the superuser settings.
    if (login != Login::Suite) {
        const LoginSetting own = loginSetting(login);
        makeLogin(own);
        s.userId = QString::fromLatin1(own.name);
    }
    return s;
}

TempDatabase::TempDatabase(const QString &engine, bool installSchema, Login login, const QString &made)
    : m_engine(engine), m_login(login)
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    if (isPostgres()) {
        // A random 64-bit number in lowercase hex, such as suite_test_9f0c…, keeps tests that run
        // side by side on different databases, and the name works unquoted.
        const QString name = QString("suite_test_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        m_settings = postgresSettings(name);
        if (login != Login::Suite) {
            const LoginSetting own = loginSetting(login);
            makeLogin(own);
            // The database is created by the superuser with the special login as owner, and the
            // connection then uses that login.
            postgresSuperuser({"CREATE DATABASE " + name + " OWNER " + QString::fromLatin1(own.name) + u' ' + made});
            m_settings.userId = QString::fromLatin1(own.name);
        } else {
            postgresAdmin({"CREATE DATABASE " + name + u' ' + made});
        }
    } else {
        // SQLite needs only a name and a data source here; the other settings keep their defaults.
        m_settings.databaseName = "edu_db";
        m_settings.dataSource = "(local)";
    }
    writeDeployIni(m_dir.path(), m_settings);
    // The program folder is set before opening, and open receives the same folder.
    frame::Session::setAppDir(m_dir.path());
    const QString why = frame::Database::open(m_settings, m_dir.path());
    if (!why.isEmpty())
        throw std::runtime_error(why.toStdString());
    // The tables are created on the program's default connection that was just opened.
    if (installSchema)
        frame::createMissingTables(db());
}

TempDatabase::~TempDatabase()
{
    // The default connection is closed first, so the drop does not meet this object's own open
    // session.
    frame::Database::close();
    if (isPostgres()) {
        // A destructor must not throw, so a failed drop becomes a warning and the database stays
        // on the server.
        try {
            const QString drop = "DROP DATABASE IF EXISTS " + m_settings.databaseName + " WITH (FORCE)";
            // The database is dropped by the same kind of login that created it: the superuser for
            // a special login, otherwise the admin login.
            if (m_login != Login::Suite)
                postgresSuperuser({drop});
            else
                postgresAdmin({drop});
        } catch (const std::exception &e) {
            qWarning("%s", e.what());
        }
    }
}

QSqlDatabase TempDatabase::db() const { return frame::Database::db(); }

} // namespace testsupport
