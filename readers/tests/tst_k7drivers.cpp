/*
 * Loads the built K7 serial and USB driver libraries through DriverLibrary and drives them against
 * simulated readers. For the serial driver, a SimReader in K7 protocol provides a device path.
 * pointPortsAt puts that path, or one that cannot open, into OMR_COM1 and OMR_COM2 before the
 * library is created and init is called. For USB, a ReaderBehaviour sits behind a
 * LoopbackUsbDevice, and its callbacks are handed to the library through OmrUsbUseDevice before
 * init. Each test checks the init result, the replies from exchange, command and fetch, the
 * commands the reader received and the messages the library showed.
 */
#include "DriverLibrary.h"
#include "Loopback.h"

#include "readers/SerialPort.h"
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

// Library paths come from build definitions.
const std::string kSerialLibrary = SCANCOMK7_PATH;
const std::string kUsbLibrary = SCANUSBK7_PATH;
// A device file that cannot be opened, so a COM slot pointed at it holds no reader.
const std::string kNoPort = "/nonexistent/ttyS9";
// A data request for 110 columns: "001", 110 blanks and "/", 114 characters in all; the K7 driver
// passes it to the reader in another form, as the check of received(sim).at(4) shows.
const std::string kData = "001" + std::string(110, ' ') + "/";

using Shown = std::vector<std::pair<std::string, std::string>>;

// Sets the environment variables the driver uses to find the device behind COM1 and COM2; every
// test here calls this before creating its DriverLibrary.
void pointPortsAt(const std::string &com1, const std::string &com2)
{
    qputenv("OMR_COM1", QByteArray::fromStdString(com1));
    qputenv("OMR_COM2", QByteArray::fromStdString(com2));
}

void loadSheets(SimReader &sim, const std::string &text)
{
    // sim.with hands the lambda the simulator's ReaderBehaviour; a line such as "!03" makes the
    // reader answer "03" to the R/ that meets it.
    sim.with([&](ReaderBehaviour &b) { b.loadSheets(sim::parseSheets(text)); });
}

std::vector<std::string> received(SimReader &sim)
{
    // The lambda's deduced return type is a vector, so this is a copy; commands sent afterwards do
    // not appear in it.
    return sim.with([](ReaderBehaviour &b) { return b.received; });
}

// The scripted USB device behind OmrUsbUseDevice.
int scriptedWrite(void *context, int pipe, const unsigned char *data, int length)
{
    // context is the LoopbackUsbDevice pointer placed first in the OmrUsbDevice that
    // usbReadsThroughTheScriptedDevice registers, so the cast matches what was stored.
    return static_cast<test::LoopbackUsbDevice *>(context)->write(pipe, data, length);
}
int scriptedRead(void *context, int pipe, unsigned char *data, int length)
{
    return static_cast<test::LoopbackUsbDevice *>(context)->read(pipe, data, length);
}

} // namespace

class K7DriversTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, so ids set by usbWithoutDeviceRefusesToLoad do
    // not reach later tests.
    void init()
    {
        qunsetenv("OMR_USB_VENDOR");
        qunsetenv("OMR_USB_PRODUCT");
    }

    void readsSheetsFromReaderOnSecondPort()
    {
        SimReader sim(SimReader::Protocol::K7);
        QVERIFY(!sim.path().empty());
        const std::string line1 = "A123456789" + std::string(100, 'B');
        const std::string line2 = "A987654321" + std::string(20, 'C');
        loadSheets(sim, line1 + "\n!03\n" + line2 + "\n!07\n");
        // COM1 cannot open and COM2 is the simulator, so the driver has to move on to the second
        // port to find the reader.
        pointPortsAt(kNoPort, sim.path());

        DriverLibrary k7(kSerialLibrary);
        QVERIFY(k7.bound());
        QCOMPARE(k7.init(), 1);
        QVERIFY(k7.messages.shown.empty());
        // The probe on COM2, then the handshake.
        QCOMPARE(received(sim), (std::vector<std::string>{"OL/", "SD/", "OL/"}));

        QCOMPARE(k7.exchange("R/"), std::string("OK"));
        QCOMPARE(k7.exchange(kData), line1);
        QCOMPARE(k7.exchange("R/"), std::string("03"));
        // command only reports 1 for the sent command; the next R/ then moves on to the second
        // sheet.
        QCOMPARE(k7.command("-/"), 1);
        QCOMPARE(k7.exchange("R/"), std::string("OK"));
        // line2 is 10 + 20 = 30 characters, so 80 blanks bring it to the 110 requested columns;
        // line1 is already exactly 110.
        std::string padded = line2 + std::string(110 - line2.size(), ' ');
        QCOMPARE(k7.exchange(kData), padded);
        QCOMPARE(k7.exchange("R/"), std::string("07"));
        // After the three handshake commands, the first R/ reaches the reader as "C/" and the
        // 110-column request as "r A   1 110/".
        QCOMPARE(received(sim).at(3), std::string("C/"));
        QCOMPARE(received(sim).at(4), std::string("r A   1 110/"));
        QVERIFY(k7.messages.shown.empty());
    }

    void handshakeFailures_data()
    {
        QTest::addColumn<bool>("readerPresent");
        QTest::addColumn<QByteArray>("deviceId");
        QTest::newRow("no reader on COM1 or COM2") << false << QByteArray("K7");
        QTest::newRow("another device answers") << true << QByteArray("K5");
    }

    void handshakeFailures()
    {
        QFETCH(bool, readerPresent);
        QFETCH(QByteArray, deviceId);
        SimReader sim(SimReader::Protocol::K7);
        sim.with([&](ReaderBehaviour &b) { b.deviceId = deviceId.toStdString(); });
        // The second slot is a path that does not open either, so only COM1 can hold a reader, and
        // only in the row that places the simulator there.
        pointPortsAt(readerPresent ? sim.path() : kNoPort, kNoPort + "2");

        DriverLibrary k7(kSerialLibrary);
        QVERIFY(k7.bound());
        QCOMPARE(k7.init(), 0);
        // Only the handshake message: a port that does not open is no reader, without messages.
        QCOMPARE(k7.messages.shown, (Shown{{"ERROR", "握手错误!"}}));
        // After a failed init, commands are refused with 0 and fetch gives "08", the same reply a
        // silent reader leaves.
        QCOMPARE(k7.command("R/"), 0);
        QCOMPARE(k7.fetch(), std::string("08"));
    }

    void readerAnsweringThirtyIsFound()
    {
        SimReader sim(SimReader::Protocol::K7);
        // The reader answers the online probe with "30", and init must still return 1.
        sim.with([](ReaderBehaviour &b) { b.onlineReply = "30"; });
        pointPortsAt(sim.path(), kNoPort);
        DriverLibrary k7(kSerialLibrary);
        QCOMPARE(k7.init(), 1);
    }

    void formatFileAndWrongCheckByte()
    {
        SimReader sim(SimReader::Protocol::K7);
        // One sheet whose reply carries a wrong check byte; the R/ after the format upload returns
        // "28" for it, not "OK".
        loadSheets(sim, "!badcheck\nA1\n");
        pointPortsAt(sim.path(), kNoPort);
        QTemporaryDir dir;
        // The file name contains a blank, so the "S <path>/" command carries a path with a space;
        // each quoted line ends in CR LF.
        QFile f(dir.filePath("k7 format.fmt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\"SM 1/\"\r\n\"PD 2/\"\r\n");
        f.close();

        DriverLibrary k7(kSerialLibrary);
        QCOMPARE(k7.init(), 1);
        QCOMPARE(k7.command("S " + f.fileName().toStdString() + "/"), 1);
        const auto r = received(sim);
        // Only the last two received commands are compared, because the handshake commands come
        // first; the lines arrive without their quotes and line ends.
        QCOMPARE(std::vector<std::string>(r.end() - 2, r.end()), (std::vector<std::string>{"SM 1/", "PD 2/"}));
        QCOMPARE(k7.exchange("R/"), std::string("28"));
    }

    void silentReaderEndsInNoAnswerAfterTheTimeLimit()
    {
        SimReader sim(SimReader::Protocol::K7);
        pointPortsAt(sim.path(), kNoPort);
        DriverLibrary k7(kSerialLibrary);
        QCOMPARE(k7.init(), 1);
        sim.with([](ReaderBehaviour &b) { b.silent = true; });
        QElapsedTimer timer;
        timer.start();
        // The clock covers command alone, so the wait for the silent reader happens inside
        // command, which still returns 1 and leaves "08" for fetch; the bound is at least 4.9 s
        // and under 7 s.
        QCOMPARE(k7.command("R/"), 1);
        const qint64 ms = timer.elapsed();
        QCOMPARE(k7.fetch(), std::string("08"));
        QVERIFY2(ms >= 4900 && ms < 7000, QByteArray::number(ms));
    }

    void portIsHeldExclusivelyUntilUnload()
    {
        SimReader sim(SimReader::Protocol::K7);
        pointPortsAt(sim.path(), kNoPort);
        DriverLibrary k7(kSerialLibrary);
        QCOMPARE(k7.init(), 1);
        SerialPort other;
        // While the library holds the port, a second open of the same device through SerialPort is
        // refused; after unload the same open succeeds.
        QCOMPARE(other.open(sim.path(), SerialPort::Parity::Even), SerialPort::OpenResult::NotOpened);
        k7.unload();
        QVERIFY(!k7.stillLoaded());
        QCOMPARE(other.open(sim.path(), SerialPort::Parity::Even), SerialPort::OpenResult::Opened);
    }

    void reloadStartsUnready()
    {
        SimReader sim(SimReader::Protocol::K7);
        pointPortsAt(sim.path(), kNoPort);
        {
            DriverLibrary k7(kSerialLibrary);
            QCOMPARE(k7.init(), 1);
        }
        // The inner block destroyed the first DriverLibrary after a successful init; this one
        // skips init, so its 0 and "08" show that readiness does not carry over to a new load.
        DriverLibrary again(kSerialLibrary);
        QCOMPARE(again.command("R/"), 0);
        QCOMPARE(again.fetch(), std::string("08"));
    }

    void usbReadsThroughTheScriptedDevice()
    {
        // No SimReader here: the ReaderBehaviour runs in-process behind the loopback device, so
        // reader.received can be read directly.
        ReaderBehaviour reader;
        const std::string line = "A123456789" + std::string(100, 'D');
        reader.loadSheets(sim::parseSheets(line + "\n!03\n"));
        test::LoopbackUsbDevice device(reader);
        const OmrUsbDevice ops{&device, &scriptedWrite, &scriptedRead};

        DriverLibrary usb(kUsbLibrary);
        QVERIFY(usb.bound());
        auto useDevice = reinterpret_cast<void (*)(const OmrUsbDevice *)>(usb.symbol("OmrUsbUseDevice"));
        QVERIFY(useDevice);
        // Called before init, so init's "SD/" then "OL/" go to the scripted device; device and ops
        // stay in scope for the whole test.
        useDevice(&ops);
        QCOMPARE(usb.init(), 1);
        QCOMPARE(reader.received, (std::vector<std::string>{"SD/", "OL/"}));

        QCOMPARE(usb.exchange("R/"), std::string("OK"));
        QCOMPARE(reader.received.back(), std::string("R/"));
        // Cleared so that only the data exchange is recorded: the 110-column reply comes back
        // through two reads, logged as {7, 64} and {8, 49}.
        device.reads.clear();
        QCOMPARE(usb.exchange(kData), line);
        QCOMPARE(device.reads, (std::vector<std::pair<int, int>>{{7, 64}, {8, 49}}));
        QCOMPARE(usb.exchange("R/"), std::string("03"));
        QVERIFY(usb.messages.shown.empty());
    }

    void usbWithoutDeviceRefusesToLoad()
    {
        // Ids the test expects no attached device to match; init() clears them again before the
        // next test.
        qputenv("OMR_USB_VENDOR", "ffff");
        qputenv("OMR_USB_PRODUCT", "fffe");
        DriverLibrary usb(kUsbLibrary);
        QVERIFY(usb.bound());
        QCOMPARE(usb.init(), 0);
        QCOMPARE(usb.messages.shown, (Shown{{"ERROR", "握手错误!"}}));
        QCOMPARE(usb.command("R/"), 0);
        QCOMPARE(usb.fetch(), std::string("08"));
    }
};

QTEST_GUILESS_MAIN(K7DriversTest)
#include "tst_k7drivers.moc"
