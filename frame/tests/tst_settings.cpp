#include "frame/ConnectionSettings.h"
#include "frame/IniFile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace frame;

class SettingsTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private slots:
    void init()
    {
        QFile::remove(dir.filePath("deploy.ini"));
        QFile::remove(dir.filePath("ConnKind.ini"));
    }

    void missingFilesGiveDefaults()
    {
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
        write("deploy.ini", "; comment\r\n[database]\r\ndatabasename = school\r\nDATASOURCE=db.example:6543\r\n"
                            "user id=office\r\nPassword=a=b;c,d\\e\r\n[Other]\r\nDataBaseName=wrong\r\n");
        const ConnectionSettings s = ConnectionSettings::read(dir.path());
        QCOMPARE(s.databaseName, QString("school"));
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
        write("deploy.ini", QByteArray("[DataBase]\r\nDataBaseName=") + QByteArray(gbk.encode(QString("学籍库"))) + "\r\n");
        QCOMPARE(ConnectionSettings::read(dir.path()).databaseName, QString("学籍库"));
    }

    void kindCode_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("tcp");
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
        ConnectionSettings s;
        s.dataSource = source;
        QCOMPARE(s.engine() == Engine::Sqlite, embedded);
    }

    void writeKeepsOtherLinesAndReplacesKey()
    {
        write("deploy.ini", "[DataBase]\r\nDataBaseName=old\r\n; keep me\r\n[Kind]\r\nx=1\r\n");
        IniFile ini(dir.filePath("deploy.ini"));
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
        write("deploy.ini", QByteArray("\x00\xff\xfe garbage = = =\n[[[\n", 20));
        QCOMPARE(ConnectionSettings::read(dir.path()).databaseName, QString("edu_db"));
        QCOMPARE(IniFile(dir.filePath("deploy.ini")).readInt("DataBase", "x", 7), 7);
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
