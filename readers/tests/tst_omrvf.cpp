// The vendor reading interface, loaded by file name as the reading window loads it.
#include "readers/OmrVfApi.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

// Opens the library with dlopen and binds each entry point by its exported name while the object
// is built. Members are initialised in declaration order, and handle is declared before the
// function pointers, so bind already sees the handle. Moving handle below them would bind against
// an indeterminate value. A failed dlopen leaves handle and every pointer null.
struct VendorLibrary {
    // RTLD_NOW resolves all undefined symbols at load, so a library with unresolved references
    // fails here rather than on a later call; RTLD_LOCAL keeps its symbols out of the global
    // namespace.
    explicit VendorLibrary(const char *path = OMRVFAPI_PATH) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    void *handle;
    template<typename F>
    F bind(const char *name) const
    {
        // Null when the library did not open or the name is not exported; everyEntryPointIsBound
        // checks that none of them are null.
        return reinterpret_cast<F>(handle ? dlsym(handle, name) : nullptr);
    }
    OmrVfInitializeFunction initialize = bind<OmrVfInitializeFunction>("OMR_Initialize");
    OmrVfVoidFunction clear = bind<OmrVfVoidFunction>("OMR_ClrFmtBuf");
    OmrVfPathFunction load = bind<OmrVfPathFunction>("OMR_LoadFmtFile");
    OmrVfIntFunction grey = bind<OmrVfIntFunction>("OMR_SetLocValue");
    OmrVfIntFunction skew = bind<OmrVfIntFunction>("OMR_SetShiftValue");
    OmrVfIntFunction start = bind<OmrVfIntFunction>("OMR_StartReadPaper");
    OmrVfVoidFunction result = bind<OmrVfVoidFunction>("OMR_GetReadResult");
    OmrVfBufferFunction line = bind<OmrVfBufferFunction>("OMR_GetResultString");
    OmrVfVoidFunction lastError = bind<OmrVfVoidFunction>("OMR_GetLastError");
    OmrVfErrorStringFunction errorText = bind<OmrVfErrorStringFunction>("OMR_GetErrorString");
    OmrVfVoidFunction exit = bind<OmrVfVoidFunction>("OMR_Exit");

    ~VendorLibrary()
    {
        if (handle)
            dlclose(handle);
    }

    // Polls like the reading window, a bounded number of times.
    int poll(int limit = 50) const
    {
        // There is no sleep between calls, so limit counts calls to OMR_GetReadResult, not time; 0
        // means every one of them returned 0.
        for (int i = 0; i < limit; ++i)
            if (const int r = result(); r != 0)
                return r;
        return 0;
    }
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    // A failing QVERIFY returns from this helper only, and the caller goes on. The QFile
    // destructor closes the file on return, so the bytes are written before the library opens it.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class OmrVfTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString sheets() const { return dir.filePath("sheets.txt"); }
    QString format() const { return dir.filePath("key.sht"); }

private slots:
    void init()
    {
        writeFile(format(), "format");
        // Names the file that plays the reader on COM1; COM2 is left unset, which the "port
        // without a file" row relies on.
        qputenv("OMR_VENDOR_COM1", sheets().toUtf8());
        qunsetenv("OMR_VENDOR_COM2");
    }

    void everyEntryPointIsBound()
    {
        VendorLibrary lib;
        QVERIFY(lib.handle);
        QVERIFY(lib.initialize && lib.clear && lib.load && lib.grey && lib.skew && lib.start && lib.result
                && lib.line && lib.lastError && lib.errorText && lib.exit);
    }

    void opening_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("sheetFile");
        QTest::addColumn<bool>("ready");
        QTest::newRow("named port, file there") << "COM1" << 57600 << true << true;
        QTest::newRow("rate 0") << "COM1" << 0 << true << false;
        QTest::newRow("file missing") << "COM1" << 57600 << false << false;
        QTest::newRow("port without a file") << "COM2" << 57600 << true << false;
        QTest::newRow("no such port") << "COM9" << 57600 << true << false;
    }
    void opening()
    {
        QFETCH(QString, port);
        QFETCH(int, rate);
        QFETCH(bool, sheetFile);
        QFETCH(bool, ready);
        // The folder persists between tests, so the sheet file is removed first; otherwise the
        // "file missing" row would find one left by an earlier test.
        QFile::remove(sheets());
        if (sheetFile)
            writeFile(sheets(), "9012345ABCD\n");
        VendorLibrary lib;
        // A positive return means the port opened; every other row expects 0 or less.
        QCOMPARE(lib.initialize(port.toUtf8().constData(), rate) > 0, ready);
        lib.exit();
    }

    void formatFiles()
    {
        writeFile(sheets(), "9012345ABCD\n");
        writeFile(dir.filePath("empty.sht"), {});
        VendorLibrary lib;
        QVERIFY(lib.initialize("COM1", 57600) > 0);
        lib.clear();
        // Loading returns 0 or more on success, and a negative value for a missing file, an empty
        // file or an empty path.
        QVERIFY(lib.load(format().toUtf8().constData()) >= 0);
        QVERIFY(lib.load(dir.filePath("missing.sht").toUtf8().constData()) < 0);
        QVERIFY(lib.load(dir.filePath("empty.sht").toUtf8().constData()) < 0);
        QVERIFY(lib.load("") < 0);
        // Without a loaded format no sheet can be read.
        lib.clear();
        // Once clear has dropped the loaded format, start refuses with a negative value even
        // though the port is open.
        QVERIFY(lib.start(0) < 0);
        lib.exit();
    }

    // Sheets, a failing sheet and the end of the hopper, as the window meets them.
    void readingSheets()
    {
        // A line of 5001 characters; the cut check below needs it to be longer than
        // OMR_RESULT_BUFFER.
        const QByteArray longLine = "9" + QByteArray(5000, 'A');
        // One good sheet, a "!07" line read as a failing sheet with error 7, a sheet holding both
        // quote characters, and the long line; after that the file is used up.
        writeFile(sheets(), "9012345ABCD\n!07\n9012346'\"X\n" + longLine + "\n");
        VendorLibrary lib;
        QVERIFY(lib.initialize("COM1", 57600) > 0);
        lib.clear();
        QVERIFY(lib.load(format().toUtf8().constData()) >= 0);
        // Grey level and skew are accepted on any positive return; the values have no further
        // check here.
        QVERIFY(lib.grey(5) > 0);
        QVERIFY(lib.skew(5) > 0);
        char line[OMR_RESULT_BUFFER];
        char text[OMR_ERROR_BUFFER];

        QVERIFY(lib.start(0) > 0);
        QCOMPARE(lib.result(), 0); // a sheet takes a few polls
        QCOMPARE(lib.poll(), 1);
        lib.line(line);
        QCOMPARE(QByteArray(line), QByteArray("9012345ABCD"));

        QVERIFY(lib.start(0) > 0);
        // A failed sheet gives neither 0 nor 1; the code then comes from lastError and its text
        // from errorText.
        const int failed = lib.poll();
        QVERIFY(failed != 0 && failed != 1);
        QCOMPARE(lib.lastError(), 7);
        lib.errorText(lib.lastError(), text);
        QCOMPARE(QString::fromUtf8(text), QString("卡纸或同步信号错"));

        QVERIFY(lib.start(0) > 0);
        QCOMPARE(lib.poll(), 1);
        lib.line(line);
        // Apostrophe and double quote come through unchanged.
        QCOMPARE(QByteArray(line), QByteArray("9012346'\"X"));

        // A line longer than the buffer is cut, and still ends within it.
        QVERIFY(lib.start(0) > 0);
        QCOMPARE(lib.poll(), 1);
        // line returns the number of characters copied: the buffer holds OMR_RESULT_BUFFER - 1 of
        // them plus the terminating NUL.
        QCOMPARE(lib.line(line), OMR_RESULT_BUFFER - 1);
        QCOMPARE(QByteArray(line), longLine.left(OMR_RESULT_BUFFER - 1));

        // An empty hopper keeps the reader waiting, with no failure to show.
        QVERIFY(lib.start(0) > 0);
        QCOMPARE(lib.poll(), 0);

        // Once closed, nothing reads until it is opened again.
        lib.exit();
        // After exit, both result and start report a negative value instead of reading.
        QVERIFY(lib.result() < 0);
        QVERIFY(lib.start(0) < 0);
    }

    // A copy of the library finds its settings in readers.ini beside it. The
    // file is read within the size of a settings file: a link there to an
    // endless device, a file far too large or a pipe read as no settings, at once.
    void settingsBesideTheLibrary_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("ready");
        // SHEETS is replaced with the real sheet file path before the ini is written.
        QTest::newRow("settings") << "[Vendor]\nCOM1=SHEETS\n" << true;
        QTest::newRow("link to an endless device") << "zero" << false;
        QTest::newRow("far too large") << "huge" << false;
        QTest::newRow("pipe without a writer") << "pipe" << false;
    }
    void settingsBesideTheLibrary()
    {
        QFETCH(QString, ini);
        QFETCH(bool, ready);
        writeFile(sheets(), "9012345ABCD\n");
        // folder is declared before lib, so lib is destroyed first, and dlclose runs before the
        // copied library and its ini are deleted.
        QTemporaryDir folder;
        const QString copy = folder.filePath("libOMRVFAPI.so");
        // The copy loads from a fresh folder, so the only readers.ini beside it is the one this
        // test writes.
        QVERIFY(QFile::copy(OMRVFAPI_PATH, copy));
        const QString path = folder.filePath("readers.ini");
        if (ini == "zero") {
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (ini == "huge") {
            QFile huge(path);
            QVERIFY(huge.open(QIODevice::WriteOnly));
            huge.write(QByteArray("[Vendor]\nCOM1=") + sheets().toUtf8() + "\n");
            // 300 << 20 is 314572800 bytes; the file opens with valid settings, so only its size
            // keeps it from being used.
            QVERIFY(huge.resize(300 << 20));
        } else if (ini == "pipe") {
            // A FIFO with no writer; a blocking open for reading would wait forever, so this row
            // checks that initialize returns at all.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            writeFile(path, ini.replace("SHEETS", sheets()).toUtf8());
        }
        // With the variable unset, COM1 can only come from readers.ini.
        qunsetenv("OMR_VENDOR_COM1");
        VendorLibrary lib(QFile::encodeName(copy).constData());
        QVERIFY(lib.handle);
        QCOMPARE(lib.initialize("COM1", 57600) > 0, ready);
        lib.exit();
    }

    void silentReaderKeepsReading()
    {
        // The "!silent" line comes first, so the reader never answers, and poll(500) checks that
        // 500 calls still give 0 and raise no failure.
        writeFile(sheets(), "!silent\n9012345ABCD\n");
        VendorLibrary lib;
        QVERIFY(lib.initialize("COM1", 57600) > 0);
        QVERIFY(lib.load(format().toUtf8().constData()) >= 0);
        QVERIFY(lib.start(0) > 0);
        QCOMPARE(lib.poll(500), 0);
        // Opening it again starts from the top of the file.
        lib.exit();
        QVERIFY(lib.initialize("COM1", 57600) > 0);
        QVERIFY(lib.load(format().toUtf8().constData()) >= 0);
        QVERIFY(lib.start(0) > 0);
        // The "!silent" line is met again, so the sheet behind it is never reached.
        QCOMPARE(lib.poll(), 0);
        lib.exit();
    }
};

QTEST_GUILESS_MAIN(OmrVfTest)
#include "tst_omrvf.moc"
