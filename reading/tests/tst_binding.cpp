// The drivers bound the way a reading window binds them, against the simulated
// reader: the model table, the start-up order with the driver's messages, and
// runs on the session's worker thread.
#include "ReaderFixture.h"
#include "reading/DriverBinding.h"
#include "reading/ReaderSession.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace reading;
using readingtest::SimulatedK7;
using Status = DriverBinding::Status;

class BindingTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_folder;

private slots:
    // Links the three built drivers into one temporary folder shared by every test in this class,
    // so each bind loads its library from there.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        readingtest::installDrivers(m_folder.path());
    }

    void bindsByModel_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("file");
        // Only the K7 serial, K7 USB and generic libraries are installed, so models 0, 1, 2 and 5
        // find no library and fail to load.
        QTest::newRow("0 not delivered") << 0 << int(Status::LoadFailed) << "";
        QTest::newRow("1 not delivered") << 1 << int(Status::LoadFailed) << "";
        QTest::newRow("2 not delivered") << 2 << int(Status::LoadFailed) << "";
        QTest::newRow("3 serial K7") << 3 << int(Status::Bound) << "libScanComK7.so";
        // Model 4 fails because OMR_USB_VENDOR is set to a vendor id with no device behind it.
        QTest::newRow("4 USB K7 without a device") << 4 << int(Status::LoadFailed) << "";
        QTest::newRow("5 not delivered") << 5 << int(Status::LoadFailed) << "";
        QTest::newRow("6 generic") << 6 << int(Status::Bound) << "libScanCom.so";
        QTest::newRow("9 generic") << 9 << int(Status::Bound) << "libScanCom.so";
        // Types 9 and -1 select the same generic library as model 6.
        QTest::newRow("-1 generic") << -1 << int(Status::Bound) << "libScanCom.so";
    }
    void bindsByModel()
    {
        QFETCH(int, type);
        QFETCH(QString, file);
        SimulatedK7 reader;
        qputenv("OMR_USB_VENDOR", "ffff"); // no such device on the test machine
        QStringList messages;
        DriverBinding b;
        // The callback receives text and category; this test checks only the status and the loaded
        // file.
        const Status s = b.bind(type, m_folder.path(), [&](const QString &t, const QString &c) { messages << c + ":" + t; });
        QTEST(int(s), "status");
        // The library beside the program is the one loaded.
        QCOMPARE(QFileInfo(b.loadedFile()).fileName(), file);
        // When a library is expected, it must come from the test folder and not from some other
        // search path.
        if (!file.isEmpty())
            QCOMPARE(QFileInfo(b.loadedFile()).path(), m_folder.path());
        if (s == Status::LoadFailed)
            QCOMPARE(DriverBinding::statusMessage(s), QString("调用驱动文件错误或者未联机！"));
        // After release nothing is bound and `send` reports failure.
        b.release();
        QVERIFY(!b.isBound());
        QVERIFY(!b.send("R/"));
        qunsetenv("OMR_USB_VENDOR");
    }

    void failedHandshakeIsShownThenTheLoadFails()
    {
        SimulatedK7 reader;
        // The simulated reader answers the K7 handshake with a different device id.
        reader.setDeviceId("K5");
        QStringList messages;
        DriverBinding b;
        QCOMPARE(b.bind(3, m_folder.path(), [&](const QString &t, const QString &c) { messages << c + ":" + t; }),
                 Status::LoadFailed);
        // The driver's handshake error reaches the callback with category ERROR before `bind`
        // returns LoadFailed, and no library is kept loaded.
        QCOMPARE(messages, QStringList{"ERROR:握手错误!"});
        QVERIFY(b.loadedFile().isEmpty());
    }

    void missingEntryFreesTheLibrary()
    {
        // A library without OmrS/OmrG under a driver's name: the suite's own test library will do.
        QTemporaryDir dir;
        // The suite's own library has neither OmrS nor OmrG, so binding model 3 finds the file but
        // not its entry points.
        QVERIFY(QFile::link(QString::fromUtf8(NOT_A_DRIVER_PATH), dir.filePath("libScanComK7.so")));
        DriverBinding b;
        QCOMPARE(b.bind(3, dir.path()), Status::EntryMissing);
        QCOMPARE(DriverBinding::statusMessage(Status::EntryMissing), QString("读取驱动程序失败，请检查原因！"));
        QVERIFY(b.loadedFile().isEmpty());
    }

    void scriptedUsbDevice()
    {
        // One sheet: A, a nine-digit code and twenty B marks.
        readingtest::ScriptedUsbReader usb("A123456789" + QString(20, 'B') + "\n");
        DriverBinding b;
        // `ScriptedUsbReader` has already loaded libScanUsbK7.so and handed it the scripted
        // device, so this bind works against that same instance.
        QCOMPARE(b.bind(4, m_folder.path()), Status::Bound);
        QVERIFY(b.send("R/"));
        QCOMPARE(b.fetch(), QByteArray("OK"));
    }

    void sessionRunsOnItsOwnThread()
    {
        SimulatedK7 reader;
        // Two sheets, then a script entry after which the run is expected to end with the text of
        // reader error 07.
        reader.load("A123456789ABC\nA223456789ABD\n!07\n");
        ReaderSession session;
        QSignalSpy bound(&session, &ReaderSession::bindFinished);
        // `bind` returns at once, and its result arrives later through `bindFinished`.
        session.bind(3, m_folder.path());
        QVERIFY(bound.wait(10000));
        QVERIFY(session.isBound());

        QStringList lines;
        Qt::HANDLE takenOn = nullptr;
        QSignalSpy finished(&session, &ReaderSession::runFinished);
        // The run goes to the worker, and a second `start` while it is busy must be refused.
        QVERIFY(session.start("/tmp/格式 文件.txt", false, [&](const QString &line) {
            lines << line;
            takenOn = QThread::currentThreadId();
            return SheetVerdict::stored();
        }));
        QVERIFY(!session.start("x", false, [](const QString &) { return SheetVerdict::stored(); }));
        QVERIFY(finished.wait(20000));
        const RunResult r = finished.at(0).at(0).value<RunResult>();
        QCOMPARE(r.end, RunResult::ReaderError);
        QCOMPARE(r.message, QString("卡纸或同步信号错！"));
        QCOMPARE(lines.size(), 2);
        // Only the first 13 characters are compared.
        QCOMPARE(lines.at(0).left(13), QString("A123456789ABC"));
        // `take` runs on the test's own thread, not on the worker that does the reading.
        QCOMPARE(takenOn, QThread::currentThreadId());
        QVERIFY(!session.isBusy());
    }

    void driverMessagesReachTheSessionsThread()
    {
        SimulatedK7 reader;
        reader.setDeviceId("K5");
        ReaderSession session;
        QStringList shown;
        connect(&session, &ReaderSession::driverMessage, this, [&](const QString &t, const QString &c) {
            // Driver messages raised during a bind on the worker are delivered on the thread of
            // the test object.
            QCOMPARE(QThread::currentThread(), thread());
            shown << c + ":" + t;
        });
        QSignalSpy bound(&session, &ReaderSession::bindFinished);
        session.bind(3, m_folder.path());
        QVERIFY(bound.wait(10000));
        // `bindFinished` carries the status as an int.
        QCOMPARE(bound.at(0).at(0).toInt(), int(Status::LoadFailed));
        QCOMPARE(shown, QStringList{"ERROR:握手错误!"});
    }

    void destroyingASessionStopsItsRun()
    {
        SimulatedK7 reader;
        QString sheets;
        // Fifty sheets with codes 100000000 to 100000049; for i = 0 the line is A100000000ABC.
        for (int i = 0; i < 50; ++i)
            sheets += QString("A%1ABC\n").arg(100000000 + i);
        reader.load(sheets);
        int taken = 0;
        {
            ReaderSession session;
            QSignalSpy bound(&session, &ReaderSession::bindFinished);
            session.bind(3, m_folder.path());
            QVERIFY(bound.wait(10000));
            // The loop ends with the first sheet taken, before the next one can
            // be handed over, however fast the worker reads.
            QEventLoop firstSheet;
            QTimer::singleShot(10000, &firstSheet, &QEventLoop::quit);
            session.start("f", false, [&](const QString &) {
                if (++taken == 1)
                    firstSheet.quit();
                return SheetVerdict::stored();
            });
            // Waits until the first sheet is taken, or ten seconds at most.
            firstSheet.exec();
            QVERIFY(taken >= 1);
        }
        // The session was destroyed while sheets remained; fewer than 50 taken shows that
        // destroying it ended its run.
        QVERIFY(taken < 50);
    }
};

QTEST_GUILESS_MAIN(BindingTest)
#include "tst_binding.moc"
