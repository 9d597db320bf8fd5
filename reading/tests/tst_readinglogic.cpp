// Reading logic without a database or a driver: the model table, reader
// replies, line rewriting, exam-code checks and the run loop over a scripted reader.
#include "reading/DriverTable.h"
#include "reading/ReaderCommands.h"
#include "reading/ReadingRun.h"
#include "reading/SheetLine.h"

#include <QTest>
#include <deque>

using namespace reading;

namespace {

// A reader that answers from a script and records what it was sent.
class ScriptedReader : public ReaderLink {
public:
    // Replies are handed out in order, one per fetch, and an empty reply is returned once they run
    // out.
    std::deque<QByteArray> replies;
    QList<QByteArray> sent;
    // Every command is recorded, so a test can compare the full sequence sent.
    void send(const QByteArray &command) override { sent << command; }
    QByteArray fetch() override
    {
        if (replies.empty())
            return {};
        QByteArray r = replies.front();
        replies.pop_front();
        return r;
    }
};

// The data request sent after each OK: "001", 110 blanks and "/", 114 bytes in all.
const QByteArray kData = "001" + QByteArray(110, ' ') + "/";

} // namespace

class ReadingLogicTest : public QObject {
    Q_OBJECT
private slots:
    void modelTable_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("windowsName");
        QTest::addColumn<QByteArray>("send");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("item");
        // Each row gives the type, the model it maps to, the Linux library, the Windows name, the
        // send and reply entry names, and the list text.
        QTest::newRow("0") << 0 << 0 << "libScanComK3.so" << "ScanComK3.dll" << QByteArray("omrSendDdeCommand")
                           << QByteArray("omrGetDdeData") << "翔鹭K3全自动型";
        QTest::newRow("1") << 1 << 1 << "libScanComK3X.so" << "ScanComK3X.dll" << QByteArray("OmrS") << QByteArray("OmrG")
                           << "翔鹭K3X/K5+全自动型";
        QTest::newRow("2") << 2 << 2 << "libScanComK5.so" << "ScanComK5.dll" << QByteArray("omrSendDdeCommand")
                           << QByteArray("omrGetDdeData") << "翔鹭K5/R5";
        QTest::newRow("3") << 3 << 3 << "libScanComK7.so" << "ScanComK7.dll" << QByteArray("OmrS") << QByteArray("OmrG")
                           << "翔鹭K7/R7(串口)";
        QTest::newRow("4") << 4 << 4 << "libScanUsbK7.so" << "ScanUsbK7.dll" << QByteArray("OmrS") << QByteArray("OmrG")
                           << "翔鹭K7/R7(USB口)";
        QTest::newRow("5") << 5 << 5 << "libScanComHW9.so" << "ScanComHW9.dll" << QByteArray("OmrS")
                           << QByteArray("OmrG") << "恒维HW9全自动型";
        QTest::newRow("6") << 6 << 6 << "libScanCom.so" << "ScanCom.dll" << QByteArray("OmrS") << QByteArray("OmrG")
                           << "青松读卡机";
        // Types 9 and -1 both map to model 6, the generic driver.
        QTest::newRow("9 is the generic driver") << 9 << 6 << "libScanCom.so" << "ScanCom.dll" << QByteArray("OmrS")
                                                 << QByteArray("OmrG") << "青松读卡机";
        QTest::newRow("-1 is the generic driver") << -1 << 6 << "libScanCom.so" << "ScanCom.dll" << QByteArray("OmrS")
                                                  << QByteArray("OmrG") << "青松读卡机";
    }
    void modelTable()
    {
        QFETCH(int, type);
        const ReaderModel m = readerModel(type);
        QTEST(m.type, "model");
        QTEST(m.libraryFile, "library");
        QTEST(m.windowsName, "windowsName");
        QTEST(m.sendEntry, "send");
        QTEST(m.replyEntry, "reply");
        QTEST(m.itemText, "item");
        // One list text per model.
        QCOMPARE(readerItemTexts().size(), kReaderModelCount);
    }

    void errorTexts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("01") << "01" << "无格式命令错！";
        QTest::newRow("02") << "02" << "内存溢出！";
        QTest::newRow("03") << "03" << "双张错！";
        QTest::newRow("04") << "04" << "类型标志错！";
        QTest::newRow("05") << "05" << "检测点线错！";
        QTest::newRow("06") << "06" << "命令或命令参数错！";
        QTest::newRow("07") << "07" << "卡纸或同步信号错！";
        // Only codes 01 to 07 have a text; any other code, an empty reply or a non-numeric code
        // gives an empty message.
        QTest::newRow("no device") << "08" << "";
        QTest::newRow("check byte") << "28" << "";
        QTest::newRow("zero") << "00" << "";
        QTest::newRow("empty reply") << "" << "";
        QTest::newRow("not a number") << "x7" << "";
    }
    void errorTexts()
    {
        QFETCH(QString, code);
        QTEST(readErrorMessage(code), "message");
    }

    void replies()
    {
        // A reply beginning with OK counts as success; otherwise its text is kept as the error
        // code, and an empty reply gives neither.
        QVERIFY(parseReadReply("OK").ok);
        QVERIFY(parseReadReply("OKAY").ok);
        QCOMPARE(parseReadReply("07").code, QString("07"));
        QVERIFY(!parseReadReply("").ok);
        QCOMPARE(parseReadReply("").code, QString());
        // Kept to 200 characters, blanks trimmed, marks kept as bytes.
        const QByteArray line = "  A123\x10\x07" + QByteArray(300, 'C');
        const QString kept = sheetLineFromReply(line);
        QCOMPARE(kept.size(), 198);
        QCOMPARE(kept.left(6), QString("A123") + QChar(0x10) + QChar(0x07));
        // Trailing blanks are trimmed as well.
        QCOMPARE(sheetLineFromReply("A12   "), QString("A12"));
    }

    void commands()
    {
        QCOMPARE(dataCommand(), kData);
        // The format command is "S ", then the path in UTF-8, then "/".
        QCOMPARE(formatCommand("/tmp/格式 文件.txt"), QByteArray("S /tmp/\xe6\xa0\xbc\xe5\xbc\x8f \xe6\x96\x87\xe4\xbb\xb6.txt/"));
        // The command buffer holds at most 255 bytes.
        QVERIFY(fitsCommandBuffer(QByteArray(255, 'x')));
        QVERIFY(!fitsCommandBuffer(QByteArray(256, 'x')));
    }

    void rewriting_data()
    {
        QTest::addColumn<QString>("course");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("stored");
        // The 0x10 and 0x07 marks become X and Y for any course; F and G become X and Y only when
        // the course is exactly 英语 or 外语.
        const QString marks = QString("A1") + QChar(0x10) + QChar(0x07) + "FGB";
        QTest::newRow("other course") << "数学" << marks << "A1XYFGB";
        QTest::newRow("英语") << "英语" << marks << "A1XYXYB";
        QTest::newRow("外语") << "外语" << marks << "A1XYXYB";
        QTest::newRow("only exactly") << "英语2" << marks << "A1XYFGB";
        // A key line in 英语 gets the same rewriting, so its trailing F is stored as X.
        QTest::newRow("key F") << "英语" << "A000000001F" << "A000000001X";
    }
    void rewriting()
    {
        QFETCH(QString, course);
        QFETCH(QString, line);
        QTEST(rewriteObjectiveLine(line, course), "stored");
    }

    void examCodeChecks_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("checkPrefix");
        QTest::addColumn<QString>("message");
        // The code is the length characters after the first one. As the row names show, '.' is an
        // unmarked column and '>' one marked twice; incomplete is reported ahead of marked twice
        // when both occur.
        QTest::newRow("nothing marked") << "A.........ABCD" << 9 << "" << true << "本学生考号.........未涂写！";
        QTest::newRow("one column unmarked") << "A2007.2345ABC" << 9 << "" << true << "本学生考号2007.2345涂写不完整！";
        QTest::newRow("marked twice") << "A2007>2345ABC" << 9 << "" << true << "本学生考号2007>2345涂写错误！";
        QTest::newRow("unmarked before twice") << "A2007>.345ABC" << 9 << "" << true << "本学生考号2007>.345涂写不完整！";
        // The prefix is compared with the start of the code only when checkPrefix is set.
        QTest::newRow("wrong prefix") << "A200612345ABC" << 9 << "2007" << true << "200612345考号或学号前4位涂写错误！";
        QTest::newRow("right prefix") << "A200712345ABC" << 9 << "2007" << true << "";
        QTest::newRow("no prefix on subjective") << "A200612345ABC" << 9 << "2007" << false << "";
        // A line shorter than length plus one gives a shortened code and counts as incomplete; an
        // empty or mark-only line gives an empty code.
        QTest::newRow("short line") << "A2007" << 9 << "" << true << "本学生考号2007涂写不完整！";
        QTest::newRow("empty line") << "" << 9 << "" << true << "本学生考号涂写不完整！";
        QTest::newRow("only the mark") << "A" << 9 << "" << true << "本学生考号涂写不完整！";
        // A length of 20 is accepted.
        QTest::newRow("length 20") << "A12345678901234567890" << 20 << "" << true << "";
        QTest::newRow("twenty unmarked") << "A" + QString(20, '.') << 20 << "" << true
                                         << "本学生考号" + QString(20, '.') + "未涂写！";
    }
    void examCodeChecks()
    {
        QFETCH(QString, line);
        QFETCH(int, length);
        QFETCH(QString, prefix);
        QFETCH(bool, checkPrefix);
        QTEST(checkExamCode(examCodeOf(line, length), length, prefix, checkPrefix), "message");
    }

    void examCodeLength_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("length");
        QTest::newRow("9") << "9" << 9;
        QTest::newRow("20") << "20" << 20;
        QTest::newRow("blanks around") << " 12 " << 12;
        // Only 1 to 20 after trimming are accepted; an inner blank, a trailing point, zero, 21 or
        // a number too large gives 0.
        QTest::newRow("blank inside") << "1 2" << 0;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("21") << "21" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("point") << "9." << 0;
        QTest::newRow("huge") << "99999999999" << 0;
    }
    void examCodeLength()
    {
        QFETCH(QString, typed);
        QTEST(parseExamCodeLength(typed), "length");
    }

    void runStoresUntilTheReaderStops()
    {
        ScriptedReader r;
        // For each sheet the run sends R/, expects OK, then sends the data request and takes the
        // next reply as the line; here the third R/ gets 09.
        r.replies = {"OK", "A1", "OK", "A2", "09"};
        QStringList taken;
        const RunResult res = runReading(r, " f.txt ", false, [&](const QString &l) {
            taken << l;
            return SheetVerdict::stored();
        });
        QCOMPARE(res.end, RunResult::ReaderError);
        // Code 09 has no text, so the run ends with ReaderError and an empty message.
        QCOMPARE(res.message, QString());
        QCOMPARE(res.stored, 2);
        QCOMPARE(taken, (QStringList{"A1", "A2"}));
        // No reply to the format command is fetched, and the run closes with -/.
        QCOMPARE(r.sent, (QList<QByteArray>{"S f.txt/", "R/", kData, "R/", kData, "R/", "-/"}));
    }

    void runEndsOnRefusalAndJam()
    {
        ScriptedReader r;
        r.replies = {"OK", "A1", "OK", "A2"};
        int calls = 0;
        RunResult res = runReading(r, "f", false, [&](const QString &) {
            // The second sheet is refused: the run ends Refused with that verdict's message and
            // counts only the first sheet.
            return ++calls == 2 ? SheetVerdict::refused("no") : SheetVerdict::stored();
        });
        QCOMPARE(res.end, RunResult::Refused);
        QCOMPARE(res.message, QString("no"));
        QCOMPARE(res.stored, 1);
        QCOMPARE(r.sent.last(), QByteArray("-/"));

        ScriptedReader jam;
        // A jam reply to the first R/ ends the run before any data request is sent.
        jam.replies = {"07"};
        res = runReading(jam, "f", false, [](const QString &) { return SheetVerdict::stored(); });
        QCOMPARE(res.end, RunResult::ReaderError);
        QCOMPARE(res.message, QString("卡纸或同步信号错！"));
        QCOMPARE(jam.sent, (QList<QByteArray>{"S f/", "R/", "-/"}));
    }

    void keyRunTakesOneSheetAndGivesItBack()
    {
        ScriptedReader r;
        // With oneSheet set, the run ends as KeyStored after the first line, sends -/ at once, and
        // asks for no further sheet.
        r.replies = {"OK", "A000000000ABCD", "OK", "never"};
        const RunResult res = runReading(r, "k", true, [](const QString &) { return SheetVerdict::stored(); });
        QCOMPARE(res.end, RunResult::KeyStored);
        QCOMPARE(r.sent, (QList<QByteArray>{"S k/", "R/", kData, "-/"}));
    }

    void runRefusesWithoutSendingAnything_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("end");
        // A blank name is trimmed to empty and gives NoFormatFile.
        QTest::newRow("empty") << "  " << int(RunResult::NoFormatFile);
        // "S ", a 253-character path and "/" make 256 bytes, one over the buffer; 84 copies of
        // U+683C take 3 bytes each in UTF-8, so that path is 253 bytes too.
        QTest::newRow("too long") << "/" + QString(252, 'f') << int(RunResult::CommandTooLong);
        QTest::newRow("too long in UTF-8") << "/" + QString(84, QChar(0x683C)) << int(RunResult::CommandTooLong);
    }
    void runRefusesWithoutSendingAnything()
    {
        QFETCH(QString, file);
        ScriptedReader r;
        const RunResult res = runReading(r, file, false, [](const QString &) { return SheetVerdict::stored(); });
        QTEST(int(res.end), "end");
        QVERIFY(!res.message.isEmpty());
        // A refused run sends nothing, not even the format command, and still carries a message.
        QVERIFY(r.sent.isEmpty());
        // One byte less fits.
        if (res.end == RunResult::CommandTooLong && file.at(1) == u'f') {
            ScriptedReader ok;
            runReading(ok, file.chopped(1), false, [](const QString &) { return SheetVerdict::stored(); });
            QCOMPARE(ok.sent.first().size(), 255);
        }
    }

    void stopEndsBetweenSheets()
    {
        ScriptedReader r;
        r.replies = {"OK", "A1", "OK", "A2"};
        int n = 0;
        const RunResult res = runReading(
            r, "f", false, [&](const QString &) { ++n; return SheetVerdict::stored(); }, [&] { return n == 1; });
        QCOMPARE(res.end, RunResult::Stopped);
        QCOMPARE(res.stored, 1);
    }
};

QTEST_GUILESS_MAIN(ReadingLogicTest)
#include "tst_readinglogic.moc"
