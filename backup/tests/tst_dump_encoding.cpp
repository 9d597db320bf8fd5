// How a restore reads the text of a PostgreSQL dump: in the one encoding the
// dump names, wherever it names it, with bytes that are not of that
// encoding refused, and a database's own unchecked bytes kept as they are.
#include "KeeperFixture.h"

#include "backup/BackupError.h"
#include "backup/DumpCharset.h"
#include "backup/PostgresBackup.h"

#include "tests/support/TempDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace backup;
using namespace keepertest;
using testsupport::TempDatabase;

class DumpEncodingTest : public QObject {
    Q_OBJECT
private slots:
    // pg_restore writes the encoding among the settings after its head,
    // which may be long (a long text in the archive's head): the line is
    // read wherever it stands; two lines naming different encodings mark a
    // forged file.
    void encodingNamedWhereverItStands_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QByteArray>("named"); // "!": refused
        const QByteArray setting = "SET client_encoding = 'GBK';\n";
        QTest::newRow("among the settings") << "--\n-- dump\n--\n\nSET statement_timeout = 0;\n" + setting << QByteArray("GBK");
        QTest::newRow("after a head of 5 KB") << "-- Dumped from database version " + QByteArray(5000, 'x') + "\n\n" + setting
                                               << QByteArray("GBK");
        QTest::newRow("in lower case") << QByteArray("SET client_encoding = 'big5';\n") << QByteArray("BIG5");
        QTest::newRow("named nowhere") << QByteArray("SET statement_timeout = 0;\n") << QByteArray();
        QTest::newRow("named twice alike") << setting + "CREATE TABLE t (a int);\n" + setting << QByteArray("GBK");
        QTest::newRow("named twice otherwise") << setting + "SET client_encoding = 'UTF8';\n" << QByteArray("!");
        QTest::newRow("a line that only begins so") << QByteArray("SET client_encoding = 'GBK'; SELECT 1;\n") << QByteArray();
    }
    void encodingNamedWhereverItStands()
    {
        QFETCH(QByteArray, script);
        QFETCH(QByteArray, named);
        try {
            const QByteArray found = scriptEncoding("f", script);
            QCOMPARE(found, named);
        } catch (const BackupError &e) {
            QVERIFY2(named == "!", qPrintable(e.message()));
            QVERIFY2(e.message().startsWith("数据备份文件已损坏"), qPrintable(e.message()));
        }
    }

    // A UTF-8 dump's text that is no UTF-8 is refused, not read with
    // characters put in for the bytes.
    void utf8ThatIsNoneRefused()
    {
        const DumpCharset utf8("f", "UTF8", nullptr);
        QCOMPARE(utf8.decode("未填"), QString("未填"));
        try {
            utf8.decode("\xe6\x9c\xaa\xff");
            QFAIL("read");
        } catch (const BackupError &e) {
            QVERIFY2(e.message().contains("不是 UTF8 编码的文字"), qPrintable(e.message()));
        }
    }

    // A database's unchecked bytes (SQL_ASCII: GBK of old clients, UTF-8 of
    // newer ones, and anything else) come back byte for byte from the text
    // the restore reads and writes them as.
    void uncheckedBytesKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("GBK") << QByteArray("\xce\xd2\xb5\xc4\xb1\xed"); // 我的表
        QTest::newRow("UTF-8") << QByteArray("我的表");
        QTest::newRow("UTF-8 of the marks' own range") << QByteArray("\xef\x9e\xa0\xef\x9f\xbf a");
        QTest::newRow("UTF-8 cut short, then GBK") << QByteArray("\xe6\x9c \xce\xd2");
        QTest::newRow("every byte") << [] {
            QByteArray all;
            for (int b = 1; b < 256; ++b)
                all += char(b);
            return all;
        }();
    }
    void uncheckedBytesKept()
    {
        QFETCH(QByteArray, bytes);
        const DumpCharset kept("f", "SQL_ASCII", nullptr);
        const QString text = kept.decode(bytes);
        QCOMPARE(kept.encode(text), bytes);
        QCOMPARE(kept.decodeSession(bytes), text);
        QVERIFY(!text.contains(QChar::ReplacementCharacter));
    }

    // A dump whose text is not of the encoding it names (bytes put in its
    // definitions where GBK or UTF-8 letters were) is refused as damaged,
    // and the database stays as it was.
    void dumpNotOfItsEncodingRefused_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("letters"); // 未填 in that encoding
        QTest::addColumn<QByteArray>("broken");  // as many bytes that are none of its letters
        if (!testsupport::engines().contains("postgres"))
            return;
        QTest::newRow("GBK") << QByteArray("GBK") << QByteArray("\xce\xb4\xcc\xee") << QByteArray("\xce\xb4\xff\xff");
        QTest::newRow("UTF8") << QByteArray("UTF8") << QByteArray("未填") << QByteArray("\xe6\x9c\xaa\xe5\xa1\xff");
    }
    void dumpNotOfItsEncodingRefused()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, letters);
        QFETCH(QByteArray, broken);
        TempDatabase t("postgres");
        addOperator(t.db(), "alice", "one");
        frame::exec(t.db(), "CREATE TABLE my_notes (id serial PRIMARY KEY, note text DEFAULT '未填')");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        plainDump(t, file, {"--encoding=" + QString::fromLatin1(encoding)});
        // The definitions are kept in the file's table of contents as text.
        replaceAfter(file, "CREATE TABLE public.my_notes", letters, broken);
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'kept'");
        closeConnection(t);
        QString refused;
        try {
            restoreDatabase(jobFor(t, file), t.appDir());
        } catch (const BackupError &e) {
            refused = e.message();
        }
        reopenConnection(t);
        QVERIFY2(refused.startsWith("数据备份文件已损坏"), qPrintable(refused));
        QVERIFY2(refused.contains("不是 " + encoding + " 编码的文字"), qPrintable(refused));
        QCOMPARE(operators(frame::Database::db()), QStringList{"alice=kept"});
        QCOMPARE(workDatabases(), QStringList());
    }
};

QTEST_MAIN(DumpEncodingTest)
#include "tst_dump_encoding.moc"
