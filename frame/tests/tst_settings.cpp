/*
 * Tests how connection settings are read from deploy.ini and ConnKind.ini, and how IniFile reads
 * and rewrites such files. Every test works in one shared temporary folder. It writes raw bytes
 * there through write(), calls ConnectionSettings::read on the folder, and compares the fields,
 * the chosen engine, the host and the port. init() deletes both ini files before each run, so a
 * test sees only the files it wrote itself. The later tests also call Database::open, to check
 * that refused settings never create an SQLite file and that new database files stay private.
 */
#include "frame/ConnectionSettings.h"
#include "frame/Database.h"
#include "frame/IniFile.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace frame;

class SettingsTest : public QObject {
    Q_OBJECT
private:
    // Created once for the whole test object, so files left in it by one test, such as edu_db.db,
    // are still there for the next.
    QTemporaryDir dir;
    // Truncate makes each call replace the whole file instead of appending to bytes from an
    // earlier test.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private slots:
    // Qt Test calls this before every test function and every data row, so defaults apply unless a
    // test writes a file.
    void init()
    {
        QFile::remove(dir.filePath("deploy.ini"));
        QFile::remove(dir.filePath("ConnKind.ini"));
    }

    void missingFilesGiveDefaults()
    {
        // With neither file present, every field falls back to its default. The source "(local)"
        // selects SQLite, whose file is the database name plus ".db" in the given folder: edu_db
        // becomes edu_db.db.
        const ConnectionSettings s = ConnectionSettings::read(dir.path());
        QCOMPARE(s.databaseName, QString("edu_db"));
        QCOMPARE(s.dataSource, QString("(local)"));
        QCOMPARE(s.userId, QString("sa"));
        QCOMPARE(s.password, QString());
        QCOMPARE(s.kindCode, QString("1"));
        QCOMPARE(s.engine(), Engine::Sqlite);
        QCOMPARE(s.sqliteFile(dir.path()), dir.filePath("edu_db.db"));
        QVERIFY(!s.forceTcp());
    }

    void sectionsAndKeysIgnoreCaseAndValueIsAfterFirstEquals()
    {
        // The text has a ';' comment line, lowercase section and key names, a key with a space in
        // it, and a second section that repeats DataBaseName. Only [DataBase] is read, and the
        // value is everything after the first '=', so the password keeps its own '='.
        write("deploy.ini", "; comment\r\n[database]\r\ndatabasename = school\r\nDATASOURCE=db.example:6543\r\n"
                            "user id=office\r\nPassword=a=b;c,d\\e\r\n[Other]\r\nDataBaseName=wrong\r\n");
        const ConnectionSettings s = ConnectionSettings::read(dir.path());
        QCOMPARE(s.databaseName, QString("school"));
        // Any source other than "(local)" or empty selects PostgreSQL. "db.example:6543" splits at
        // the colon into host db.example and port 6543.
        QCOMPARE(s.engine(), Engine::Postgres);
        QCOMPARE(s.host(), QString("db.example"));
        QCOMPARE(s.port(), 6543);
        QCOMPARE(s.userId, QString("office"));
        QCOMPARE(s.password, QString("a=b;c,d\\e"));
        QVERIFY(!s.describe(dir.path()).contains("a=b"));
    }

    void gbkFileIsDecoded()
    {
        QStringEncoder gbk("GB18030");
        QVERIFY(gbk.isValid());
        // The value is stored as GB18030 bytes rather than UTF-8, and read must decode it back to
        // the same text.
        write("deploy.ini", QByteArray("[DataBase]\r\nDataBaseName=") + QByteArray(gbk.encode(QString("学籍库"))) + "\r\n");
        QCOMPARE(ConnectionSettings::read(dir.path()).databaseName, QString("学籍库"));
    }

    void kindCode_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("tcp");
        // Only "1", with blanks trimmed, leaves forceTcp false. Every other value, "0" and empty
        // included, forces TCP.
        QTest::newRow("one") << QByteArray("1") << false;
        QTest::newRow("blanks") << QByteArray(" 1 ") << false;
        QTest::newRow("two") << QByteArray("2") << true;
        QTest::newRow("zero") << QByteArray("0") << true;
        QTest::newRow("empty") << QByteArray("") << true;
    }
    void kindCode()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, tcp);
        // LF line endings here, CRLF elsewhere, so both are parsed.
        write("ConnKind.ini", "[Kind]\nKindCode=" + value + "\n");
        QCOMPARE(ConnectionSettings::read(dir.path()).forceTcp(), tcp);
    }

    void dataSource_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("embedded");
        QTest::newRow("local") << "(local)" << true;
        QTest::newRow("LOCAL") << "(LOCAL)" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("host") << "server1" << false;
    }
    void dataSource()
    {
        QFETCH(QString, source);
        QFETCH(bool, embedded);
        // Settings built in code and not read from a file, so only the engine choice is tested.
        ConnectionSettings s;
        s.dataSource = source;
        QCOMPARE(s.engine() == Engine::Sqlite, embedded);
    }

    void writeKeepsOtherLinesAndReplacesKey()
    {
        write("deploy.ini", "[DataBase]\r\nDataBaseName=old\r\n; keep me\r\n[Kind]\r\nx=1\r\n");
        IniFile ini(dir.filePath("deploy.ini"));
        // Lookup ignores case when writing too, so this replaces the existing DataBaseName line
        // rather than adding a second one.
        QVERIFY(ini.writeString("database", "DATABASENAME", "new"));
        QVERIFY(ini.writeString("DataBase", "Password", "p"));
        QVERIFY(ini.writeString("Extra", "k", "v"));
        QCOMPARE(ini.readString("DataBase", "DataBaseName"), QString("new"));
        QCOMPARE(ini.readString("DataBase", "Password"), QString("p"));
        QCOMPARE(ini.readString("Kind", "x"), QString("1"));
        QCOMPARE(ini.readString("Extra", "k"), QString("v"));
        QFile f(dir.filePath("deploy.ini"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("; keep me"));
    }

    void garbledFileGivesDefaults()
    {
        // The explicit length puts the leading NUL byte into the array; the plain char*
        // constructor would stop at it.
        write("deploy.ini", QByteArray("\x00\xff\xfe garbage = = =\n[[[\n", 20));
        QCOMPARE(ConnectionSettings::read(dir.path()).databaseName, QString("edu_db"));
        // The key is missing from the garbled file, so readInt returns the default it was given.
        QCOMPARE(IniFile(dir.filePath("deploy.ini")).readInt("DataBase", "x", 7), 7);
    }

    // A settings file past any sane size is neither read (which once stalled
    // start-up for seconds to forever) nor rewritten from the little that was read.
    void oversizedIniIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("deploy") << "deploy.ini";
        QTest::newRow("kind") << "ConnKind.ini";
    }
    void oversizedIniIsRefused()
    {
        QFETCH(QString, name);
        // Valid lines followed by kMaxBytes of filler put the named file just over the limit.
        const QByteArray bytes = "[DataBase]\r\nDataBaseName=big\r\n[Kind]\r\nKindCode=2\r\n; " + QByteArray(IniFile::kMaxBytes, 'x');
        write(name, bytes);
        const ConnectionSettings s = ConnectionSettings::read(dir.path());
        QCOMPARE(s.databaseName, QString("edu_db"));
        QVERIFY2(s.problem().contains(name) && s.problem().contains("过大"), qPrintable(s.problem()));
        // Open returns the same size complaint and does not create edu_db.db.
        QVERIFY(Database::open(s, dir.path(), "oversized").contains("过大"));
        QVERIFY(!QFile::exists(dir.filePath("edu_db.db")));

        // The oversized file also sets an error on IniFile and makes writeString fail. The byte
        // compare below shows the file is left exactly as written.
        IniFile ini(dir.filePath(name));
        QVERIFY(!ini.error().isEmpty());
        QVERIFY(!ini.writeString("DataBase", "DataBaseName", "x"));
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);

        // A file at half the limit raises no problem, so the check is on size alone.
        write(name, "[DataBase]\r\nDataBaseName=small\r\n[Kind]\r\nKindCode=1\r\n; " + QByteArray(IniFile::kMaxBytes / 2, 'x'));
        QCOMPARE(ConnectionSettings::read(dir.path()).problem(), QString());
    }

    // The embedded database is a file beside the programs: its name stays a bare name.
    void databaseNameStaysInTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("plain") << "edu_db" << true;
        QTest::newRow("chinese") << "学籍库" << true;
        QTest::newRow("dots inside") << "school.2024" << true;
        QTest::newRow("parent") << "../edu_db" << false;
        QTest::newRow("dots alone") << ".." << false;
        QTest::newRow("absolute") << "/tmp/edu_db" << false;
        QTest::newRow("subfolder") << "data/edu_db" << false;
        QTest::newRow("backslash") << "..\\edu_db" << false;
        QTest::newRow("windows folder") << "C:\\edu_db" << false;
    }
    // A name with a slash of either kind, a parent reference or a drive is kept as read but
    // flagged. Opened from app/data, "../edu_db" would otherwise land at app/edu_db.db.
    void databaseNameStaysInTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, allowed);
        write("deploy.ini", "[DataBase]\r\nDataBaseName=" + name.toUtf8() + "\r\n");
        const ConnectionSettings s = ConnectionSettings::read(dir.path());
        QCOMPARE(s.databaseName, name);
        QCOMPARE(s.problem().isEmpty(), allowed);
        if (allowed)
            return;
        QVERIFY(s.problem().contains("DataBaseName"));
        QTemporaryDir app;
        QVERIFY(QDir(app.path()).mkdir("data"));
        QCOMPARE(Database::open(s, app.path() + "/data", "badname"), s.problem());
        QVERIFY(!QFile::exists(app.filePath("edu_db.db")));
    }

    // Student records and password hashes are not readable by other users of
    // the machine, whatever the process's umask lets through.
    void newDatabaseFilesAreOwnersAlone()
    {
        QTemporaryDir app;
        ConnectionSettings s;
        s.databaseName = "private";
        // Umask 022 would let the group and others read new files; the expected result is that
        // they get no such bits anyway. The old mask is restored before the first QCOMPARE.
        const mode_t oldMask = ::umask(022);
        const QString why = Database::open(s, app.path(), "private");
        {
            // The write makes the engine create the -wal and -shm files checked below. The block
            // ends the query before close() runs.
            QSqlQuery q(Database::db("private"));
            QVERIFY(q.exec("CREATE TABLE t (x int)"));
            QVERIFY(q.exec("INSERT INTO t VALUES (1)"));
        }
        ::umask(oldMask);
        QCOMPARE(why, QString());
        for (const QString suffix : {".db", ".db-wal", ".db-shm"}) {
            const QString path = app.filePath("private" + suffix);
            QVERIFY2(QFile::exists(path), qPrintable(path));
            QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                     QFileDevice::Permissions());
        }
        Database::close("private");
    }
};

// Runs under QCoreApplication, because no widgets are needed.
QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
