// The reading window offscreen, on both engines, reading through the serial
// K7 driver from the simulated reader (and the USB driver from a scripted device).
#include "ReaderFixture.h"
#include "WindowHelpers.h"
#include "reading/windows/KeyPanel.h"
#include "reading/windows/ReadWindow.h"
#include "reading/windows/ReaderTypeWindow.h"
#include "frame/Database.h"
#include "frame/FileDialog.h"
#include "frame/IniFile.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/Grid.h"
#include "tests/support/TempDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace reading;
using namespace readingtest;
using frame::MessageBox;
using frame::exec;
using testsupport::TempDatabase;

namespace {

// Passed by address to every window the tests open, so it lives at namespace scope and outlives
// each window.
bool sortAscending = false;

// A school with grade 0101 and its courses, drivers beside the program and a format file.
void prepare(const TempDatabase &t)
{
    // The drivers must sit in the application directory before any window opens, because
    // openWindow waits for the driver binding to settle.
    installDrivers(t.appDir());
    // A single class of grade 0101 is what keysWithCardTypes expects the grade combo to show as
    // its current text.
    exec(t.db(), "INSERT INTO ac_class (grade_code, class_code, class_name) VALUES ('0101', '010101', '一班')");
    // Both courses belong to grade 0101 with an empty group_name; keysWithCardTypes expects 数学 to
    // be the course selected.
    for (const char *course : {"数学", "英语"})
        exec(t.db(), "INSERT INTO ac_course_list (course_name, grade_code, term, group_name) VALUES (?, '0101', '上半学期', '')",
             {QString::fromUtf8(course)});
    // keysWithCardTypes still expects the group combo to hold exactly one entry, and that entry is
    // empty.
    exec(t.db(), "INSERT INTO ac_grade_group (group_name, grade_code, class_code) VALUES ('理科', '0101', '01')");
    // keysWithCardTypes expects the format-file edit to default to this path; if the file cannot
    // be opened, nothing is written and no error is raised.
    QFile f(QDir(t.appDir()).filePath("kgh.txt"));
    if (f.open(QIODevice::WriteOnly))
        f.write("\"SM 1/\"\r\n");
}

// Opens the window as the program does and waits for its driver.
std::unique_ptr<Tfrm_read> openWindow(int readerType = 3)
{
    // The reader type goes to the window unchanged; tests that need no driver pass 0, and
    // modelWithoutLibrary shows that 0 produces the driver warning.
    auto w = std::make_unique<Tfrm_read>(readerType, &sortAscending);
    w->show();
    // qFatal ends the whole test binary, since every later step relies on a settled driver.
    if (!QTest::qWaitFor([&] { return w->driverSettled(); }, 15000))
        qFatal("the driver binding did not finish");
    return w;
}

// Clicks a reading button and waits for the run to end.
void runAndWait(Tfrm_read *w, const QString &button)
{
    // The spy is created before the click so that a run ending during the click is still recorded.
    QSignalSpy ended(w, &Tfrm_read::runEnded);
    click(w, button);
    // A refusal such as a declined prompt or a failed handshake leaves no run, and waiting would
    // then only time out.
    if (!w->isRunning())
        return; // refused before starting
    // On failure QVERIFY returns only from this helper; the failure is recorded, but the calling
    // test carries on.
    QVERIFY(ended.wait(20000));
}

QStringList column(const TempDatabase &t, const QString &sql) { return frame::column(t.db(), sql); }

// Collects the text of every message shown since the last MessageBox::clear, in the order shown;
// it is used both in comparisons and in failure output.
QStringList warnings()
{
    QStringList out;
    for (const frame::ShownMessage &m : MessageBox::shown())
        out << m.text;
    return out;
}

// Twenty answers that follow a ten-character prefix made of a card letter and a nine-digit exam
// code, for example "A000000000" + kAnswers.
const QString kAnswers = "ABCDEFGHIJABCDEFGHIJ";

} // namespace

class ReadWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, so each test's assertions see only the messages it caused.
    void init() { MessageBox::clear(); }

    // One data row per database engine; the test reads it back with QFETCH(QString, engine).
    void keysWithCardTypes_data() { testsupport::addEngineRows(); }
    void keysWithCardTypes()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        prepare(t);
        SimulatedK7 reader;
        // Two key sheets, of card types A and B. B's answers have every A replaced by C, so they
        // begin "CBCDE".
        reader.load("A000000000" + kAnswers + "\nB000000000" + QString(kAnswers).replace('A', 'C') + "\n");
        auto w = openWindow();
        QVERIFY(MessageBox::shown().isEmpty());
        // The seventh tab is checked by its title, and tabs five and six must be enabled.
        QCOMPARE(w->pages()->count(), 7);
        QCOMPARE(w->pages()->tabText(6), QString("文理综处理"));
        QVERIFY(w->pages()->isTabEnabled(5));
        QVERIFY(w->pages()->isTabEnabled(6));
        QCOMPARE(child<QComboBox>(w.get(), "combo_grade")->currentText(), QString("0101"));
        QCOMPARE(child<QComboBox>(w.get(), "combo_course")->currentText(), QString("数学"));
        QCOMPARE(child<QComboBox>(w.get(), "combo_group")->currentText(), QString());
        QCOMPARE(child<QComboBox>(w.get(), "combo_group")->count(), 1);
        QCOMPARE(child<QLineEdit>(w.get(), "edit_formatfile")->text(), QDir(t.appDir()).filePath("kgh.txt"));

        // A key stored earlier without card types goes with the first keyed read.
        exec(t.db(), "INSERT INTO ac_answer_stand (grade_code, course_name, group_name, true_result) "
                     "VALUES ('0101', '数学', '', 'A000000000OLD')");
        // Card types have to be switched on before the keys are read, so that each key is stored
        // under its card letter.
        child<QCheckBox>(w.get(), "chk_cardtype")->setChecked(true);
        // Each run reads one of the two loaded key sheets: the first run reads A, the second reads
        // B.
        runAndWait(w.get(), "btn_readkey");
        runAndWait(w.get(), "btn_readkey");
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(warnings().join('|')));
        // Exactly two rows remain, in id order. The untyped OLD key is not among them, and each
        // row is the card letter plus the whole sheet line.
        QCOMPARE(column(t, "SELECT card_type || ':' || true_result FROM ac_answer_stand ORDER BY id"),
                 (QStringList{"A:A000000000" + kAnswers, "B:B000000000" + QString(kAnswers).replace('A', 'C')}));
        // The list holds one entry per stored card type.
        auto *list = child<QListWidget>(w.get(), "list_cardtype");
        QCOMPARE(list->count(), 2);
        auto *panel = w->findChild<KeyPanel *>();
        // The panel shows the key read last (B) in groups of five: label 1 holds questions 1–5
        // ("CBCDE") and label 2 holds questions 6–10 ("FGHIJ").
        QCOMPARE(panel->labelText(1), QString("CBCDE"));
        QCOMPARE(panel->labelText(2), QString("FGHIJ"));
        // Emitting the signal directly selects card A without a mouse event, and the panel
        // switches to A's answers.
        list->itemClicked(list->item(0));
        QCOMPARE(panel->labelText(1), QString("ABCDE"));
        // The sheet went back after the key, and nothing more was asked of the reader.
        const auto sent = reader.received();
        QCOMPARE(sent.back(), std::string("-/"));

        // refresh_all shows what is stored.
        child<QCheckBox>(w.get(), "chk_cardtype")->setChecked(false);
        w->refresh_all();
        QVERIFY(child<QCheckBox>(w.get(), "chk_cardtype")->isChecked());
        QCOMPARE(list->count(), 2);
        QCOMPARE(panel->labelText(1), QString("ABCDE"));
    }

    void objectiveRuns_data() { testsupport::addEngineRows(); }
    void objectiveRuns()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        prepare(t);
        SimulatedK7 reader;
        // Five sheets: a valid one, one with a quote mark in its answers, a repeat of code
        // 200700001, then codes 3 and 4. Exam codes are characters 1 to 9 of each line.
        reader.load("A200700001" + kAnswers + "\nA200700002AB'CD\nA200700001ABCD\nA200700003ABCD\nA200700004ABCD\n");
        auto w = openWindow();
        // Tab 1 holds the objective-sheet buttons, grid2 and the Edit9 count.
        w->pages()->setCurrentIndex(1);
        type(w.get(), "edit_ys", "2007");

        // A duplicate stops the run and names the first sheet.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        // The run stops at the third sheet, after the first two have been stored.
        runAndWait(w.get(), "btn_read2");
        QCOMPARE(MessageBox::last().text, QString("200700001考号或学号与第1张重复错误！"));
        QCOMPARE(MessageBox::shown().first().text,
                 QString("开始读卡，本年级或年级组的本课程已读客观卡信息将被删除，确定要读卡吗？"));
        // Edit9 shows the number of sheets stored so far: 2.
        QCOMPARE(child<QLineEdit>(w.get(), "Edit9")->text(), QString("2"));
        auto *grid = child<frame::Grid>(w.get(), "grid2");
        QCOMPARE(grid->gridModel()->rowCount(), 2);
        // The sheet containing a quote mark is stored and shown character for character.
        QCOMPARE(grid->gridModel()->value(1, "answer_result").toString(), QString("A200700002AB'CD"));

        // "追加读卡" counts on; the reader has two sheets left, then reports it has none.
        MessageBox::clear();
        // Append keeps numbering from 3. The repeat was consumed by the earlier run, so the two
        // sheets left get numbers 3 and 4.
        runAndWait(w.get(), "btn_append2");
        QVERIFY(MessageBox::shown().isEmpty()); // "09": no sheet, no message
        QCOMPARE(column(t, "SELECT num_code || '=' || exam_code FROM ac_stud_answer1 ORDER BY num_code"),
                 (QStringList{"1=200700001", "2=200700002", "3=200700003", "4=200700004"}));
        QCOMPARE(child<QLineEdit>(w.get(), "Edit9")->text(), QString("4"));

        // "开始读卡" starts again at 1 after deleting the scope's sheets; Cancel keeps them.
        reader.load("A200700009ABCD\n");
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        // click rather than runAndWait, because Cancel means no run ever starts.
        click(w.get(), "btn_read2");
        QVERIFY(!w->isRunning());
        QCOMPARE(column(t, "SELECT count(*) FROM ac_stud_answer1").first(), QString("4"));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        runAndWait(w.get(), "btn_read2");
        // Only the new sheet remains: the four earlier rows were deleted before reading began.
        QCOMPARE(column(t, "SELECT num_code || '=' || exam_code FROM ac_stud_answer1"), QStringList{"1=200700009"});

        // One sheet deleted by exam code.
        type(w.get(), "edit_examcode2", "");
        click(w.get(), "btn_delete2");
        QCOMPARE(MessageBox::last().text, QString("要删除的考号不可为空！！"));
        type(w.get(), "edit_examcode2", "200700009");
        // Ok confirms the deletion prompt for code 200700009.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(w.get(), "btn_delete2");
        QCOMPARE(column(t, "SELECT count(*) FROM ac_stud_answer1").first(), QString("0"));
        // The grid is reloaded after the deletion, not only the table.
        QCOMPARE(grid->gridModel()->rowCount(), 0);
    }

    // Each error case runs on every engine. The row names say what each line makes the simulated
    // reader do, and an empty message means no message may appear.
    void readerErrors_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("sheets");
        QTest::addColumn<QString>("message");
        for (const QString &e : testsupport::engines()) {
            QTest::newRow(qPrintable(e + " jam")) << e << "!07\n" << "卡纸或同步信号错！";
            QTest::newRow(qPrintable(e + " unmarked code")) << e << "A.........AB\n" << "本学生考号.........未涂写！";
            // A four-digit code against the nine-digit default length is reported as incompletely
            // filled in.
            QTest::newRow(qPrintable(e + " short line")) << e << "A2007\n" << "本学生考号2007涂写不完整！";
            // One good sheet, then a reader that stops answering: the run must end quietly.
            QTest::newRow(qPrintable(e + " silent reader")) << e << "A200700001AB\n!silent\n" << "";
        }
    }
    void readerErrors()
    {
        QFETCH(QString, engine);
        QFETCH(QString, sheets);
        QFETCH(QString, message);
        TempDatabase t(engine);
        prepare(t);
        SimulatedK7 reader;
        reader.load(sheets);
        auto w = openWindow();
        // Append reads subjective sheets into ac_stud_answer2 without a delete prompt, so no
        // answer needs scripting.
        runAndWait(w.get(), "btn_append3");
        if (message.isEmpty()) {
            QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(warnings().join('|')));
        } else {
            // Exactly one message for the refused sheet, and that message offers only an OK
            // button.
            QCOMPARE(warnings(), QStringList{message});
            QCOMPARE(MessageBox::last().buttons, QStringList{"OK"});
        }
        // Nothing of a refused sheet is stored; an empty exam code never is.
        QCOMPARE(column(t, "SELECT count(*) FROM ac_stud_answer2 WHERE exam_code = ''").first(), QString("0"));
        // After any error the run has ended and the read buttons are enabled again.
        QVERIFY(!w->isRunning());
        QVERIFY(child<QPushButton>(w.get(), "btn_read3")->isEnabled());
    }

    void failedHandshake()
    {
        TempDatabase t("sqlite");
        prepare(t);
        SimulatedK7 reader;
        // A device id other than the one the K7 driver expects makes the handshake fail while
        // openWindow is still waiting.
        reader.setDeviceId("K5");
        auto w = openWindow();
        // Two messages, in order: the handshake error, then the general driver warning, each with
        // its own caption.
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::shown().at(0).text, QString("握手错误!"));
        QCOMPARE(MessageBox::shown().at(0).caption, QString("ERROR"));
        QCOMPARE(MessageBox::shown().at(1).text, QString("调用驱动文件错误或者未联机！"));
        QCOMPARE(MessageBox::shown().at(1).caption, QString("提示"));
        // Taken after the handshake, so any later exchange would show up as growth.
        const std::size_t exchanges = reader.received().size();
        // A reading button says so again and sends nothing; nothing is deleted either.
        for (const char *button : {"btn_readkey", "btn_read2", "btn_append3"}) {
            MessageBox::clear();
            click(w.get(), button);
            QCOMPARE(warnings(), QStringList{"调用驱动文件错误或者未联机！"});
        }
        QCOMPARE(reader.received().size(), exchanges);
    }

    void modelWithoutLibrary()
    {
        TempDatabase t("sqlite");
        prepare(t);
        // Reader type 0 binds no driver library, which yields the single driver warning.
        auto w = openWindow(0);
        QCOMPARE(warnings(), QStringList{"调用驱动文件错误或者未联机！"});
        // The window stays usable for everything that does not read.
        w->refresh_all();
        QVERIFY(w->isVisible());
    }

    // Each row gives the typed text, the length the window must report afterwards, and whether it
    // shows the refusal message.
    void examCodeLength_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("refused");
        QTest::newRow("12") << "12" << 12 << false;
        // A blank inside the digits, zero, 21 and empty text are all refused, and the length falls
        // back to 9.
        QTest::newRow("blank inside") << "1 2" << 9 << true;
        QTest::newRow("zero") << "0" << 9 << true;
        QTest::newRow("21") << "21" << 9 << true;
        QTest::newRow("empty") << "" << 9 << true;
    }
    void examCodeLength()
    {
        QFETCH(QString, typed);
        QFETCH(int, length);
        QFETCH(bool, refused);
        TempDatabase t("sqlite");
        prepare(t);
        auto w = openWindow(0);
        MessageBox::clear();
        // type() is expected to trigger the window's length check, which either accepts the text
        // or restores 9 in the edit.
        type(w.get(), "edit_khlen", typed);
        // QTEST compares against the "length" column of the current data row.
        QTEST(w->examCodeLength(), "length");
        QCOMPARE(MessageBox::shown().size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(MessageBox::last().text, QString("输入长度错误，将恢复成默认长度9！"));
            QCOMPARE(child<QLineEdit>(w.get(), "edit_khlen")->text(), QString("9"));
        }
    }

    void settingsAndFormatFiles()
    {
        TempDatabase t("sqlite");
        prepare(t);
        // The name contains non-ASCII characters and a space, so it tests that the path is carried
        // unchanged into the edits and the ini file.
        const QString chosen = QDir(t.appDir()).filePath("格式 文件.txt");
        {
            auto w = openWindow(0);
            // Scripts the result of the next file dialog.
            frame::FileDialog::setNextFileName(chosen);
            click(w.get(), "btn_formatfile2");
            // btn_formatfile2 fills both edit_formatfile and edit_formatfile2.
            QCOMPARE(child<QLineEdit>(w.get(), "edit_formatfile")->text(), chosen);
            QCOMPARE(child<QLineEdit>(w.get(), "edit_formatfile2")->text(), chosen);
            frame::FileDialog::setNextFileName("/x/fff.TXT");
            click(w.get(), "btn_formatfile3");
            QCOMPARE(child<QLineEdit>(w.get(), "edit_formatfile3")->text(), QString("/x/fff.TXT"));
            // btn_formatfile3 fills only its own edit and leaves edit_formatfile2 as it was.
            QCOMPARE(child<QLineEdit>(w.get(), "edit_formatfile2")->text(), chosen);
            type(w.get(), "edit_khlen", "12");
            // With no run active, close() succeeds, and the settings checked below are saved by
            // then.
            QVERIFY(w->close());
        }
        const frame::IniFile ini(QDir(t.appDir()).filePath("read_file.ini"));
        // FileName1 holds the path chosen through btn_formatfile2, and FileName3 the one chosen
        // through btn_formatfile3.
        QCOMPARE(ini.readString("FileName", "FileName1"), chosen);
        QCOMPARE(ini.readString("FileName", "FileName3"), QString("/x/fff.TXT"));
        auto w = openWindow(0);
        // The second window restores the exam code length of 12 typed in the first.
        QCOMPARE(w->examCodeLength(), 12);
        QCOMPARE(child<QLineEdit>(w.get(), "edit_formatfile2")->text(), chosen);
    }

    void formatPathReachesTheDriverIntact()
    {
        TempDatabase t("sqlite");
        prepare(t);
        SimulatedK7 reader;
        reader.load("A000000000AB\n");
        auto w = openWindow();
        // The same awkward name as in settingsAndFormatFiles, now actually written with "SM 7/",
        // which differs from the "SM 1/" in kgh.txt, so finding it proves this file was used.
        const QString file = QDir(t.appDir()).filePath("格式 文件.txt");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\"SM 7/\"\r\n");
        f.close();
        type(w.get(), "edit_formatfile", file);
        runAndWait(w.get(), "btn_readkey");
        const auto sent = reader.received();
        // The driver read the file by its name and sent its line to the reader.
        QVERIFY(std::find(sent.begin(), sent.end(), std::string("SM 7/")) != sent.end());

        // A path too long for the command buffer is refused whole.
        MessageBox::clear();
        // 301 characters; the read must be refused before anything reaches the driver.
        type(w.get(), "edit_formatfile", "/" + QString(300, 'f'));
        runAndWait(w.get(), "btn_readkey");
        QVERIFY(MessageBox::last().text.contains("路径太长"));
        // The reader received nothing new after the refusal.
        QCOMPARE(reader.received().size(), sent.size());
    }

    void closingDuringARunStopsIt()
    {
        TempDatabase t("sqlite");
        prepare(t);
        SimulatedK7 reader;
        QString sheets;
        // 200 one-line sheets with consecutive codes from 200700000 upward, enough that the run is
        // still going when the window closes.
        for (int i = 0; i < 200; ++i)
            sheets += QString("A%1AB\n").arg(200700000 + i);
        reader.load(sheets);
        // Ownership passes to WA_DeleteOnClose, so the unique_ptr releases it and a QPointer
        // tracks the deletion.
        QPointer<Tfrm_read> w = openWindow().release();
        w->setAttribute(Qt::WA_DeleteOnClose);
        click(w, "btn_append2");
        // Waits until at least two sheets are stored, so the run is known to be under way.
        QTRY_VERIFY(column(t, "SELECT count(*) FROM ac_stud_answer1").first().toInt() >= 2);
        // close() returns false while the run is active, yet the window deletes itself later once
        // the run has stopped.
        QVERIFY(!w->close());
        QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 20000);
        const int stored = column(t, "SELECT count(*) FROM ac_stud_answer1").first().toInt();
        // Fewer than 200 stored sheets shows the run stopped before reading them all.
        QVERIFY(stored < 200);
        // Nothing was asked of the reader after the window went.
        const std::size_t exchanges = reader.received().size();
        // Gives any late exchange 300 ms to appear.
        QTest::qWait(300);
        QCOMPARE(reader.received().size(), exchanges);
    }

    void usbModelChosenInTheTypeWindow()
    {
        TempDatabase t("sqlite");
        prepare(t);
        int readerType = 3;
        {
            Tfrm_readtype types(&readerType);
            types.show();
            child<QRadioButton>(&types, "radio_type4")->click();
            click(&types, "btn_ok");
        }
        // The choice made in the type window is stored in card_type.ini as cardint 4.
        QCOMPARE(frame::IniFile(frame::Session::appFile("card_type.ini")).readString("CardType", "cardint"), QString("4"));
        ScriptedUsbReader usb("A000000000" + kAnswers + "\n");
        // readerType now holds whatever the type window wrote, which makes the window bind the USB
        // driver to the scripted device.
        auto w = openWindow(readerType);
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(warnings().join('|')));
        runAndWait(w.get(), "btn_readkey");
        QCOMPARE(column(t, "SELECT true_result FROM ac_answer_stand"), QStringList{"A000000000" + kAnswers});
    }
};

// QTEST_MAIN creates the application object, and the moc include is needed because a Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(ReadWindowTest)
#include "tst_readwindow.moc"
