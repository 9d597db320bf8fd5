// The vendor interface library bound the way the type-6 reading window binds it.
#include "reading/VendorLibrary.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using reading::VendorLibrary;

namespace {

const QString builtFolder = QFileInfo(QStringLiteral(OMRVFAPI_PATH)).absolutePath();

// QVERIFY inside a void helper returns from the helper only; the failure is still recorded and the
// calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Calls readResult up to 100 times and returns the first nonzero code, so 0 means every poll
// reported no sheet yet.
int poll(VendorLibrary &lib)
{
    for (int i = 0; i < 100; ++i)
        if (const int r = lib.readResult(); r != 0)
            return r;
    return 0;
}

} // namespace

class VendorLibraryTest : public QObject {
    Q_OBJECT
private slots:
    void readsThroughTheBuiltLibrary()
    {
        QTemporaryDir dir;
        const QString sheets = dir.filePath("sheets.txt");
        // The simulated reader takes its sheets from the file named by OMR_VENDOR_COM1: the first
        // line comes back as a read sheet, and the line starting with '!' as a failed read.
        writeFile(sheets, "9012345ABCD\n!03\n");
        qputenv("OMR_VENDOR_COM1", QFile::encodeName(sheets));
        // Format paths with blanks and Chinese characters reach the library intact.
        const QString format = dir.filePath("格式 文件.sht");
        writeFile(format, "format");

        VendorLibrary lib(builtFolder);
        QVERIFY2(lib.isBound(), qPrintable(lib.problem()));
        // A positive result from initialize means the port opened.
        QVERIFY(lib.initialize("COM1", 57600) > 0);
        lib.clearFormats();
        QVERIFY(lib.loadFormat(format) >= 0);
        // A format path that does not exist gives a negative result, while an existing one gives
        // zero or more.
        QVERIFY(lib.loadFormat(dir.filePath("没有 这个.sht")) < 0);
        lib.setGrey(5);
        lib.setSkew(5);
        lib.startReading();
        QCOMPARE(poll(lib), 1);
        QCOMPARE(lib.resultLine(), QByteArray("9012345ABCD"));
        lib.startReading();
        // A failed sheet gives any code other than 0 and 1, and errorText turns lastError into the
        // operator's message.
        const int failed = poll(lib);
        QVERIFY(failed != 0 && failed != 1);
        QCOMPARE(lib.errorText(lib.lastError()), QString("双张"));
        lib.exit();
    }

    void missingLibraryOrEntryIsReported_data()
    {
        QTest::addColumn<QString>("plant");
        QTest::addColumn<QString>("problem");
        // An empty plant leaves the folder without the library; the second row copies a library
        // lacking the entries under the expected file name, so binding fails on the first entry it
        // looks for and the problem names it.
        QTest::newRow("no library") << QString() << "无法装入读卡接口库 libOMRVFAPI.so";
        QTest::newRow("library without the entries") << QString(NOT_A_DRIVER_PATH) << "OMR_Initialize";
    }
    void missingLibraryOrEntryIsReported()
    {
        QFETCH(QString, plant);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        if (!plant.isEmpty())
            QVERIFY(QFile::copy(plant, dir.filePath(VendorLibrary::fileName())));
        VendorLibrary lib(dir.path());
        QVERIFY(!lib.isBound());
        QVERIFY2(lib.problem().contains(problem), qPrintable(lib.problem()));
        // Nothing is called through an unbound interface; every call reports failure.
        QVERIFY(lib.initialize("COM1", 57600) <= 0);
        QVERIFY(lib.loadFormat("a.sht") < 0);
        lib.startReading();
        const int r = lib.readResult();
        // An unbound interface answers readResult with neither 0 (no sheet yet) nor 1 (sheet
        // read), so a polling caller sees a failure at once.
        QVERIFY(r != 0 && r != 1);
        QCOMPARE(lib.resultLine(), QByteArray());
        lib.exit();
    }
};

QTEST_GUILESS_MAIN(VendorLibraryTest)
#include "tst_vendorlibrary.moc"
