/*
 * Tests ScanComDriver in-process, with no library loaded. Each Rig joins a driver to a
 * LoopbackScanComPort that feeds a ReaderBehaviour, and routes shown messages into a MessageLog
 * through setMessageHook. Commands go in through gyqe, which writes the reply back into the
 * caller's buffer, and fetch copies the last reply out again. The free functions scanComRequest
 * and scanComTransferBytes are checked on their own, for the text each command becomes and the
 * reply length expected for it. Other tests inspect the raw bytes written, the ports opened and
 * the commands the reader received.
 */
#include "Loopback.h"
#include "MessageLog.h"

#include "readers/Messages.h"
#include "readers/ScanComDriver.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace readers;
using readers::sim::ReaderBehaviour;
using readers::sim::parseSheets;

namespace {

// dataCommand(110) is 3 + 110 + 1 = 114 characters, which is why its transfer text reads "001
// 114/".
std::string dataCommand(int columns)
{
    return "001" + std::string(static_cast<std::size_t>(columns), ' ') + "/";
}

// One driver on a loopback line to one simulated reader.
struct Rig {
    // Members are built in declaration order: the port takes the reader and the driver takes the
    // port, so this order has to stay.
    ReaderBehaviour reader;
    test::LoopbackScanComPort port{reader};
    ScanComDriver driver{port, std::chrono::milliseconds(300)};
    test::MessageLog log;

    // The hook sends shown messages to log; the destructor removes it before log is destroyed, so
    // no hook is left pointing at a dead object.
    Rig() { setMessageHook(&test::MessageLog::hook, &log); }
    ~Rig() { setMessageHook(nullptr, nullptr); }

    std::string run(std::string command)
    {
        // gyqe writes its reply into the buffer it is given, so the command is first copied into a
        // writable, NUL-terminated buffer; the reply is then read back through fetch.
        std::vector<char> buffer(command.begin(), command.end());
        buffer.push_back('\0');
        driver.gyqe(buffer.data());
        char reply[2048];
        driver.fetch(reply);
        return reply;
    }
};

} // namespace

class ScanComTest : public QObject {
    Q_OBJECT

private slots:
    // Removes any hook left by an earlier test.
    void init() { setMessageHook(nullptr, nullptr); }

    void dataRequests_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("replyLength");
        QTest::newRow("read sheet") << QByteArray("R/") << QByteArray("/") << 2;
        QTest::newRow("slash") << QByteArray("/") << QByteArray("/") << 2;
        QTest::newRow("110 columns") << QByteArray(dataCommand(110).c_str()) << QByteArray("001 114/") << 114;
        QTest::newRow("267 columns") << QByteArray(dataCommand(267).c_str()) << QByteArray("001 271/") << 271;
        QTest::newRow("short") << QByteArray("001  /") << QByteArray("001 006/") << 6;
        QTest::newRow("blank first") << QByteArray(" 01 xx/") << QByteArray(" 01  007/") << 7;
        QTest::newRow("r A") << QByteArray("r A/") << QByteArray("r A/") << 3;
        QTest::newRow("r a") << QByteArray("r a/") << QByteArray("r A/") << 3;
        QTest::newRow("r B") << QByteArray("r x/") << QByteArray("r B/") << 3;
        QTest::newRow("r longer") << QByteArray("r A 1 12/") << QByteArray("r A 009/") << 9;
    }

    // The three-digit count in the sent text is the length of the whole command: "001  /" is 6
    // characters, so it goes out as "001 006/" with a 6-byte reply. "R/" and "/" both go out as
    // "/" with a 2-byte reply, and "r a" becomes "r A" and "r x" becomes "r B", each with a 3-byte
    // reply.
    void dataRequests()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, sent);
        QFETCH(int, replyLength);
        const ScanComRequest r = scanComRequest(command.toStdString());
        QCOMPARE(QByteArray::fromStdString(std::string(scanComTransferBytes(r.text))), sent);
        QCOMPARE(static_cast<int>(r.replyLength), replyLength);
    }

    void readSheetSendsOnlySlashAndGetsStatus()
    {
        Rig rig;
        rig.reader.loadSheets(parseSheets("A12\n"));
        QCOMPARE(rig.run("R/"), std::string("OK"));
        // Link: sync, 5A 2F 75; command: sync, "/", its XOR; the reply is acknowledged.
        const std::vector<std::uint8_t> expected = {0xAA, 0x5A, 0x2F, 0x75, 0xAA, '/', '/', 0x55, 0xFF};
        // 0x5A ^ 0x2F = 0x75, the same XOR rule as the check byte; for the one-byte command "/"
        // the XOR is '/' itself.
        QCOMPARE(rig.port.written, expected);
        QVERIFY(rig.driver.linked());
    }

    void sheetsStatusesAndData()
    {
        Rig rig;
        // 10 + 104 = 114 characters, the reply length for a 110-column request, so the line comes
        // back whole.
        const std::string line = "A123456789" + std::string(104, '2');
        rig.reader.loadSheets(parseSheets(line + "\n!03\n!07\n"));
        QCOMPARE(rig.run("R/"), std::string("OK"));
        QCOMPARE(rig.run(dataCommand(110)), line);
        QCOMPARE(rig.reader.received.back(), std::string("001 114/"));
        QCOMPARE(rig.run("-/"), std::string("OK"));
        QCOMPARE(rig.run("R/"), std::string("03"));
        QCOMPARE(rig.run("R/"), std::string("07"));
        // Both status lines have been used, the script is empty, and R/ answers "09".
        QCOMPARE(rig.run("R/"), std::string("09"));
        QVERIFY(rig.log.shown.empty());
    }

    void wrongCheckByteIsAskedForAgain()
    {
        Rig rig;
        rig.reader.loadSheets(parseSheets("!badcheck\nXYZ\n"));
        QCOMPARE(rig.run("R/"), std::string("OK"));
        const auto &w = rig.port.written;
        // Exactly one NAK: the driver asks for the reply once more, then acknowledges the good
        // copy, which is the last byte written.
        QCOMPARE(std::count(w.begin(), w.end(), ScanComDriver::kNak), 1);
        QCOMPARE(w.back(), ScanComDriver::kAck);
    }

    void replyCopiedBackIntoTheCommandBuffer()
    {
        Rig rig;
        rig.reader.loadSheets(parseSheets("Q\n"));
        char buffer[4] = {'R', '/', '\0', 'x'};
        // gyqe returns the buffer it was given, with "OK" and its NUL written over "R/" and its
        // NUL; the fourth byte is untouched.
        QCOMPARE(rig.driver.gyqe(buffer), buffer);
        QCOMPARE(QByteArray(buffer, 4), QByteArray("OK\0x", 4));

        // A command without "/" gets one, and its longer reply is cut to the buffer.
        std::string data = "001" + std::string(5, ' ');
        // Eight characters without "/", so the driver appends one, making 9, hence "001 009/". The
        // 9-character reply needs 10 bytes with its NUL, but only 9 come before the 'x' sentinel,
        // so the copy is cut and 'x' survives while reply() still holds all 9.
        std::vector<char> b(data.begin(), data.end());
        b.push_back('\0');
        b.push_back('x');
        rig.driver.gyqe(b.data());
        QCOMPARE(rig.reader.received.back(), std::string("001 009/"));
        QCOMPARE(b.back(), 'x');
        QCOMPARE(rig.driver.reply().size(), std::size_t(9));
    }

    void shortCommandIsItsOwnReply()
    {
        Rig rig;
        // A one-character command opens no port and comes back as its own reply; a driver that has
        // run no command fetches an empty string.
        QCOMPARE(rig.run("x"), std::string("x"));
        QVERIFY(rig.port.opens.empty());
        char empty[2048] = "not yet";
        ScanComDriver fresh(rig.port);
        fresh.fetch(empty);
        QCOMPARE(std::string(empty), std::string());
    }

    void noReaderAnywhere()
    {
        Rig rig;
        rig.port.portExists[1] = rig.port.portExists[2] = false;
        QCOMPARE(rig.run("R/"), std::string("08"));
        // One command makes 22 open attempts across the two ports.
        QCOMPARE(rig.port.opens.size(), std::size_t(22));
        // One failure message per port, not per attempt, then the link failure.
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"错误信息", "打开串口1失败"}, {"错误信息", "打开串口2失败"}, {"错误信息", "未联机!"}};
        QCOMPARE(rig.log.shown, expected);
        QVERIFY(!rig.driver.linked());
        // The next command tries to link again.
        rig.run("R/");
        // Still unlinked, the next command makes all 22 attempts again.
        QCOMPARE(rig.port.opens.size(), std::size_t(44));
    }

    void readerOnSecondPort()
    {
        Rig rig;
        rig.port.readerOnPort = 2;
        rig.reader.loadSheets(parseSheets("A\n"));
        QCOMPARE(rig.run("R/"), std::string("OK"));
        // Port 1 opens but has no reader, so the driver moves on to port 2. Once linked, the next
        // command opens nothing more, and with the single sheet used up the reply is "09".
        QCOMPARE(rig.port.opens, (std::vector<int>{1, 2}));
        QCOMPARE(rig.run("R/"), std::string("09"));
        QCOMPARE(rig.port.opens.size(), std::size_t(2));
    }

    void silentReaderEndsInNoAnswerAndUnlinks()
    {
        Rig rig;
        // -/ links first, so the silent reader meets a linked driver; "08" drops the link, and the
        // next command links again.
        QCOMPARE(rig.run("-/"), std::string("OK"));
        rig.reader.silent = true;
        QCOMPARE(rig.run("R/"), std::string("08"));
        QVERIFY(!rig.driver.linked());
        rig.reader.silent = false;
        QCOMPARE(rig.run("-/"), std::string("OK"));
        QVERIFY(rig.driver.linked());
    }

    void readerFallsSilentBeforeAcknowledging()
    {
        Rig rig;
        rig.reader.loadSheets(parseSheets("!silent\n"));
        // The reader stops partway through the exchange, before acknowledging, and that too ends
        // in "08".
        QCOMPARE(rig.run("R/"), std::string("08"));
    }

    void formatFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("sent");
        // Blank lines send nothing; the expected texts record each line exactly as the reader
        // receives it for CR LF endings, a bare LF and a missing closing quote.
        QTest::newRow("quoted lines") << QByteArray("\"SM 1/\"\r\n\r\n\"PD 2\"\n\"G\r\n")
                                      << QStringList{"SM 1/", "PD 2\"", QString::fromLatin1("G\n\0", 3)};
        QTest::newRow("first line unquoted sends nothing") << QByteArray("SM 1/\n\"PD 2/\"\n") << QStringList{};
        QTest::newRow("unquoted line ends it") << QByteArray("\"A/\"\nB/\n\"C/\"\n") << QStringList{"A/"};
    }

    void formatFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, sent);
        QTemporaryDir dir;
        QFile f(dir.filePath("fmt.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        Rig rig;
        const std::string command = "S " + f.fileName().toStdString() + "/";
        // On success the reply to "S <path>/" is the command itself, and only quoted lines up to
        // the first unquoted one reach the reader.
        QCOMPARE(rig.run(command), command);
        QStringList received;
        for (const auto &r : rig.reader.received)
            received << QString::fromStdString(r);
        QCOMPARE(received, sent);
    }

    void missingFormatFile()
    {
        Rig rig;
        // A format file that does not open gives "01" and one message with an empty title.
        QCOMPARE(rig.run("S /nonexistent/fmt.txt/"), std::string("01"));
        const std::vector<std::pair<std::string, std::string>> expected = {{"", "格式文件不存在！"}};
        QCOMPARE(rig.log.shown, expected);
    }

    void plainCommandBytes()
    {
        Rig rig;
        QCOMPARE(rig.run("-/"), std::string("OK"));
        // '-' is 0x2D and '/' is 0x2F, so the check byte is 0x02.
        const std::vector<std::uint8_t> tail = {0xAA, '-', '/', static_cast<std::uint8_t>('-' ^ '/')};
        QVERIFY(std::search(rig.port.written.begin(), rig.port.written.end(), tail.begin(), tail.end())
                != rig.port.written.end());
    }
};

QTEST_GUILESS_MAIN(ScanComTest)
#include "tst_scancom.moc"
