/*
 * Loads the ScanCom serial driver library through DriverLibrary and runs it against a SimReader
 * speaking the ScanCom protocol. pointPortsAt sets OMR_COM1 and OMR_COM2 before each library is
 * created. The tests cover sheet reading, the older exported entry names, uploading a format file,
 * having no port at all and a reader that falls silent. They check the replies, the commands the
 * simulator received and the messages the library showed.
 */
#include "DriverLibrary.h"

#include "readers/sim/SimReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace readers;
using readers::sim::ReaderBehaviour;
using readers::sim::SimReader;
using readers::test::DriverLibrary;

namespace {

const std::string kLibrary = SCANCOM_PATH;
const std::string kNoPort = "/nonexistent/ttyS9";

using Shown = std::vector<std::pair<std::string, std::string>>;

void pointPortsAt(const std::string &com1, const std::string &com2)
{
    qputenv("OMR_COM1", QByteArray::fromStdString(com1));
    qputenv("OMR_COM2", QByteArray::fromStdString(com2));
}

std::vector<std::string> received(SimReader &sim)
{
    return sim.with([](ReaderBehaviour &b) { return b.received; });
}

} // namespace

class ScanComDriversTest : public QObject {
    Q_OBJECT

private slots:
    void readsSheets()
    {
        SimReader sim(SimReader::Protocol::ScanCom);
        QVERIFY(!sim.path().empty());
        const std::string line = "A123456789" + std::string(104, 'B');
        // A sheet, a "03" status, a sheet whose first reply has a wrong check byte, and a "07"
        // status.
        sim.with([&](ReaderBehaviour &b) { b.loadSheets(sim::parseSheets(line + "\n!03\n!badcheck\nC1\n!07\n")); });
        pointPortsAt(kNoPort, sim.path());

        DriverLibrary scan(kLibrary);
        QVERIFY(scan.bound());
        // Before any command, fetch returns an empty string.
        QCOMPARE(scan.fetch(), std::string());
        QCOMPARE(scan.init(), 1);

        QCOMPARE(scan.exchange("R/"), std::string("OK"));
        QCOMPARE(scan.exchange("001" + std::string(110, ' ') + "/"), line);
        QCOMPARE(scan.exchange("-/"), std::string("OK"));
        QCOMPARE(scan.exchange("R/"), std::string("03"));
        QCOMPARE(scan.exchange("R/"), std::string("OK")); // after one wrong check byte
        QCOMPARE(scan.exchange("R/"), std::string("07"));
        // Each R/ reaches the reader as "/" and the 110-column request as "001 114/"; linking adds
        // nothing to this list.
        QCOMPARE(received(sim), (std::vector<std::string>{"/", "001 114/", "-/", "/", "/", "/"}));
        // Opening COM1 failed once, while linking.
        QCOMPARE(scan.messages.shown, (Shown{{"错误信息", "打开串口1失败"}}));
    }

    void olderEntryNames()
    {
        SimReader sim(SimReader::Protocol::ScanCom);
        pointPortsAt(sim.path(), kNoPort);
        DriverLibrary scan(kLibrary);
        auto sendDde = reinterpret_cast<int (*)(char *)>(scan.symbol("omrSendDdeCommand"));
        auto getDde = reinterpret_cast<int (*)(char *)>(scan.symbol("omrGetDdeData"));
        auto pbGet = reinterpret_cast<char *(*)(char *)>(scan.symbol("PBOmrG"));
        auto exchange = reinterpret_cast<char *(*)(char *)>(scan.symbol("gyqe"));
        // Older names for the same calls: the two Dde functions return 0 and work in place, while
        // PBOmrG and gyqe return the buffer they were given.
        QVERIFY(sendDde && getDde && pbGet && exchange);

        char command[256] = "-/";
        QCOMPARE(sendDde(command), 0);
        QCOMPARE(std::string(command), std::string("OK"));
        char reply[256] = {};
        QCOMPARE(getDde(reply), 0);
        QCOMPARE(std::string(reply), std::string("OK"));
        char other[256] = {};
        QCOMPARE(pbGet(other), other);
        QCOMPARE(std::string(other), std::string("OK"));
        char direct[256] = "R/";
        QCOMPARE(exchange(direct), direct);
        // No sheets were loaded, so R/ answers "09".
        QCOMPARE(std::string(direct), std::string("09"));
        QCOMPARE(scan.command("-/"), 1);
        QCOMPARE(scan.reply(reply), 1);
    }

    void formatFile()
    {
        SimReader sim(SimReader::Protocol::ScanCom);
        pointPortsAt(sim.path(), kNoPort);
        QTemporaryDir dir;
        QFile f(dir.filePath("read.fmt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\"SM 1/\"\r\n\"PD 2/\"\r\n");
        f.close();
        DriverLibrary scan(kLibrary);
        const std::string command = "S " + f.fileName().toStdString() + "/";
        // No init is called first; the S command still reaches the reader, and its reply is the
        // command itself.
        QCOMPARE(scan.exchange(command), command);
        QCOMPARE(received(sim), (std::vector<std::string>{"SM 1/", "PD 2/"}));
    }

    void noPortsAtAll()
    {
        pointPortsAt(kNoPort, kNoPort + "2");
        DriverLibrary scan(kLibrary);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(scan.exchange("R/"), std::string("08"));
        // Ports that cannot open fail fast: every attempt on both ports, plus the link failure,
        // finishes in under two seconds.
        QVERIFY(timer.elapsed() < 2000);
        QCOMPARE(scan.messages.shown,
                 (Shown{{"错误信息", "打开串口1失败"}, {"错误信息", "打开串口2失败"}, {"错误信息", "未联机!"}}));
    }

    void silentReaderEndsInNoAnswerAndLinksAgain()
    {
        SimReader sim(SimReader::Protocol::ScanCom);
        sim.with([](ReaderBehaviour &b) { b.loadSheets(sim::parseSheets("A\n")); });
        pointPortsAt(sim.path(), kNoPort);
        DriverLibrary scan(kLibrary);
        QCOMPARE(scan.exchange("-/"), std::string("OK"));
        sim.with([](ReaderBehaviour &b) { b.silent = true; });
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(scan.exchange("R/"), std::string("08"));
        const qint64 ms = timer.elapsed();
        // The silent reader takes between 4.9 and 8 seconds to give "08". Once it answers again,
        // the next R/ gets OK without any message being shown.
        QVERIFY2(ms >= 4900 && ms < 8000, QByteArray::number(ms));
        sim.with([](ReaderBehaviour &b) { b.silent = false; });
        QCOMPARE(scan.exchange("R/"), std::string("OK"));
        QVERIFY(scan.messages.shown.empty());
    }
};

QTEST_GUILESS_MAIN(ScanComDriversTest)
#include "tst_scancomdrivers.moc"
