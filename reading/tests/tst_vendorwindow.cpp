// The reading window of the vendor's interface, offscreen on both engines,
// reading through the simulated libOMRVFAPI.so (and a scripted interface where
// the order of calls matters).
#include "ReaderFixture.h"
#include "WindowHelpers.h"
#include "reading/ScriptedVendor.h"
#include "reading/windows/ReadWindow.h"
#include "frame/Database.h"
#include "frame/IniFile.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/Grid.h"
#include "tests/support/TempDatabase.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace reading;
using namespace readingtest;
using frame::MessageBox;
using frame::exec;
using testsupport::TempDatabase;

namespace {

// Passed by pointer to every window these tests open, so it has to outlive them all.
bool sortAscending = false;

// Unlike the helper in the library test, an open failure is ignored here.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
}

// Prepares the application folder of a temporary database: drivers, optionally a link to the
// simulated library, one class, one course, two format files, and the sheet file for COM1.
class VendorSchool {
public:
    explicit VendorSchool(const TempDatabase &t, bool withLibrary = true) : folder(t.appDir())
    {
        installDrivers(folder.path());
        // Without the library the folder is left for tests that inject a scripted interface or
        // plant another library.
        if (withLibrary)
            QFile::link(QString::fromUtf8(OMRVFAPI_PATH), folder.filePath("libOMRVFAPI.so"));
        exec(t.db(), "INSERT INTO ac_class (grade_code, class_code, class_name) VALUES ('0101', '010101', '一班')");
        exec(t.db(), "INSERT INTO ac_course_list (course_name, grade_code, term, group_name) VALUES ('数学', '0101', '上半学期', '')");
        writeFile(folder.filePath("a.sht"), "format a\n");
        writeFile(folder.filePath("b.sht"), "format b\n");
        qputenv("OMR_VENDOR_COM1", folder.filePath("sheets.txt").toUtf8());
        // COM2 has no sheet file, so testing that port reports failure.
        qunsetenv("OMR_VENDOR_COM2");
    }
    // The sheets the operator puts into the reader.
    void load(const QByteArray &sheets) { writeFile(folder.filePath("sheets.txt"), sheets); }
    // The temporary database's application folder, where format files and the window's ini files
    // are written.
    QDir folder;
};

std::unique_ptr<Tfrm_read_forqs> openWindow(std::unique_ptr<VendorInterface> vendor = nullptr)
{
    auto w = std::make_unique<Tfrm_read_forqs>(&sortAscending, nullptr, std::move(vendor));
    w->show();
    // Waits up to 10 s for driverSettled so tests start from a settled driver; whether the wait
    // timed out is not checked.
    QTest::qWaitFor([&] { return w->driverSettled(); }, 10000);
    return w;
}

// Starts a run and waits until `until` holds, then presses the page's stop button and waits for the end.
void runUntil(Tfrm_read *w, const QString &button, const QString &stop, const std::function<bool()> &until)
{
    // The spy is made before the click, so a run that ends at once is still caught.
    QSignalSpy ended(w, &Tfrm_read::runEnded);
    click(w, button);
    // A click refused with a message starts no run, and there is nothing to wait for.
    if (!w->isRunning())
        return;
    QVERIFY(QTest::qWaitFor([&] { return !ended.isEmpty() || until(); }, 10000));
    if (ended.isEmpty()) {
        click(w, stop);
        // Accepting an already recorded signal covers an end that arrived between the check above
        // and the click on the stop button.
        QVERIFY(ended.wait(5000) || !ended.isEmpty());
    }
}

int count(const TempDatabase &t, const QString &sql) { return frame::scalar(t.db(), sql).toInt(); }

} // namespace

class VendorWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, so MessageBox::last and shown only reflect the current test.
    void init() { MessageBox::clear(); }

    void pagesAndSettings()
    {
        TempDatabase t("sqlite");
        VendorSchool school(t);
        school.load("A000000000AB\n");
        auto w = openWindow();
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::last().text));
        QCOMPARE(w->objectName(), QString("Tfrm_read_forqs"));
        QCOMPARE(w->pages()->count(), 8);
        QCOMPARE(w->pages()->tabText(1), QString("阅客观卡"));
        QCOMPARE(w->pages()->tabText(6), QString("设置"));
        QCOMPARE(w->pages()->tabText(7), QString("文理综处理"));
        QVERIFY(child<QPushButton>(w.get(), "btn_save2")->isHidden());
        for (const char *b : {"btn_stop1", "btn_stop2", "btn_stop3"})
            QCOMPARE(child<QPushButton>(w.get(), b)->text(), QString("停止读卡"));
        // With no saved settings, the format file defaults to 40T.sht in the application folder.
        QCOMPARE(child<QLineEdit>(w.get(), "edit_formatfile")->text(), school.folder.filePath("40T.sht"));
        QCOMPARE(child<QComboBox>(w.get(), "combo_port")->currentText(), QString("COM1"));
        QCOMPARE(child<QComboBox>(w.get(), "combo_grey")->currentText(), QString("4"));

        click(w.get(), "btn_testport");
        QCOMPARE(MessageBox::last().text, QString("测试成功"));
        child<QComboBox>(w.get(), "combo_port")->setCurrentText("COM2");
        click(w.get(), "btn_testport");
        QCOMPARE(MessageBox::last().text, QString("测试失败"));
        child<QComboBox>(w.get(), "combo_skew")->setCurrentText("2");
        // Saving writes the port to Para1 and the skew to Para4 of forqs_para.ini in the
        // application folder.
        click(w.get(), "btn_setok");
        const frame::IniFile ini(school.folder.filePath("forqs_para.ini"));
        QCOMPARE(ini.readString("Para", "Para1"), QString("COM2"));
        QCOMPARE(ini.readString("Para", "Para4"), QString("2"));
        type(w.get(), "edit_formatfile", "a.sht");
        // Closing stores the typed format file name in read_file_forqs.ini.
        QVERIFY(w->close());
        QCOMPARE(frame::IniFile(school.folder.filePath("read_file_forqs.ini")).readString("FileName", "FileName1"),
                 QString("a.sht"));
    }

    void formatFilesInOrder_data()
    {
        QTest::addColumn<QString>("files");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("loaded");
        // files is the comma-separated text typed into the field, missing the names the scripted
        // interface refuses, message the expected complaint and loaded the loadFormat calls in
        // order: a missing second file is still tried, an empty name stops loading after a.sht,
        // and blank text is refused before any load.
        QTest::newRow("two files") << "a.sht,b.sht" << QStringList{} << "" << QStringList{"a.sht", "b.sht"};
        QTest::newRow("second missing") << "a.sht,b.sht" << QStringList{"b.sht"}
                                        << "指定的格式文件不存在或其文件格式不正确!" << QStringList{"a.sht", "b.sht"};
        QTest::newRow("empty name") << "a.sht,,b.sht" << QStringList{} << "请指定读卡所使用的格式文件!"
                                    << QStringList{"a.sht"};
        QTest::newRow("no file") << "  " << QStringList{} << "请输入格式文件名！" << QStringList{};
    }
    void formatFilesInOrder()
    {
        QFETCH(QString, files);
        QFETCH(QStringList, missing);
        QFETCH(QString, message);
        QFETCH(QStringList, loaded);
        TempDatabase t("sqlite");
        VendorSchool school(t, false);
        auto scripted = std::make_unique<ScriptedVendor>();
        // The raw pointer keeps the recorded calls readable after ownership moves into the window.
        ScriptedVendor *vendor = scripted.get();
        vendor->missingFormats = missing;
        vendor->sheets = {{"A000000000AB", 0, {}}};
        auto w = openWindow(std::move(scripted));
        type(w.get(), "edit_formatfile", files);
        QSignalSpy ended(w.get(), &Tfrm_read::runEnded);
        click(w.get(), "btn_readkey");
        // Without a complaint the single scripted sheet is stored as a key and the run ends with
        // exit.
        if (message.isEmpty()) {
            QVERIFY(ended.wait(5000));
            QCOMPARE(count(t, "SELECT count(*) FROM ac_answer_stand"), 1);
            QCOMPARE(vendor->calls.last(), QString("exit"));
        } else {
            QCOMPARE(MessageBox::last().text, message);
            QVERIFY(!w->isRunning());
        }
        QStringList loads;
        for (const QString &c : vendor->calls)
            if (c.startsWith("loadFormat "))
                loads << c.mid(11);
        QCOMPARE(loads, loaded);
    }

    void objectiveRuns_data() { testsupport::addEngineRows(); }
    void objectiveRuns()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        VendorSchool school(t);
        // The third sheet repeats the first exam code, and the second ends in byte 0x10, which is
        // stored as X: "A200700002A\x10" becomes "A200700002AX".
        school.load("A200700001AB\nA200700002A\x10\nA200700001AB\n");
        auto w = openWindow();
        type(w.get(), "edit_formatfile2", school.folder.filePath("a.sht"));
        type(w.get(), "edit_formatfile3", school.folder.filePath("b.sht"));
        type(w.get(), "edit_ys", "2007");
        w->pages()->setCurrentIndex(1);

        // A refused code stops the run.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        runUntil(w.get(), "btn_read2", "btn_stop2", [] { return false; });
        QCOMPARE(MessageBox::last().text, QString("200700001考号或学号与第1张重复错误！"));
        // The duplicate stops the run, so only the two sheets before it are stored.
        QCOMPARE(count(t, "SELECT count(*) FROM ac_stud_answer1"), 2);
        QCOMPARE(frame::scalar(t.db(), "SELECT answer_result FROM ac_stud_answer1 WHERE num_code = 2").toString(),
                 QString("A200700002AX"));

        // "追加读卡" goes on with the next sheets; a failed sheet is reported and reading goes on.
        school.load("A200700003AB\n!07\nA200700004AB\n");
        MessageBox::clear();
        // The run is stopped once four answers are stored; the "!07" sheet between them raises
        // exactly one message and does not end the run.
        runUntil(w.get(), "btn_append2", "btn_stop2", [&] { return count(t, "SELECT count(*) FROM ac_stud_answer1") == 4; });
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().text, QString("本张卡阅读失败，错误信息如下:卡纸或同步信号错"));
        QCOMPARE(child<QLineEdit>(w.get(), "Edit9")->text(), QString("4"));
        QCOMPARE(child<frame::Grid>(w.get(), "grid2")->gridModel()->rowCount(), 4);
        QVERIFY(!w->isRunning());

        // "停止读卡" ends a silent run; the subjective page checks the prefix too.
        school.load("!silent\n");
        // A "!silent" line never yields a result, so the run goes on until the stop button is
        // pressed, here right away.
        runUntil(w.get(), "btn_append3", "btn_stop3", [] { return true; });
        QVERIFY(!w->isRunning());
        school.load("A200612345 10\n");
        MessageBox::clear();
        // 2006 does not match the prefix 2007 typed into edit_ys, so the sheet is refused and
        // nothing reaches ac_stud_answer2.
        runUntil(w.get(), "btn_append3", "btn_stop3", [] { return false; });
        QCOMPARE(MessageBox::last().text, QString("200612345考号或学号前4位涂写错误！"));
        QCOMPARE(count(t, "SELECT count(*) FROM ac_stud_answer2"), 0);
    }

    // Unlike the first reading window, this one stores the keys and sheets of
    // "英语" as read: its readers give "F" and "G" no other meaning.
    void englishKeepsFAndG_data() { testsupport::addEngineRows(); }
    void englishKeepsFAndG()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        VendorSchool school(t);
        exec(t.db(), "INSERT INTO ac_course_list (course_name, grade_code, term, group_name) VALUES ('英语', '0101', '上半学期', '')");
        auto w = openWindow();
        child<QComboBox>(w.get(), "combo_course")->setCurrentText("英语");
        type(w.get(), "edit_formatfile", school.folder.filePath("a.sht"));
        type(w.get(), "edit_formatfile2", school.folder.filePath("a.sht"));
        school.load("A000000000FGA\n");
        QSignalSpy ended(w.get(), &Tfrm_read::runEnded);
        click(w.get(), "btn_readkey");
        QVERIFY(ended.wait(5000));
        // The English key keeps F and G exactly as read.
        QCOMPARE(frame::column(t.db(), "SELECT true_result FROM ac_answer_stand WHERE course_name = '英语'"),
                 QStringList{"A000000000FGA"});

        school.load("A000000001GFB\n");
        w->pages()->setCurrentIndex(1);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        runUntil(w.get(), "btn_read2", "btn_stop2",
                 [&] { return count(t, "SELECT count(*) FROM ac_stud_answer1") == 1; });
        QCOMPARE(frame::column(t.db(), "SELECT answer_result FROM ac_stud_answer1 WHERE course_name = '英语'"),
                 QStringList{"A000000001GFB"});
    }

    void closingStopsTheRun()
    {
        TempDatabase t("sqlite");
        VendorSchool school(t);
        school.load("!silent\n");
        // The QPointer notices deletion, and WA_DeleteOnClose makes closing delete the window, so
        // the test checks that a close during a run is accepted and ends in deletion.
        QPointer<Tfrm_read_forqs> w = openWindow().release();
        w->setAttribute(Qt::WA_DeleteOnClose);
        type(w, "edit_formatfile3", school.folder.filePath("a.sht"));
        click(w, "btn_append3");
        QVERIFY(w->isRunning());
        QVERIFY(w->close());
        // Deletion is deferred, so the check retries until the pointer is cleared.
        QTRY_VERIFY(w.isNull());
    }

    void libraryWithoutTheEntryPoints()
    {
        TempDatabase t("sqlite");
        VendorSchool school(t, false);
        // A library without the entry points, planted under the name the window binds.
        QVERIFY(QFile::link(QString::fromUtf8(NOT_A_DRIVER_PATH), school.folder.filePath("libOMRVFAPI.so")));
        auto w = openWindow();
        // The binding problem is reported once when the window opens.
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY(MessageBox::last().text.contains("libOMRVFAPI.so"));
        MessageBox::clear();
        type(w.get(), "edit_formatfile", "a.sht");
        click(w.get(), "btn_readkey");
        // Reading keys reports the same problem again instead of starting a run.
        QVERIFY(MessageBox::last().text.contains("libOMRVFAPI.so"));
        QVERIFY(!w->isRunning());
    }
};

QTEST_MAIN(VendorWindowTest)
#include "tst_vendorwindow.moc"
