/*
 * Tests the student windows: the archive list with its query, pop-ups, renumbering, movements,
 * export and printing; adding students with photos; the intake from entry through numbering and
 * division into classes to the archive; the read-only main window; and workbook import. Controls
 * are found by object name and driven by clicks and typed text, or by real mouse and key events
 * where the route matters. MessageBox and FileDialog record what they show and take answers and
 * file names queued before each step; an empty file queue acts as a cancelled dialog. init resets
 * both, the session's program, the shared code layout and the read-only flag before every case.
 */
#include "Controls.h"
#include "SchoolFixture.h"
#include "windows/ArchiveDialogs.h"
#include "windows/IntakeDialogs.h"
#include "windows/IntakeWindows.h"
#include "windows/MovementDialogs.h"
#include "windows/RecordWindows.h"
#include "windows/MainWindow.h"
#include "windows/DivisionWizard.h"
#include "windows/IntakeListWindow.h"
#include "windows/StudentAddWindow.h"
#include "windows/ArchiveWindow.h"

#include "students/Movements.h"
#include "students/NewStudentImport.h"
#include "students/StudCodeLayout.h"

#include "frame/FileDialog.h"
#include "frame/MessageBox.h"
#include "frame/PhotoFile.h"
#include "frame/Session.h"
#include "frame/Workbook.h"
#include "frame/windows/DesktopLinks.h"
#include "frame/windows/ShowForm.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/SharedTextWorkbook.h"
#include "tests/support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QScopeGuard>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace frame;
using namespace students;
using namespace studentstest;
using testsupport::TempDatabase;

namespace {

// Fills a box by name, whatever its kind: a line edit gets the text; otherwise the combo of that
// name gets it as edit text if editable, or has the matching item selected. findText gives -1 for
// a missing text, which leaves the combo with no selection.
void type(QWidget *w, const QString &name, const QString &text)
{
    if (auto *e = w->findChild<QLineEdit *>(name)) {
        e->setText(text);
        return;
    }
    auto *c = child<QComboBox>(w, name);
    if (c->isEditable())
        c->setEditText(text);
    else
        c->setCurrentIndex(c->findText(text));
}

// child<QPushButton> finds the button by object name, and the click runs its handler at once.
void click(QWidget *w, const QString &name) { child<QPushButton>(w, name)->click(); }

// An archive window over fillSchool's students, searched by name.
void query(Tfrm_student &w, const QString &name)
{
    type(&w, "ed_stud_name", name);
    click(&w, "btn_query");
}

} // namespace

class StudentWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and data row, so no queued answer, file name or read-only
    // state carries over.
    void init()
    {
        MessageBox::clear();
        FileDialog::clear();
        Session::setProgram(ProgramInfo::rollBook());
        code_layout() = StudCodeLayout{};
        read_only_user = false;
    }

    void archiveQueryEditPopupDelete()
    {
        TempDatabase t("sqlite");
        const QSqlDatabase db = t.db();
        // fillSchool(db, 1, 3) gives six grades with one class of three, 18 students named 生1 to
        // 生18.
        fillSchool(db, 1, 3);
        Tfrm_student w;
        w.show();
        // The name search matches 生1 inside longer names, which gives 10 rows, and a query
        // switches to page 1, the list.
        query(w, "生1");
        QCOMPARE(child<QTabWidget>(&w, "pages")->currentIndex(), 1);
        QCOMPARE(w.rowCount(), 10); // 生1 and 生10 ... 生18 of the 18 students
        // The count label repeats the number of rows found.
        QCOMPARE(child<QLabel>(&w, "lbl_count")->text(), QString("共%1条．").arg(w.rowCount()));

        // The sex pop-up writes the current row at once.
        w.grid()->selectRow(0);
        // currentId is the database id of the selected row, used to read the row back.
        const qint64 id = w.currentId();
        QMenu *menu = w.popupMenu("stud_sex");
        QVERIFY(menu);
        menu->actions().at(1)->trigger(); // "女"
        QCOMPARE(scalar(db, "SELECT stud_sex FROM xj_student_info WHERE id = ?", {id}).toString(), QString("女"));
        // The first action of the if_stat menu writes "T".
        w.popupMenu("if_stat")->actions().at(0)->trigger();
        QCOMPARE(scalar(db, "SELECT if_stat FROM xj_student_info WHERE id = ?", {id}).toString(), QString("T"));
        // A field with no fixed choices, such as the name, has no pop-up.
        QVERIFY(!w.popupMenu("stud_name"));

        // The detail page shows the current row.
        child<QTabWidget>(&w, "pages")->setCurrentIndex(2);
        QCOMPARE(child<QLineEdit>(&w, "dt_stud_name")->text(), w.currentValue("stud_name").toString());
        // fillSchool's students have a birth date but no entry date, so only the birth date's box
        // is ticked.
        QVERIFY(child<QCheckBox>(&w, "chk_stud_birth")->isChecked());
        QVERIFY(!child<QCheckBox>(&w, "chk_stud_enter_time")->isChecked());

        // Delete asks first and removes exactly the current row by id.
        child<QTabWidget>(&w, "pages")->setCurrentIndex(1);
        const int before = count(db, "SELECT COUNT(*) FROM xj_student_info");
        // No keeps every row; Yes deletes the row.
        MessageBox::setNextAnswer(QMessageBox::No);
        click(&w, "btn_del");
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info"), before);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(&w, "btn_del");
        QCOMPARE(MessageBox::last().text, QString("确认要删除此学生记录吗？"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info"), before - 1);
        // The id check shows that the row removed is the one that was current, not merely some
        // row.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info WHERE id = ?", {id}), 0);
    }

    void archiveReadOnlyCannotWrite()
    {
        TempDatabase t("sqlite");
        fillSchool(t.db(), 1, 2);
        Tfrm_student w;
        // Read-only is set before the window is shown.
        w.setReadOnly(true);
        w.show();
        query(w, "");
        // The listed writing buttons are hidden, while printing stays available.
        for (const char *name : {"btn_add", "btn_del", "btn_leave", "btn_class", "btn_status", "btn_code"})
            QVERIFY2(!child<QPushButton>(&w, name)->isVisible(), name);
        QVERIFY(child<QPushButton>(&w, "btn_print")->isVisible());
        for (const char *name : {"nav_insert", "nav_delete", "nav_post"})
            QVERIFY2(!child<QAction>(&w, name)->isVisible(), name);
        QVERIFY(!w.popupMenu("stud_sex"));
        // The model itself refuses edits, so typing in the grid cannot write.
        QVERIFY(!(w.model()->flags(w.model()->index(0, 0)) & Qt::ItemIsEditable));
    }

    void renumberingInShownOrder()
    {
        TempDatabase t("sqlite");
        const QSqlDatabase db = t.db();
        fillSchool(db, 1, 3);
        Tfrm_student w;
        w.show();
        // ComboBox1 and ComboBox2 pick the sort field and its direction, here student code
        // descending.
        type(&w, "combo_grade", "0101");
        type(&w, "ComboBox1", "学号");
        type(&w, "ComboBox2", "降序");
        click(&w, "btn_query");
        MessageBox::setNextAnswer(QMessageBox::Yes); // sorted?
        click(&w, "btn_status");
        auto *dialog = w.findChild<Tfrm_btn_status2 *>();
        QVERIFY(dialog && dialog->isVisible());
        // ed_total starts at the three students shown.
        QCOMPARE(child<QLineEdit>(dialog, "ed_total")->text(), QString("3"));
        // A 13-digit start is refused, since a status number has 14 digits.
        type(dialog, "ed_stud_status", "3201000000001");
        click(dialog, "btn_start");
        QCOMPARE(MessageBox::last().text, QString("所输入的学籍号不足14位，请重新输入！"));
        type(dialog, "ed_stud_status", "32010000900001");
        MessageBox::setNextAnswer(QMessageBox::Yes);
        // Numbers are handed out in shown order, codes descending, so the highest code gets
        // ...001; read back in ascending code order they appear as 003, 002, 001.
        click(dialog, "btn_start");
        QCOMPARE(MessageBox::last().text, QString("学籍号生成完毕！"));
        QCOMPARE(frame::column(db, "SELECT stud_status FROM xj_student_info WHERE grade_code = '0101' "
                                   "ORDER BY stud_code")
                     .join(','),
                 QString("32010000900003,32010000900002,32010000900001"));
    }

    void leaveAndClassChangeFromTheArchive()
    {
        TempDatabase t("sqlite");
        const QSqlDatabase db = t.db();
        // fillSchool(db, 2, 2) gives classes 010101 and 010102 in grade 0101, with two students
        // each.
        fillSchool(db, 2, 2);
        Tfrm_student w;
        w.show();
        type(&w, "ed_stud_code1", "01010101");
        click(&w, "btn_query");
        click(&w, "btn_class");
        auto *change = w.findChild<Tfrm_class_change *>();
        QVERIFY(change && change->isVisible());
        // Before a new code is typed, the change is refused because the code already exists.
        click(change, "btn_change");
        QCOMPARE(MessageBox::last().text, QString("此学号已经存在，不能调整！"));
        type(change, "ed_to_studcode", "01010209");
        // setText does not emit editingFinished, so the signal is invoked by name; its handler
        // fills in the class name from the code's class digits 010102, which is 2班.
        QMetaObject::invokeMethod(child<QLineEdit>(change, "ed_to_studcode"), "editingFinished");
        QCOMPARE(child<QLineEdit>(change, "ed_to_classname")->text(), QString("2班"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(change, "btn_change");
        QCOMPARE(MessageBox::last().text, QString("调整完成！"));
        // The student now has the new code and both the class code and class name of 010102.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info WHERE stud_code = '01010209' AND class_code = "
                           "'010102' AND class_name = '2班'"),
                 1);

        type(&w, "ed_stud_code1", "01010209");
        click(&w, "btn_query");
        // The leave dialog opens on the student just queried under the new code.
        click(&w, "btn_leave");
        auto *leave = w.findChild<Tfrm_leave *>();
        QVERIFY(leave && leave->isVisible());
        QCOMPARE(child<QLineEdit>(leave, "ed_stud_code")->text(), QString("01010209"));
        // The other reason is preset; suspension is chosen instead.
        QVERIFY(child<QRadioButton>(leave, "rb_other")->isChecked());
        child<QRadioButton>(leave, "rb_suspend")->setChecked(true);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(leave, "btn_leave");
        QCOMPARE(MessageBox::last().text, QString("学籍变动成功！"));
        // The dialog stays open, and the archive's query runs again and now finds no one.
        QVERIFY(leave->isVisible());
        QCOMPARE(child<QLabel>(&w, "lbl_count")->text(), QString("符合查询条件的学生记录共（0）条．．．"));
        // The movement is recorded with the reason 休学.
        QCOMPARE(scalar(db, "SELECT change_reson FROM xj_change_stud_info").toString(), QString("休学"));
        // Again: the student is no longer there, and nothing moves.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        // The student is gone from the archive, so a second leave is refused.
        click(leave, "btn_leave");
        QCOMPARE(MessageBox::last().text, QString("此生已不在学生档案中！"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_change_stud_info"), 1);
    }

    void addingAndPhotos()
    {
        // No fillSchool: the archive starts empty.
        TempDatabase t("sqlite");
        const QSqlDatabase db = t.db();
        Tfrm_stud_add w;
        w.show();
        type(&w, "ed2_stud_status", "32010000000001");
        type(&w, "ed2_stud_code", "01010101");
        type(&w, "ed2_stud_name", "王一");
        type(&w, "ed2_grade_code", "0101");
        // A 5-digit class code is refused with the caption 出错.
        type(&w, "ed2_class_code", "01010");
        click(&w, "btn_add");
        QCOMPARE(MessageBox::last().text, QString("班级编号为6位数字，请重新输入！"));
        QCOMPARE(MessageBox::last().caption, QString("出错"));
        type(&w, "ed2_class_code", "010101");
        click(&w, "btn_add");
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info"), 1);
        // After an add, the name box is emptied while the code stays, so the next add reuses the
        // same code.
        QVERIFY(child<QLineEdit>(&w, "ed2_stud_name")->text().isEmpty());
        QCOMPARE(child<QLineEdit>(&w, "ed2_stud_code")->text(), QString("01010101"));
        type(&w, "ed2_stud_name", "王二");
        click(&w, "btn_add");
        QCOMPARE(MessageBox::last().text, QString("此学号已经存在，请重新录入！"));
        // A duplicate code is refused and the code box is emptied.
        QVERIFY(child<QLineEdit>(&w, "ed2_stud_code")->text().isEmpty());

        // Browse: a photo embedded, a cancelled dialog changes nothing.
        child<QTabWidget>(&w, "pages")->setCurrentIndex(1);
        // The browse page lists the single student just added.
        QCOMPARE(w.grid()->gridModel()->rowCount(), 1);
        QTemporaryDir dir;
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString jpeg = dir.filePath("a.jpg");
        QVERIFY(image.save(jpeg, "JPEG"));
        FileDialog::setNextFileName(jpeg);
        click(&w, "btn_photo");
        // The picture's bytes are stored in the photo column and shown on the page.
        QVERIFY(!scalar(db, "SELECT photo FROM xj_student_info").toByteArray().isEmpty());
        QVERIFY(!w.shownPhoto().isNull());
        const QByteArray stored = scalar(db, "SELECT photo FROM xj_student_info").toByteArray();
        click(&w, "btn_photo"); // no file queued: cancelled
        QCOMPARE(scalar(db, "SELECT photo FROM xj_student_info").toByteArray(), stored);
    }

    // A picture past the size of a photo is refused with the frame's message,
    // before anything is stored; the student keeps the photo he had.
    void oversizedPhotoRefused_data() { testsupport::addEngineRows(); }
    void oversizedPhotoRefused()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // fillSchool(db, 1, 1) gives six students, one per grade, so row 1 exists.
        fillSchool(db, 1, 1);
        Tfrm_stud_add w;
        w.show();
        auto *tabs = child<QTabWidget>(&w, "pages")->tabBar();
        // The tab bar and the second row's centre are clicked with the mouse, the route a clerk
        // takes, rather than by setting indexes.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        frame::Grid *grid = w.grid();
        const QModelIndex second = grid->model()->index(1, 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(second).center());
        QCOMPARE(grid->currentRow(), 1);
        // The id of row 1 ties the photo checks to that student.
        const qint64 id = grid->gridModel()->idAt(1);
        const auto photo = [&] { return scalar(db, "SELECT photo FROM xj_student_info WHERE id = ?", {id}).toByteArray(); };
        // Each attempt clears the messages, so shown() counts only its own; it then queues the
        // file and clicks the photo button.
        const auto embed = [&](const QString &file) {
            MessageBox::clear();
            FileDialog::setNextFileName(file);
            QTest::mouseClick(child<QPushButton>(&w, "btn_photo"), Qt::LeftButton);
        };

        QTemporaryDir dir;
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString small = dir.filePath("small.jpg");
        QVERIFY(image.save(small, "JPEG"));
        embed(small);
        QVERIFY(MessageBox::shown().isEmpty());
        const QByteArray stored = photo();
        // The stored bytes must decode as a JPEG.
        QVERIFY(!QImage::fromData(stored, "JPEG").isNull());

        // The same picture followed by zeros to one byte past the limit (a sparse file).
        const QString huge = dir.filePath("huge.jpg");
        QVERIFY(QFile::copy(small, huge));
        QFile grown(huge);
        // QFile::resize pads with zero bytes, so the file becomes one byte over kMaxPhotoBytes
        // without those bytes being written.
        QVERIFY(grown.resize(kMaxPhotoBytes + 1));
        embed(huge);
        QCOMPARE(MessageBox::shown().size(), 1);
        // The message gives the 8 MB limit and the refused file's path.
        QCOMPARE(MessageBox::last().text, "照片文件过大（超过 8 MB），请换一张较小的照片：" + huge);
        QCOMPARE(photo(), stored);
        // The photo file box still names the small picture, and that picture is still shown.
        QCOMPARE(child<QLineEdit>(&w, "ed_photo_file")->text(), small);
        QVERIFY(!w.shownPhoto().isNull());
    }

    void intakeFromEntryToArchive_data() { testsupport::addEngineRows(); }
    void intakeFromEntryToArchive()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        QMdiArea area;
        area.show();
        // show_form opens the entry window inside the MDI area.
        auto *w = show_form<Tfrm_dispart>(&area);
        // Four students typed on the entry page.
        const QStringList names{"甲", "乙", "丙", "丁"};
        // Sexes alternate 男, 女 and scores fall 90, 89, 88, 87, so entry order is also score order.
        for (int i = 0; i < names.size(); ++i) {
            type(w, "ed_grade_code", "0101");
            type(w, "ed_stud_name", names[i]);
            type(w, "ed_stud_sex", i % 2 ? "女" : "男");
            type(w, "ed_score1", QString::number(90 - i));
            type(w, "ed_all_score", QString::number(90 - i));
            click(w, "btn_add");
            QCOMPARE(MessageBox::last().text, QString("数据成功保存！"));
        }
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_new_student_info"), 4);
        // Status numbers from the first row of the list sorted by archive number (entry order).
        child<QTabWidget>(w, "pages")->setCurrentIndex(1);
        // Division stays disabled until status numbers have been given.
        QVERIFY(!child<QPushButton>(w, "btn_dispart")->isEnabled());
        w->grid()->selectRow(w->grid()->shownRows().first());
        click(w, "btn_status");
        auto *status = w->findChild<Tfrm_btn_status *>();
        QVERIFY(status);
        type(status, "cmb_grade", "0101");
        type(status, "ed_total", "4");
        type(status, "ed_stud_status", "32010000500001");
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(status, "btn_start");
        QCOMPARE(MessageBox::last().text, QString("学籍号生成完毕！"));
        // All four students get numbers under the start number's prefix.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_new_student_info WHERE stud_status LIKE '320100005%'"), 4);
        // Once every student is numbered, division is enabled.
        QVERIFY(child<QPushButton>(w, "btn_dispart")->isEnabled());

        // The wizard divides the ordinary group into two classes.
        click(w, "btn_dispart");
        auto *wizard = w->findChild<Tfrm_btn_dispart *>();
        QVERIFY(wizard);
        // The wizard's first page only leads on to the class settings.
        click(wizard, "btn_next");
        type(wizard, "ed3_grade_code", "0101");
        type(wizard, "ed3_class_count", "2");
        type(wizard, "ed3_class_code", "010");
        click(wizard, "btn3_class");
        // The 3-digit class code is refused.
        QCOMPARE(MessageBox::last().text, QString("班级编号有错误，请重新输入！"));
        type(wizard, "ed3_class_code", "0102");
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(wizard, "btn3_class");
        QCOMPARE(MessageBox::last().text, QString("分班已完成。请在将新生数据存入学生档案后，为每个班级设置班级名称！"));
        // After division, every new student has a student code.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_new_student_info WHERE stud_code <> ''"), 4);

        // Save into the archive for grade 0101.
        type(w, "Combo_grade", "0101");
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(w, "btn_save");
        QCOMPARE(MessageBox::last().text, QString("成功将选择年级的新生存入正式学生档案！"));
        // Division put 甲 (90) and 丁 (87) in class 01 and 乙 (89) and 丙 (88) in class 02. The saved
        // class name joins the grade, 年级, the class number and 班.
        QCOMPARE(frame::column(db, "SELECT stud_name || class_name FROM xj_student_info ORDER BY stud_code").join(','),
                 QString("甲0101年级01班,丁0101年级01班,乙0101年级02班,丙0101年级02班"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        // A second save of the same grade is refused.
        click(w, "btn_save");
        QCOMPARE(MessageBox::last().text, QString("学生档案还没有进行过升级处理或者已经导入过，请检查！"));
    }

    // "导出excel" hands the workbook to the desktop's spreadsheet program; where
    // none can open it, the clerk says where to save it and is told where it
    // went, and the next export proposes that folder (the program's folder at
    // first, each time before), as does the next import of a workbook (a
    // workbook read is the same kind of file as one written).
    void archiveExport_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("desktopOpens");
        for (const QString &e : testsupport::engines()) {
            QTest::addRow("%s: shown by the desktop", qPrintable(e)) << e << true;
            QTest::addRow("%s: nothing can show it", qPrintable(e)) << e << false;
        }
    }
    void archiveExport()
    {
        QFETCH(QString, engine);
        QFETCH(bool, desktopOpens);
        TempDatabase t(engine);
        fillSchool(t.db(), 1, 2);
        TFmain main;
        testsupport::showActive(&main);
        main.command("act_student")->trigger();
        auto *w = qobject_cast<Tfrm_student *>(testsupport::activeChild(&main));
        QVERIFY(w);
        QStringList opened;
        // The desktop opener is replaced by a recorder whose return value says whether the desktop
        // could show the file.
        setDesktopOpener([&](const QUrl &url) {
            opened << url.toLocalFile();
            return desktopOpens;
        });
        // The guard puts the default opener back even when a check fails, since a failing QCOMPARE
        // returns from the test early.
        const auto restoreDesktop = qScopeGuard([] { setDesktopOpener(nullptr); });
        QTemporaryDir dir;
        // Chosen without an extension; the save adds ".xlsx".
        const QString chosen = dir.filePath("档案");

        // Nothing queried yet: nothing to export, no file.
        QTest::mouseClick(child<QPushButton>(w, "btn_excel"), Qt::LeftButton);
        // With no query run, export is refused and nothing is handed to the desktop.
        QCOMPARE(MessageBox::last().text, QString("请先查询出要导出的数据！"));
        QVERIFY(opened.isEmpty());

        // The code is typed key by key and the query clicked with the mouse, as a clerk would.
        child<QLineEdit>(w, "ed_stud_code1")->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(child<QLineEdit>(w, "ed_stud_code1"), "01010102");
        QTest::mouseClick(child<QPushButton>(w, "btn_query"), Qt::LeftButton);
        QCOMPARE(w->rowCount(), 1);
        // Cleared so that texts below holds only the export's messages.
        MessageBox::clear();
        FileDialog::setNextFileName(chosen);
        QTest::mouseClick(child<QPushButton>(w, "btn_excel"), Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        // If the desktop shows the workbook, the file is the one handed to the opener; otherwise
        // it is the chosen path with ".xlsx" added.
        const QString file = desktopOpens ? opened.first() : chosen + ".xlsx";
        QStringList texts;
        for (const auto &shown : MessageBox::shown())
            texts << shown.text;
        QCOMPARE(texts, QStringList{desktopOpens ? QString("导出成功！")
                                                 : "导出成功！工作簿已保存到：\n" + QDir::toNativeSeparators(file)});
        // The first save dialog proposed 学生档案.xlsx in the program folder.
        if (!desktopOpens)
            QCOMPARE(FileDialog::lastProposed(), QDir(t.appDir()).filePath("学生档案.xlsx"));
        QCOMPARE(QFileInfo::exists(chosen + ".xlsx"), !desktopOpens);
        // The workbook holds a header row of field names and the one queried student.
        const QList<QStringList> rows = Workbook::readFirstSheet(file);
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0].contains("stud_code"));
        QVERIFY(rows[1].contains("01010102"));

        // The clerk cancels the save dialog: nothing more is said.
        if (!desktopOpens) {
            MessageBox::clear();
            // No file name is queued this time, so the save dialog counts as cancelled.
            QTest::mouseClick(child<QPushButton>(w, "btn_excel"), Qt::LeftButton);
            QVERIFY(MessageBox::shown().isEmpty());
            // The next export proposes the folder chosen the last time.
            QCOMPARE(FileDialog::lastProposed(), QDir(dir.path()).filePath("学生档案.xlsx"));

            main.command("act_imp_excel")->trigger();
            auto *import = qobject_cast<Tfrm_imp_excel *>(testsupport::activeChild(&main));
            QVERIFY(import);
            QTest::mouseClick(child<QPushButton>(import, "btn_browse"), Qt::LeftButton);
            // The import's browse dialog proposes the same folder.
            QCOMPARE(FileDialog::lastProposed(), dir.path());
        }
    }

    // The print selections open as the clerk leaves them to print the usual: the
    // archive's with the title "学生档案" and "摘要报表", "来  源" under the poster;
    // the intake's with no grade, so that every new student prints.
    void printSelectionsOpenWithTheirDefaults_data() { testsupport::addEngineRows(); }
    void printSelectionsOpenWithTheirDefaults()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        fillSchool(t.db(), 1, 1);
        TFmain main;
        testsupport::showActive(&main);
        QStringList seen;
        // Notes what the modal selection shows once it is up, then closes it.
        std::function<void(const std::function<void(QWidget *)> &)> whenUp =
            [&](const std::function<void(QWidget *)> &look) {
                // The selection is modal, so the click that opens it stays inside its event loop
                // until it closes. This zero-delay timer runs in that loop and tries again until a
                // modal widget is up and active, then looks at it and clicks btn_close. whenUp is
                // a std::function so the lambda can call itself, and look is copied because the
                // argument is gone by the time the timer fires.
                QTimer::singleShot(0, [&, look] {
                    QWidget *d = QApplication::activeModalWidget();
                    if (!d)
                        return whenUp(look);
                    if (QApplication::activeWindow() != d) { // the desktop activates it
                        d->activateWindow();
                        return whenUp(look);
                    }
                    look(d);
                    QTest::mouseClick(d->findChild<QPushButton *>("btn_close"), Qt::LeftButton);
                });
            };
        const auto focusName = [] {
            QWidget *w = QApplication::focusWidget();
            while (w && w->objectName().isEmpty())
                w = w->parentWidget(); // an editable list's line
            return w ? w->objectName() : QString();
        };
        // Collects the names of checked radio buttons visible in the dialog, joined by '+', so
        // that checked choices from separate groups show together.
        const auto checked = [](QWidget *d) {
            QStringList on;
            for (QRadioButton *rb : d->findChildren<QRadioButton *>())
                if (rb->isChecked() && rb->isVisibleTo(d))
                    on << rb->objectName();
            return on.join('+');
        };

        main.command("act_student")->trigger();
        auto *archive = qobject_cast<Tfrm_student *>(testsupport::activeChild(&main));
        QVERIFY(archive);
        // A query with empty boxes gives the archive rows to print.
        QTest::mouseClick(child<QPushButton>(archive, "btn_query"), Qt::LeftButton);
        whenUp([&](QWidget *d) {
            seen << d->objectName() << child<QLineEdit>(d, "ed_title")->text() << checked(d) << focusName();
            auto *poster = child<QRadioButton>(d, "rb_poster");
            QTest::mouseClick(poster, Qt::LeftButton, {}, QPoint(8, poster->height() / 2)); // on its circle
            seen << checked(d);
        });
        QTest::mouseClick(child<QPushButton>(archive, "btn_print"), Qt::LeftButton);
        // The archive's selection opens as Tfrm_stud_btn_pr with the title 学生档案, the summary
        // report chosen and the title box focused; choosing the poster also shows rb_origin
        // checked.
        QCOMPARE(seen, (QStringList{"Tfrm_stud_btn_pr", "学生档案", "rb_summary", "ed_title", "rb_poster+rb_origin"}));

        seen.clear();
        main.command("act_dispart")->trigger();
        auto *intake = qobject_cast<Tfrm_dispart *>(testsupport::activeChild(&main));
        QVERIFY(intake);
        child<QTabWidget>(intake, "pages")->setCurrentIndex(1);
        whenUp([&](QWidget *d) {
            // The grade combo's text is empty, meaning no grade.
            seen << d->objectName() << child<QComboBox>(d, "cmb_grade")->currentText() << focusName();
        });
        QTest::mouseClick(child<QPushButton>(intake, "btn_print"), Qt::LeftButton);
        QCOMPARE(seen, (QStringList{"Tfrm_stud_new", "", "cmb_grade"}));
    }

    void readOnlyMainWindow()
    {
        TempDatabase t("sqlite");
        // Read-only is set before the main window is built, so its commands are laid out for a
        // read-only operator.
        read_only_user = true;
        TFmain main;
        main.show();
        // The commands that write are hidden.
        for (const char *name : {"act_dispart", "act_newclasstj", "act_imp_excel", "act_new_class_change",
                                 "act_stud_add", "act_gain", "act_resume_add", "tb_dispart", "tb_stud_add"})
            QVERIFY2(!main.command(name)->isVisible(), name);
        // The commands that only read stay visible and enabled.
        for (const char *name : {"act_student", "act_leave_return", "act_grad", "act_resume_search",
                                 "act_gain_mainten"})
            QVERIFY2(main.command(name)->isVisible() && main.command(name)->isEnabled(), name);
        main.command("act_leave_return")->trigger();
        auto *changes = main.findChild<Tfrm_leave_return *>();
        QVERIFY(changes);
        // The changes window hides its delete, return and force buttons.
        for (const char *name : {"btn_del", "btn_return", "btn_force"})
            QVERIFY2(child<QPushButton>(changes, name)->isHidden(), name);
        main.command("act_gain_mainten")->trigger();
        auto *awards = main.findChild<Tfrm_search_mainten *>();
        QVERIFY(child<QPushButton>(awards, "btn_delall")->isHidden());
        // The resume manager is offered by the bar's context menu only.
        QVERIFY(!main.command("tb_resume")->isVisible());
        QMenu *menu = main.toolBarMenu();
        // Checking the bar's context-menu entry makes the resume command visible.
        menu->findChild<QAction *>("menu_tb_resume")->setChecked(true);
        QVERIFY(main.command("tb_resume")->isVisible());
        main.command("tb_resume")->trigger();
        auto *resume = main.findChild<Tfrm_resume *>();
        QVERIFY(resume);
        QVERIFY(child<QPushButton>(resume, "btn_add")->isHidden());
        QVERIFY(child<QPushButton>(resume, "btn_del")->isHidden());
    }

    void pickFromTheAwardEntry()
    {
        TempDatabase t("sqlite");
        fillSchool(t.db(), 1, 1);
        read_only_user = true; // the pick is not restricted
        QMdiArea area;
        area.show();
        auto *gain = show_form<Tfrm_Gain>(&area);
        click(gain, "btn_pick");
        auto *archive = area.findChild<Tfrm_student *>();
        QVERIFY(archive);
        // Opened from the pick, the archive shows its select button, even for a read-only
        // operator.
        QVERIFY(!child<QPushButton>(archive, "btn_select")->isHidden());
        type(archive, "ed_stud_code1", "01010101");
        click(archive, "btn_query");
        click(archive, "btn_select");
        // The award entry is filled from the first student that fillSchool made.
        QCOMPARE(child<QLineEdit>(gain, "edit_name")->text(), QString("生1"));
        QCOMPARE(child<QLineEdit>(gain, "edit_class")->text(), QString("1班"));
        QCOMPARE(child<QLineEdit>(gain, "edit_status")->text(), QString("32010000000001"));
    }
    // A click on the archive's title 姓名 sorts the students' names as a
    // Chinese clerk's desktop and the school's server do, by pinyin (丁 ding,
    // 付 fu, 万 wan, 严 yan, 于 yu, 张 zhang), not by character code; a click
    // on 入学分数 sorts the scores as numbers. First ascending, then descending.
    void archiveSortsNamesByPinyin()
    {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); // as RollBook runs
        const auto back = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
        TempDatabase t("sqlite");
        fillSchool(t.db(), 1, 1);
        const QStringList names{"万", "付", "于", "丁", "严", "张"};
        // As text these scores would sort 0.5, 10, 100, 85, 9.5, 99, so numeric order is what the
        // checks prove.
        const QList<double> scores{9.5, 100, 10, 85, 0.5, 99};
        const QStringList ids = column(t.db(), "SELECT id FROM xj_student_info ORDER BY id");
        QCOMPARE(ids.size(), names.size());
        // Names and scores go to the six students in id order.
        for (int i = 0; i < ids.size(); ++i)
            exec(t.db(), "UPDATE xj_student_info SET stud_name = ?, all_score = ? WHERE id = ?", {names[i], scores[i], ids[i]});
        Tfrm_student w;
        w.show();
        // Waiting until the window is exposed gives the header real geometry before the mouse
        // clicks.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        query(w, "");
        QCOMPARE(w.rowCount(), names.size());
        QTableView *grid = w.grid();
        QHeaderView *header = grid->horizontalHeader();
        // Clicks the column's title and reads the column top down.
        const auto clickTitle = [&](const QString &title) {
            int at = -1;
            // Takes the last column with the title, or -1 when none has it.
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (grid->model()->headerData(c, Qt::Horizontal).toString() == title)
                    at = c;
            if (at < 0)
                qFatal("no column %s", qPrintable(title));
            // The column is scrolled into view, since the click must land on a header section that
            // is on screen.
            grid->scrollTo(grid->model()->index(0, at));
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(at) + header->sectionSize(at) / 2, header->height() / 2));
            QVariantList out;
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                out << grid->model()->index(r, at).data(Qt::EditRole);
            return out;
        };
        const auto texts = [](const QVariantList &values) {
            QStringList out;
            for (const QVariant &v : values)
                out << v.toString();
            return out;
        };
        const auto numbers = [](const QVariantList &values) {
            QList<double> out;
            for (const QVariant &v : values)
                out << v.toDouble();
            return out;
        };
        QCOMPARE(texts(clickTitle("姓名")), (QStringList{"丁", "付", "万", "严", "于", "张"}));
        QCOMPARE(texts(clickTitle("姓名")), (QStringList{"张", "于", "严", "万", "付", "丁"}));
        QCOMPARE(numbers(clickTitle("入学分数")), (QList<double>{0.5, 9.5, 10, 85, 99, 100}));
        QCOMPARE(numbers(clickTitle("入学分数")), (QList<double>{100, 99, 85, 10, 9.5, 0.5}));
    }

    void graduateGridBindsEachTitleToItsColumn()
    {
        TempDatabase t("sqlite");
        // The graduate row is inserted directly; this test needs no fillSchool.
        exec(t.db(), "INSERT INTO xj_grad_stud_info (stud_status, stud_name, stud_nation, stud_native, stud_grad_date) "
                     "VALUES ('S1', '王一', '汉族', '江苏南京', '2025-07-01')");
        Tfrm_grad w;
        w.show();
        click(&w, "btn_query");
        QCOMPARE(w.model()->rowCount(), 1);
        // Returns the first row's value under the column with that title, or "no column" if none
        // has it, so a wrong binding fails the comparison.
        const auto cell = [&](const QString &title) {
            for (int c = 0; c < w.model()->columnCount(); ++c)
                if (w.model()->headerData(c, Qt::Horizontal).toString() == title)
                    return w.model()->data(w.model()->index(0, c)).toString();
            return QString("no column");
        };
        // Each title must show its own field, so 民族 and 籍贯 must not swap or repeat another column.
        QCOMPARE(cell("民族"), QString("汉族"));
        QCOMPARE(cell("籍贯"), QString("江苏南京"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(&w, "btn_del");
        QCOMPARE(count(t.db(), "SELECT COUNT(*) FROM xj_grad_stud_info"), 0);
    }
    void changeReportAsPdf()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        // Without pdftotext the PDF cannot be read back, so the test is skipped.
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        TempDatabase t("sqlite");
        QDir(t.appDir()).mkdir("report");
        QFile::copy(QStringLiteral(STUDENTS_REPORT_DIR) + "/rep_leave.html", t.appDir() + "/report/rep_leave.html");
        fillSchool(t.db(), 1, 1);
        Movements moves(t.db(), StudCodeLayout{});
        // Every student leaves with the reason 转出; fillSchool(db, 1, 1) made six, so 生6 must
        // appear in the report.
        for (const QString &code : frame::column(t.db(), "SELECT stud_code FROM xj_student_info ORDER BY id"))
            moves.leave(scalar(t.db(), "SELECT id FROM xj_student_info WHERE stud_code = ?", {code}).toLongLong(),
                        QDate(2025, 3, 1), "转出", "");
        Tfrm_leave_return w;
        w.show();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("changes.pdf");
        w.changeReport().writePdf(pdf);
        QProcess text;
        // "-" sends the extracted text to standard output.
        text.start(pdftotext, {pdf, "-"});
        QVERIFY(text.waitForFinished());
        // pdftotext names some glyphs of the CJK font by their radical code points (⽣ for 生, ⻚ for 页).
        const QString printed = QString::fromUtf8(text.readAllStandardOutput())
                                    .normalized(QString::NormalizationForm_KC)
                                    .replace(QChar(0x2EDA), QChar(0x9875));
        QVERIFY2(printed.contains("学籍变动报表"), qPrintable(printed));
        QVERIFY2(printed.contains("第1页"), qPrintable(printed));
        // The expected text is normalized too, since NFKC turns the full-width colon into an ASCII
        // one.
        QVERIFY(printed.contains(QString("制表时间：" + QDate::currentDate().toString("yyyy-MM-dd"))
                                     .normalized(QString::NormalizationForm_KC)));
        QVERIFY(printed.contains("生6"));
    }
    void importThroughThePreview()
    {
        TempDatabase t("sqlite");
        const QSqlDatabase db = t.db();
        QMdiArea area;
        area.show();
        auto *w = show_form<Tfrm_imp_excel>(&area);
        // Before any file is loaded, the preview holds a single header row as a template.
        QCOMPARE(w->sheet()->model()->rowCount(), 1); // the header row as a template
        QTemporaryDir dir;
        // Each row has 35 empty cells; cell 1 holds the name, cell 2 the status number and cell 8
        // a number, and the bad row puts a text that is not a date into cell 7.
        QStringList good(35), bad(35), nameless(35);
        good[1] = "王一";
        good[2] = "32010000000001";
        good[8] = "88.5";
        bad[1] = "李二";
        bad[2] = "32010000000002";
        bad[7] = "不是日期";
        nameless[2] = "32010000000003";
        const QString book = dir.filePath("new.xlsx");
        // The first row carries the headers from importHeaders, then the three data rows.
        Workbook::writeRows(book, {importHeaders(), good, nameless, bad});
        FileDialog::setNextFileName(book);
        click(w, "btn_browse");
        QCOMPARE(MessageBox::last().text, QString("加载成功！"));
        QCOMPARE(w->sheet()->model()->rowCount(), 4);
        // A file that is no workbook: the frame's message, the preview as it was.
        const QString junk = dir.filePath("junk.xls");
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
        f.close();
        FileDialog::setNextFileName(junk);
        click(w, "btn_browse");
        // A file that is no workbook gets a message naming it, and the preview keeps its four
        // rows.
        QVERIFY(MessageBox::last().text.contains(junk));
        QCOMPARE(w->sheet()->model()->rowCount(), 4);
        // A small file whose 600,000 cells all show one text of 8 MB: refused
        // with a message before its text is copied into every cell.
        const QString bomb = dir.filePath("bomb.xlsx");
        // 8 << 20 is 8 MiB of shared text, and 600 × 1000 makes 600,000 cells that point to it, in
        // a file under 1 << 20 bytes.
        QVERIFY(testsupport::writeSharedTextWorkbook(bomb, 8 << 20, 600, 1000));
        QVERIFY(QFileInfo(bomb).size() < 1 << 20);
        FileDialog::setNextFileName(bomb);
        click(w, "btn_browse");
        QVERIFY2(MessageBox::last().text.contains("过大"), qPrintable(MessageBox::last().text));
        QCOMPARE(w->sheet()->model()->rowCount(), 4);

        click(w, "btn_import");
        // Import without a grade is refused.
        QCOMPARE(MessageBox::last().text, QString("请选择年级代码！"));
        type(w, "cmb_grade", "0101");
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(w, "btn_import");
        QCOMPARE(MessageBox::last().text,
                 QString("导入完成，有错误出现，请查看导入的错误列表！针对错误的列表经修改后再次导入。"));
        // The bad row is listed in the error memo by name and status number, tab-separated.
        QVERIFY(child<QPlainTextEdit>(w, "memo_errors")->toPlainText().contains("姓名：李二\t学籍号：32010000000002"));
        // Only 王一 is imported; neither the bad row nor the nameless one reaches
        // xj_new_student_info.
        QCOMPARE(frame::column(db, "SELECT stud_name FROM xj_new_student_info").join(','), QString("王一"));
    }
};

// QTEST_MAIN builds a full QApplication, which the windows need.
QTEST_MAIN(StudentWindowsTest)
#include "tst_studentwindows.moc"
