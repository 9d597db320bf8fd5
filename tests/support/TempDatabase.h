#pragma once
#include "frame/ConnectionSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// The engines a database test runs on: SQLite always, PostgreSQL when the test
// command started a server (SUITE_PG_PORT set). With SUITE_REQUIRE_PG=1 a
// missing server is a failure rather than a skipped engine.
QStringList engines();

// Adds the column "engine" and one row per engine to a data-driven test.
void addEngineRows();

// A new, empty database on one engine, opened as the program's connection
// (frame::Database::db()), with a program folder of its own holding the
// deploy.ini that names it. Session::appDir() points at that folder.
class TempDatabase {
public:
    // Who makes and uses a PostgreSQL database: the test command's ordinary
    // login, or one that has set, for all its sessions (as any login may for
    // itself): standard_conforming_strings off, so that the server reads a
    // backslash in '..' as an escape unless a session says otherwise; GBK as
    // the client's encoding, as a Chinese desktop's login may; a search path
    // that puts a schema "evil" before public; or one that puts public before
    // the server's own catalog. Other is a second ordinary login with no
    // settings of its own, as a school's server has one for each office;
    // Limited another, whose settings a test sets for itself (the site's
    // time limits).
    enum class Login { Suite, StringsOff, Gbk, EvilFirst, CatalogLast, Other, Limited };

    // With installSchema every registered table is created. On PostgreSQL
    // `made` is added to CREATE DATABASE (an encoding, a collation: "ENCODING
    // 'EUC_CN' LC_COLLATE 'zh_CN.gb2312' ... TEMPLATE template0").
    explicit TempDatabase(const QString &engine, bool installSchema = true, Login login = Login::Suite,
                          const QString &made = {});
    ~TempDatabase();

    QSqlDatabase db() const;
    QString appDir() const { return m_dir.path(); }
    frame::ConnectionSettings settings() const { return m_settings; }
    QString engine() const { return m_engine; }
    bool isPostgres() const { return m_engine == QLatin1String("postgres"); }

    // Writes deploy.ini for these settings into the program folder.
    static void writeDeployIni(const QString &folder, const frame::ConnectionSettings &settings);
    // Settings of the test server for a database name.
    static frame::ConnectionSettings postgresSettings(const QString &databaseName);
    // The same under another login (made when missing), with the password of
    // the test command's login.
    static frame::ConnectionSettings postgresSettings(const QString &databaseName, Login login);
    // The same as the test server's superuser (SUITE_PG_SUPERUSER); the
    // programs' tests run as an ordinary role, these only where a test shows
    // what a superuser login may not do. Fails the test when none is known.
    static frame::ConnectionSettings postgresSuperuserSettings(const QString &databaseName);

private:
    QString m_engine;
    Login m_login = Login::Suite;
    QTemporaryDir m_dir;
    frame::ConnectionSettings m_settings;
};

// Runs statements as admin on the test server's "postgres" database.
void postgresAdmin(const QStringList &statements);
// The same as the test server's superuser, for what only it may do (end
// another login's session, make a login).
void postgresSuperuser(const QStringList &statements);
// The same in the database `database` (rights on its tables, their owners).
void postgresSuperuserIn(const QString &database, const QStringList &statements);

} // namespace testsupport
