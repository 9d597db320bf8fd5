/*
 * GUI tests for the staff program's windows, each run once per database engine through the rows
 * that addEngineRows adds. Every test builds a Program, which is a temporary database plus a shown
 * main window, and opens child windows by triggering the main window's actions. The helpers find
 * widgets by object name and stop the whole run when one is missing. Message boxes and file
 * dialogs are scripted: an answer or file name is queued before the click that needs it, and init
 * clears both queues before each test. Tests check the widgets first and then the rows written,
 * through scalar and column queries.
 */
#include "staff/TeacherArchive.h"
#include "staff/windows/ArticleWindows.h"
#include "staff/windows/MainWindow.h"
#include "staff/windows/RecordEntryWindow.h"
#include "staff/windows/RecordQueryWindow.h"
#include "staff/windows/TeacherSearchWindow.h"
#include "staff/windows/TeacherWriteWindow.h"
#include "frame/Database.h"
#include "frame/FileDialog.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/TempDatabase.h"
#include "TestFiles.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace staff;
using frame::exec;
using frame::MessageBox;
using frame::scalar;
using testsupport::TempDatabase;
using stafftest::jpegBytes;
using stafftest::writeFile;

namespace {

// Inserts one teacher straight into the table with a fixed sex. The default photo is a null
// QVariant typed as QByteArray, so a teacher added without a photo gets a typed null;
// teacherSearch relies on A2 and B1 having none.
void addTeacher(const QSqlDatabase &db, const QString &code, const QString &name, const QString &group,
                const QVariant &photo = QVariant(QMetaType::fromType<QByteArray>()))
{
    exec(db, "INSERT INTO xj_teacher_info (teacher_code, name, sex, course_group, photo) VALUES (?, ?, '男', ?, ?)",
         {code, name, group, photo});
}

// Looks up a child of type W by object name through the whole widget tree. A miss calls qFatal,
// which ends the run instead of failing one check. W must carry a staticMetaObject for the class
// name in that message.
template <class W>
W *get(QWidget *in, const QString &name)
{
    W *w = in->findChild<W *>(name);
    if (!w)
        qFatal("no %s named %s", W::staticMetaObject.className(), qPrintable(name));
    return w;
}

// Returns the object name of the current tab, such as "page_entry" or "page_browse", so a test can
// check which page a window shows.
QString page(QWidget *window) { return get<QTabWidget>(window, "pages")->currentWidget()->objectName(); }

// setText alone does not emit editingFinished, and the windows react to that signal (a typed
// teacher code looks up the name), so the helper emits it by hand. A name with no line edit is
// treated as a combo box, and get stops the run if that is missing too.
void type(QWidget *window, const QString &name, const QString &text)
{
    if (auto *edit = window->findChild<QLineEdit *>(name)) {
        edit->setText(text);
        emit edit->editingFinished();
        return;
    }
    get<QComboBox>(window, name)->setEditText(text);
}

void click(QWidget *window, const QString &name) { get<QPushButton>(window, name)->click(); }

QTableView *grid(QWidget *window) { return get<QTableView>(window, "grid"); }

// Reads the model's display data as a string; date columns come back as "yyyy-MM-dd" text, which
// is the form the tests compare against.
QString cell(QWidget *window, int row, int column)
{
    QAbstractItemModel *m = grid(window)->model();
    return m->data(m->index(row, column)).toString();
}

// Closed windows are removed through deferred deletion, so findChild keeps finding them until
// DeferredDelete events are delivered; this sends them now so "window gone" checks hold.
void deleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The program's main window on a new database, as after the login.
struct Program {
    // Members are built in declaration order, so the database exists before the main window is
    // built and outlives it on teardown.
    TempDatabase db;
    Tfrm_main main;
    explicit Program(const QString &engine) : db(engine) { main.show(); }
    ~Program()
    {
        // Closing the main window asks the exit question, as mainWindowOpensEachWindowOnce shows
        // with No; queuing Yes lets the close go through without blocking.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        main.close();
    }
    template <class W>
    W *open(const QString &action)
    {
        // Opens a window the way a user would. findChild then returns the first window of type W,
        // which is the only one, because each command opens its window just once.
        get<QAction>(&main, action)->trigger();
        W *w = main.findChild<W *>();
        if (!w)
            qFatal("%s did not open its window", qPrintable(action));
        return w;
    }
};

} // namespace

class StaffWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before every test function. It drops recorded messages, queued answers and
    // queued file names so nothing leaks between tests, and it sets the program info the windows
    // read.
    void init()
    {
        MessageBox::clear();
        frame::FileDialog::clear();
        frame::Session::setProgram(frame::ProgramInfo::staffDesk());
    }

    // Adds one row per engine; each test then reads it with QFETCH(engine).
    void mainWindowOpensEachWindowOnce_data() { testsupport::addEngineRows(); }
    void mainWindowOpensEachWindowOnce()
    {
        QFETCH(QString, engine);
        Program p(engine);
        QCOMPARE(p.main.windowTitle(), QString("教师教务管理系统"));
        QVERIFY(get<QLabel>(&p.main, "label_time")->text().startsWith("系统时间：  "));
        // Each pair is an action name and the title its window must carry.
        const QList<QPair<QString, QString>> commands = {
            {"act_teacher_write", "教师档案录入"},  {"act_teacher_search", "教师档案查询"},
            {"act_gain", "教师获奖录入"},          {"act_gain_mainten", "教师获奖查询维护"},
            {"act_gkk", "教师公开课录入"},         {"act_gkk_mainten", "教师公开课查询维护"},
            {"act_lwlz", "教师论文论著录入"},      {"act_lwlz_mainten", "教师论文论著查询维护"},
            {"act_write", "论文录入"},             {"act_search", "文章查询"},
            {"act_mainten", "论文维护"}};
        // Each action fires twice, yet the count after the loop equals the number of commands
        // (11). The second trigger only brings the existing window to the front.
        for (const auto &[action, caption] : commands) {
            get<QAction>(&p.main, action)->trigger();
            get<QAction>(&p.main, action)->trigger();
            QCOMPARE(p.main.mdiArea()->activeSubWindow()->widget()->windowTitle(), caption);
        }
        QCOMPARE(p.main.mdiArea()->subWindowList().size(), commands.size());
        // The tool bar runs the same commands.
        get<QAction>(&p.main, "tb_teacher_search")->trigger();
        QCOMPARE(p.main.mdiArea()->activeSubWindow()->widget()->windowTitle(), QString("教师档案查询"));
        QCOMPARE(p.main.mdiArea()->subWindowList().size(), commands.size());

        get<QAction>(&p.main, "act_toolbar")->toggle();
        QVERIFY(!get<QWidget>(&p.main, "toolbar")->isVisible());

        // Answering No to the exit question keeps the main window and all 11 sub-windows; the box
        // offers exactly Yes and No.
        MessageBox::setNextAnswer(QMessageBox::No);
        get<QAction>(&p.main, "act_close")->trigger();
        QCOMPARE(MessageBox::last().caption, QString("退出提示"));
        QCOMPARE(MessageBox::last().text, QString("您确实要退出本系统吗？"));
        QCOMPARE(MessageBox::last().buttons, (QStringList{"Yes", "No"}));
        QVERIFY(p.main.isVisible());
        QCOMPARE(p.main.mdiArea()->subWindowList().size(), commands.size());

        // "关闭" closes the window with its frame.
        click(p.main.findChild<Tfrm_mainten *>(), "btn_close");
        // Without delivering the deferred delete, the closed window would still be found here;
        // once it is delivered the count drops from 11 to 10.
        deleteClosed();
        QVERIFY(!p.main.findChild<Tfrm_mainten *>());
        QCOMPARE(p.main.mdiArea()->subWindowList().size(), commands.size() - 1);

        MessageBox::clear();
        get<QAction>(&p.main, "act_help")->trigger(); // no help file beside the program
        QVERIFY(MessageBox::last().text.startsWith("找不到帮助文件“"));
    }

    void teacherEntry_data() { testsupport::addEngineRows(); }
    void teacherEntry()
    {
        QFETCH(QString, engine);
        Program p(engine);
        // The entry window opens on its entry page.
        auto *w = p.open<Tfrm_teacher_write>("act_teacher_write");
        QCOMPARE(page(w), QString("page_entry"));

        // Save checks the code before the name. " T001 " passes, and later shows as "T001" in the
        // grid, while a name of spaces counts as empty, so both fields are trimmed before they are
        // checked and stored.
        type(w, "edit_name", "张三");
        click(w, "btn_save");
        QCOMPARE(MessageBox::last().text, QString("教师编号不可为空!"));
        QCOMPARE(MessageBox::last().caption, QString("提示"));
        type(w, "edit_teacher_code", " T001 ");
        type(w, "edit_name", "  ");
        click(w, "btn_save");
        QCOMPARE(MessageBox::last().text, QString("教师姓名不可为空!"));

        // The file dialog returns the queued path; the path lands in the photo box and the preview
        // is loaded from it.
        const QString photo = writeFile(p.db.appDir(), "t001.jpg", jpegBytes());
        frame::FileDialog::setNextFileName(photo);
        click(w, "btn_photo");
        QCOMPARE(get<QLineEdit>(w, "edit_photo")->text(), photo);
        QVERIFY(!get<QLabel>(w, "label_preview")->pixmap().isNull());

        type(w, "edit_name", "张三");
        type(w, "combo_sex", "男");
        type(w, "combo_duty", "年级主任");
        // An apostrophe in the phone number is stored and shown unchanged.
        type(w, "edit_link", "0571-1234'5");
        get<QDateEdit>(w, "date_birth")->setDate(QDate(1975, 9, 10));
        // Comparing the message count before and after proves that a successful save shows no box
        // at all. Afterwards the code, duty and photo boxes are cleared, the birth date is kept,
        // and the stored photo bytes equal the file's bytes.
        const int shown = MessageBox::shown().size();
        click(w, "btn_save");
        QCOMPARE(MessageBox::shown().size(), shown);
        QCOMPARE(grid(w)->model()->rowCount(), 1);
        QCOMPARE(cell(w, 0, 0), QString("T001"));
        QCOMPARE(cell(w, 0, 3), QString("1975-09-10"));
        QCOMPARE(cell(w, 0, 7), QString("0571-1234'5"));
        QVERIFY(get<QLineEdit>(w, "edit_teacher_code")->text().isEmpty());
        QVERIFY(get<QComboBox>(w, "combo_duty")->currentText().isEmpty());
        QVERIFY(get<QLineEdit>(w, "edit_photo")->text().isEmpty());
        QCOMPARE(get<QDateEdit>(w, "date_birth")->date(), QDate(1975, 9, 10));
        QCOMPARE(scalar(p.db.db(), "SELECT photo FROM xj_teacher_info").toByteArray(), jpegBytes());

        // The browse grid writes a changed cell back; the code stays read-only.
        QAbstractItemModel *rows = grid(w)->model();
        QVERIFY(!(rows->flags(rows->index(0, 0)) & Qt::ItemIsEditable));
        // Editing the name cell writes at once, trimmed: " 张三丰 " is stored without its spaces.
        QVERIFY(rows->setData(rows->index(0, 1), " 张三丰 "));
        QCOMPARE(scalar(p.db.db(), "SELECT name FROM xj_teacher_info").toString(), QString("张三丰"));
        QVERIFY(!rows->setData(rows->index(0, 2), "男性别")); // wider than the column
        // A refused cell write shows an error box and leaves the stored value as it was.
        QCOMPARE(MessageBox::last().caption, QString("错误"));
        QCOMPARE(scalar(p.db.db(), "SELECT sex FROM xj_teacher_info").toString(), QString("男"));

        // "T001 " trims to the code already stored, so it counts as a duplicate and no second row
        // appears.
        type(w, "edit_teacher_code", "T001 ");
        type(w, "edit_name", "李四");
        click(w, "btn_save");
        QCOMPARE(MessageBox::last().text, QString("教师编号已经存在，不能添加!"));
        QCOMPARE(scalar(p.db.db(), "SELECT COUNT(*) FROM xj_teacher_info").toInt(), 1);

        // A chosen file that is no picture is refused and the path stays empty.
        frame::FileDialog::setNextFileName(writeFile(p.db.appDir(), "bad.jpg", "not a picture"));
        click(w, "btn_photo");
        QVERIFY(MessageBox::last().text.startsWith("照片文件不是可以显示的图片："));
        QVERIFY(get<QLineEdit>(w, "edit_photo")->text().isEmpty());

        // A photo past the size limit is refused when it is chosen, and when its
        // path is typed in: nothing is stored.
        const QString huge = writeFile(p.db.appDir(), "huge.jpg", jpegBytes() + QByteArray(9 << 20, '\0'));
        frame::FileDialog::setNextFileName(huge);
        click(w, "btn_photo");
        QVERIFY2(MessageBox::last().text.startsWith("照片文件过大（超过 8 MB）"), qPrintable(MessageBox::last().text));
        QVERIFY(get<QLineEdit>(w, "edit_photo")->text().isEmpty());
        type(w, "edit_teacher_code", "T002");
        type(w, "edit_name", "李四");
        // Typing the path skips the dialog's check, so save checks the size again; the count stays
        // 1 and T002 is not stored.
        type(w, "edit_photo", huge);
        click(w, "btn_save");
        QVERIFY2(MessageBox::last().text.startsWith("照片文件过大（超过 8 MB）"), qPrintable(MessageBox::last().text));
        QCOMPARE(scalar(p.db.db(), "SELECT COUNT(*) FROM xj_teacher_info").toInt(), 1);
    }

    void teacherSearch_data() { testsupport::addEngineRows(); }
    void teacherSearch()
    {
        QFETCH(QString, engine);
        Program p(engine);
        // Three teachers, of whom only A1 has a stored photo.
        addTeacher(p.db.db(), "A1", "张三", "语文组", jpegBytes());
        addTeacher(p.db.db(), "A2", "张三丰", "数学组");
        addTeacher(p.db.db(), "B1", "李四", "语文组");
        auto *w = p.open<Tfrm_teacher_search>("act_teacher_search");
        QCOMPARE(page(w), QString("page_query"));
        // The window opens listing all 3 teachers. The select button stays hidden because no other
        // window asked for a teacher.
        QCOMPARE(get<QLabel>(w, "label_result")->text(), QString("共查出3条记录"));
        QVERIFY(!get<QPushButton>(w, "btn_select")->isVisible());

        // Criteria match part of a value and combine. "张" finds 张三 and 张三丰, adding group "数学"
        // leaves A2, and an emptied box drops its criterion. Sex 女 matches no one, which gives the
        // no-records text instead of a count.
        type(w, "edit_name", "张");
        click(w, "btn_query");
        QCOMPARE(page(w), QString("page_browse"));
        QCOMPARE(get<QLabel>(w, "label_result")->text(), QString("共查出2条记录"));
        type(w, "edit_course_group", "数学");
        click(w, "btn_query");
        QCOMPARE(get<QLabel>(w, "label_result")->text(), QString("共查出1条记录"));
        QCOMPARE(cell(w, 0, 0), QString("A2"));
        type(w, "edit_course_group", "");
        type(w, "combo_sex", "女");
        click(w, "btn_query");
        QCOMPARE(get<QLabel>(w, "label_result")->text(), QString("没有符合条件的记录"));

        // The current row's photo: the stored one, else the shipped picture, else a note.
        type(w, "combo_sex", "");
        type(w, "edit_name", "");
        click(w, "btn_query");
        auto *photo = get<QLabel>(w, "label_photo");
        // Row 0 is A1, whose stored photo is shown. Row 1 is A2 with no photo, and no nophoto.jpg
        // sits in the program folder yet, so the note appears. The file is copied only after the
        // window opened and row 2 still shows it, so it is looked up when the current row changes.
        QVERIFY(!photo->pixmap().isNull());
        grid(w)->setCurrentIndex(grid(w)->model()->index(1, 0));
        QCOMPARE(photo->text(), QString("无照片"));
        QVERIFY(photo->pixmap().isNull());
        QVERIFY(QFile::copy(STAFF_SOURCE_DIR "/nophoto.jpg", p.db.appDir() + "/nophoto.jpg"));
        grid(w)->setCurrentIndex(grid(w)->model()->index(2, 0));
        QVERIFY(!photo->pixmap().isNull());
        QVERIFY(photo->text().isEmpty());

        // Deleting lists every teacher again, whatever the criteria were.
        type(w, "edit_teacher_code", "A");
        // Code "A" lists A1 and A2, and row 1 is A2. Cancel keeps all 3 rows; Ok deletes A2 and
        // relists everyone, so B1 is counted even though "A" would exclude it.
        click(w, "btn_query");
        grid(w)->setCurrentIndex(grid(w)->model()->index(1, 0));
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        click(w, "btn_del");
        QCOMPARE(MessageBox::last().text, QString("确定要删除吗？"));
        QCOMPARE(MessageBox::last().buttons, (QStringList{"OK", "Cancel"}));
        QCOMPARE(scalar(p.db.db(), "SELECT COUNT(*) FROM xj_teacher_info").toInt(), 3);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(w, "btn_del");
        QCOMPARE(MessageBox::last().text, QString("删除成功!"));
        QCOMPARE(frame::column(p.db.db(), "SELECT teacher_code FROM xj_teacher_info ORDER BY id"), (QStringList{"A1", "B1"}));
        QCOMPARE(get<QLabel>(w, "label_result")->text(), QString("共查出2条记录"));
    }

    void pickModeFillsTheAskingWindow_data() { testsupport::addEngineRows(); }
    void pickModeFillsTheAskingWindow()
    {
        QFETCH(QString, engine);
        Program p(engine);
        addTeacher(p.db.db(), "A1", "张三", "语文组");
        addTeacher(p.db.db(), "A2", "王五", "数学组");
        auto *gain = p.open<Tfrm_Gain>("act_gain");
        // The pick button opens the search window tagged with its caller, straight on the browse
        // page with the select button shown.
        click(gain, "btn_pick");
        auto *search = p.main.findChild<Tfrm_teacher_search *>();
        QVERIFY(search);
        QCOMPARE(search->callerTag(), QString("gain"));
        QCOMPARE(page(search), QString("page_browse"));
        QVERIFY(get<QPushButton>(search, "btn_select")->isVisible());
        grid(search)->setCurrentIndex(grid(search)->model()->index(1, 0));
        // Row 1 is A2 王五. Selecting fills the code, name and course group into the asking window
        // and closes the search window, leaving 1 sub-window.
        click(search, "btn_select");
        deleteClosed();
        QVERIFY(!p.main.findChild<Tfrm_teacher_search *>());
        QCOMPARE(p.main.mdiArea()->subWindowList().size(), 1);
        QCOMPARE(get<QLineEdit>(gain, "edit_teacher_code")->text(), QString("A2"));
        QCOMPARE(get<QLineEdit>(gain, "edit_teacher")->text(), QString("王五"));
        QCOMPARE(get<QLineEdit>(gain, "edit_course_group")->text(), QString("数学组"));

        // The asking window was closed meanwhile: "选中" only closes the search window.
        auto *paper = p.open<Tfrm_lwlz>("act_lwlz");
        click(paper, "btn_pick");
        click(paper, "btn_close");
        deleteClosed();
        search = p.main.findChild<Tfrm_teacher_search *>();
        // The tag still names the closed caller; selecting then just closes the search window, and
        // nothing fails.
        QCOMPARE(search->callerTag(), QString("lwlz"));
        click(search, "btn_select");
        deleteClosed();
        QVERIFY(!p.main.findChild<Tfrm_teacher_search *>());

        // An empty result only closes the search window.
        auto *lesson = p.open<Tfrm_Gkk>("act_gkk");
        click(lesson, "btn_pick");
        search = p.main.findChild<Tfrm_teacher_search *>();
        QCOMPARE(search->callerTag(), QString("gkk"));
        // No code starts with "Z", so there is no current row to select and the lesson window
        // stays empty.
        type(search, "edit_teacher_code", "Z");
        click(search, "btn_query");
        click(search, "btn_select");
        deleteClosed();
        QVERIFY(!p.main.findChild<Tfrm_teacher_search *>());
        QVERIFY(get<QLineEdit>(lesson, "edit_teacher_code")->text().isEmpty());
    }

    // After "选中" the entry window that asked is in front again, with the focus
    // in the box after the teacher's, also when other windows are open.
    void pickReturnsToTheAskingWindow_data()
    {
        // One row per engine and entry window, with the object name of the box that should take
        // the focus after a pick.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("nextBox");
        for (const QString &e : testsupport::engines()) {
            QTest::addRow("%s: awards", qPrintable(e)) << e << "act_gain" << "edit_unit";
            QTest::addRow("%s: open lessons", qPrintable(e)) << e << "act_gkk" << "edit_tea_subject";
            QTest::addRow("%s: papers", qPrintable(e)) << e << "act_lwlz" << "edit_tea_subject";
        }
    }
    void pickReturnsToTheAskingWindow()
    {
        QFETCH(QString, engine);
        QFETCH(QString, command);
        QFETCH(QString, nextBox);
        Program p(engine);
        // The main window must be shown and active, or activation and focus cannot be checked.
        // Real mouse clicks through QTest take the same path as a user.
        testsupport::showActive(&p.main);
        addTeacher(p.db.db(), "A1", "张三", "语文组");
        get<QAction>(&p.main, "act_gain_mainten")->trigger(); // another window the clerk has open
        get<QAction>(&p.main, command)->trigger();
        QWidget *entry = testsupport::activeChild(&p.main);
        QVERIFY(qobject_cast<RecordEntryWindow *>(entry));
        QTest::mouseClick(get<QPushButton>(entry, "btn_pick"), Qt::LeftButton);
        auto *search = qobject_cast<Tfrm_teacher_search *>(testsupport::activeChild(&p.main));
        QVERIFY(search);
        QTableView *teachers = grid(search);
        // Clicks the middle of row 0's name cell to make that teacher current, as a user would.
        QTest::mouseClick(teachers->viewport(), Qt::LeftButton, {},
                          teachers->visualRect(teachers->model()->index(0, 1)).center());
        QTest::mouseClick(get<QPushButton>(search, "btn_select"), Qt::LeftButton);
        deleteClosed();
        // Processes pending events so activation and focus changes queued during the close take
        // effect before the checks.
        QTest::qWait(0);
        QVERIFY(!p.main.findChild<Tfrm_teacher_search *>());
        QCOMPARE(testsupport::activeChild(&p.main), entry);
        // The last entry in stacking order is the topmost window, so the asking window is in
        // front.
        QCOMPARE(p.main.mdiArea()->subWindowList(QMdiArea::StackingOrder).last()->widget(), entry);
        QCOMPARE(get<QLineEdit>(entry, "edit_teacher")->text(), QString("张三"));
        testsupport::checkFocusIn(get<QWidget>(entry, nextBox));
    }

    void recordEntryChecks_data() { testsupport::addEngineRows(); }
    void recordEntryChecks()
    {
        QFETCH(QString, engine);
        Program p(engine);
        addTeacher(p.db.db(), "T1", "张三", "语文组");
        auto *w = p.open<Tfrm_Gain>("act_gain");
        QCOMPARE(w->windowTitle(), QString("教师获奖录入"));

        // An unknown code leaves the name empty. A known code, trimmed from " T1 ", overwrites a
        // typed name and also fills the course group.
        type(w, "edit_teacher_code", "T9");
        QVERIFY(get<QLineEdit>(w, "edit_teacher")->text().isEmpty());
        type(w, "edit_teacher", "某人");
        type(w, "edit_teacher_code", " T1 ");
        QCOMPARE(get<QLineEdit>(w, "edit_teacher")->text(), QString("张三"));
        QCOMPARE(get<QLineEdit>(w, "edit_course_group")->text(), QString("语文组"));

        // Save checks the year, then the item, then whether the code exists; the unknown T9 writes
        // no row.
        click(w, "btn_save");
        QCOMPARE(MessageBox::last().text, QString("获奖年度不可为空!"));
        type(w, "edit_gain_year", "2024");
        click(w, "btn_save");
        QCOMPARE(MessageBox::last().text, QString("获奖项目不可为空!"));
        type(w, "edit_item_name", "优质课比赛");
        type(w, "edit_teacher_code", "T9");
        type(w, "edit_teacher", "某人");
        click(w, "btn_save");
        QCOMPARE(MessageBox::last().text, QString("此教师编号不存在，不能添加!"));
        QCOMPARE(scalar(p.db.db(), "SELECT COUNT(*) FROM xx_tea_gain").toInt(), 0);

        type(w, "edit_teacher_code", "T1");
        type(w, "combo_gain_level", "省");
        type(w, "edit_gain_note", "一等奖");
        // A successful save shows no box. Year, code, teacher and item are cleared, while the
        // level and note reach columns 4 and 6.
        const int shown = MessageBox::shown().size();
        click(w, "btn_save");
        QCOMPARE(MessageBox::shown().size(), shown);
        QCOMPARE(grid(w)->model()->rowCount(), 1);
        QCOMPARE(cell(w, 0, 4), QString("优质课比赛"));
        QCOMPARE(cell(w, 0, 6), QString("省"));
        for (const QString &name : {"edit_gain_year", "edit_teacher_code", "edit_teacher", "edit_item_name"})
            QVERIFY2(get<QLineEdit>(w, name)->text().isEmpty(), qPrintable(name));

        // Open lessons: a count such as "1 2" is refused and cleared; year, code, name and date stay.
        auto *g = p.open<Tfrm_Gkk>("act_gkk");
        type(g, "edit_gkk_year", "2024");
        type(g, "edit_teacher_code", "T1");
        type(g, "edit_tea_subject", "分数的意义");
        // "1 2" is not a valid number, so the count box is cleared while the other fields stay for
        // the next try.
        type(g, "edit_attend_peoplecount", "1 2");
        click(g, "btn_save");
        QCOMPARE(MessageBox::last().text, QString("听课人数必须为有效数值!"));
        QVERIFY(get<QLineEdit>(g, "edit_attend_peoplecount")->text().isEmpty());
        get<QDateEdit>(g, "date_gkk_date")->setDate(QDate(2024, 4, 2));
        type(g, "edit_attend_peoplecount", "35");
        // After the save the date shows as "2024-04-02" and the count as 35. The year and teacher
        // stay, and the subject is cleared.
        click(g, "btn_save");
        QCOMPARE(grid(g)->model()->rowCount(), 1);
        QCOMPARE(cell(g, 0, 5), QString("2024-04-02"));
        QCOMPARE(cell(g, 0, 7), QString("35"));
        QCOMPARE(get<QLineEdit>(g, "edit_gkk_year")->text(), QString("2024"));
        QCOMPARE(get<QLineEdit>(g, "edit_teacher")->text(), QString("张三"));
        QVERIFY(get<QLineEdit>(g, "edit_tea_subject")->text().isEmpty());
    }

    void recordQueryAndDeletes_data() { testsupport::addEngineRows(); }
    void recordQueryAndDeletes()
    {
        QFETCH(QString, engine);
        Program p(engine);
        // Inserts one open-lesson row with a fixed year, name and subject; the code, date and
        // level vary.
        const auto add = [&](const QString &code, const QString &level, const QDate &date) {
            exec(p.db.db(), "INSERT INTO xx_tea_gkk (gkk_year, teacher_code, teacher, tea_subject, gkk_date, gain_level) "
                            "VALUES ('2024', ?, '某', '课', ?, ?)",
                 {code, date, level});
        };
        add("T1", "省", QDate(2015, 5, 1)); // older than a year: still listed at first
        add("T1", "省级", QDate::currentDate());
        add("T2", "省", QDate::currentDate().addDays(-3));
        auto *w = p.open<Tfrm_gkk_mainten>("act_gkk_mainten");
        QCOMPARE(page(w), QString("page_query"));
        // The window opens listing all 3 rows, the old one included.
        QCOMPARE(get<QLabel>(w, "label_count")->text(), QString("3"));

        // Level "省" counts 2, the two "省" rows, and not 3, so the level must match exactly and
        // "省级" is left out. Code T1 then counts its 2 rows.
        type(w, "combo_gain_level", "省");
        click(w, "btn_query");
        QCOMPARE(page(w), QString("page_browse"));
        QCOMPARE(get<QLabel>(w, "label_count")->text(), QString("2"));
        type(w, "combo_gain_level", "");
        type(w, "edit_teacher_code", "T1");
        click(w, "btn_query");
        QCOMPARE(get<QLabel>(w, "label_count")->text(), QString("2"));

        // Title sort in the chosen direction.
        emit grid(w)->horizontalHeader()->sectionClicked(5);
        QCOMPARE(cell(w, 0, 5), QString("2015-05-01"));
        get<QComboBox>(w, "combo_order")->setCurrentText("降序");
        emit grid(w)->horizontalHeader()->sectionClicked(5);
        QCOMPARE(cell(w, 0, 5), QDate::currentDate().toString("yyyy-MM-dd"));

        // Cancel deletes nothing. Then row 0, today's "省级" row after the descending sort, is
        // deleted with Ok, leaving 1 listed row and no "省级" row.
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        click(w, "btn_del_one");
        QCOMPARE(get<QLabel>(w, "label_count")->text(), QString("2"));
        grid(w)->setCurrentIndex(grid(w)->model()->index(0, 0));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(w, "btn_del_one");
        QCOMPARE(MessageBox::last().text, QString("删除成功!"));
        QCOMPARE(get<QLabel>(w, "label_count")->text(), QString("1"));
        QCOMPARE(scalar(p.db.db(), "SELECT COUNT(*) FROM xx_tea_gkk WHERE gain_level = '省级'").toInt(), 0);

        MessageBox::setNextAnswer(QMessageBox::Ok);
        // Deleting all removes only the listed T1 rows; T2 was outside the criteria and remains.
        click(w, "btn_del_all");
        QCOMPARE(MessageBox::last().text, QString("删除成功!"));
        QCOMPARE(get<QLabel>(w, "label_count")->text(), QString("0"));
        QCOMPARE(frame::column(p.db.db(), "SELECT teacher_code FROM xx_tea_gkk"), QStringList{"T2"});

        // Papers: a letter in a word-count field is refused and cleared; one end alone is no range.
        exec(p.db.db(), "INSERT INTO xx_tea_lwlz (lwlz_year, teacher_code, teacher, tea_subject, lwlz_date, lw_wordcount) "
                        "VALUES ('2024', 'T1', '某', '论文', ?, 3000)",
             {QDate::currentDate()});
        auto *l = p.open<Tfrm_lwlz_mainten>("act_lwlz_mainten");
        // "3千" is refused and cleared. With only the upper end (100) given, the 3000-word paper is
        // still counted, so one end alone filters nothing; 10 to 100 then excludes it.
        type(l, "edit_lw_wordcount_from", "3千");
        click(l, "btn_query");
        QCOMPARE(MessageBox::last().text, QString("文章字数必须为有效数值!"));
        QVERIFY(get<QLineEdit>(l, "edit_lw_wordcount_from")->text().isEmpty());
        type(l, "edit_lw_wordcount_to", "100");
        click(l, "btn_query");
        QCOMPARE(get<QLabel>(l, "label_count")->text(), QString("1"));
        type(l, "edit_lw_wordcount_from", "10");
        click(l, "btn_query");
        QCOMPARE(get<QLabel>(l, "label_count")->text(), QString("0"));
    }

    void articleEntryLoadSearchAndPurge_data() { testsupport::addEngineRows(); }
    void articleEntryLoadSearchAndPurge()
    {
        QFETCH(QString, engine);
        Program p(engine);
        auto *w = p.open<Tfrm_Write>("act_write");
        QCOMPARE(page(w), QString("page_entry"));
        // Save checks the title, then the author; the apostrophes in the title are kept when it is
        // stored.
        click(w, "btn_save");
        QCOMPARE(MessageBox::last().text, QString("文章题名不可为空!"));
        type(w, "edit_ztm", "浅谈'快乐'教学");
        click(w, "btn_save");
        QCOMPARE(MessageBox::last().text, QString("作者不可为空!"));

        // The text has quotes, an apostrophe and a line break. It is written as GB18030 and must
        // load back exactly, and a missing file shows a read error while the loaded text stays.
        const QString text = "第一段：学生's \"快乐\"\n第二段";
        QStringEncoder gbk("GB18030");
        frame::FileDialog::setNextFileName(writeFile(p.db.appDir(), "article.txt", gbk.encode(text)));
        click(w, "btn_load");
        QCOMPARE(get<QPlainTextEdit>(w, "memo_nr")->toPlainText(), text);
        frame::FileDialog::setNextFileName(p.db.appDir() + "/missing.txt");
        click(w, "btn_load");
        QVERIFY(MessageBox::last().text.startsWith("无法读取文件："));
        QCOMPARE(get<QPlainTextEdit>(w, "memo_nr")->toPlainText(), text);

        type(w, "edit_zrz", "王老师");
        type(w, "edit_flh", "g40");
        type(w, "edit_wxbsdm", "A");
        type(w, "combo_wzdj", "省市级");
        const int shown = MessageBox::shown().size();
        // A successful save shows no box. "g40" is shown as "G40" in column 8, the title and
        // content are cleared, and the code in edit_wxbsdm is kept.
        click(w, "btn_save");
        QCOMPARE(MessageBox::shown().size(), shown);
        QCOMPARE(grid(w)->model()->rowCount(), 1);
        QCOMPARE(cell(w, 0, 1), QString("浅谈'快乐'教学"));
        QCOMPARE(cell(w, 0, 8), QString("G40"));
        QVERIFY(get<QLineEdit>(w, "edit_ztm")->text().isEmpty());
        QVERIFY(get<QPlainTextEdit>(w, "memo_nr")->toPlainText().isEmpty());
        QCOMPARE(get<QLineEdit>(w, "edit_wxbsdm")->text(), QString("A"));
        // An article 400 days old, outside the default 365-day range below.
        exec(p.db.db(), "INSERT INTO xx_fbk (rq, ztm, zrz, nr) VALUES (?, '旧文', '某', '旧的内容')",
             {QDateTime::currentDateTime().addDays(-400)});

        auto *s = p.open<Tfrm_search>("act_search");
        QCOMPARE(page(s), QString("page_query"));
        // The window opens listing both articles, while a query with the default start date counts
        // only the new one.
        QCOMPARE(get<QDateEdit>(s, "date_from")->date(), QDate::currentDate().addDays(-365));
        QCOMPARE(grid(s)->model()->rowCount(), 2);
        click(s, "btn_query");
        QCOMPARE(get<QLabel>(s, "label_count")->text(), QString("1"));
        type(s, "edit_nr", "第二段");
        click(s, "btn_query");
        QCOMPARE(get<QLabel>(s, "label_count")->text(), QString("0"));
        // With no listed row the viewer is not shown; with one row the shared viewer shows its
        // full text.
        click(s, "btn_view"); // nothing to view
        QVERIFY(!Tfrm_wznr::instance()->isVisible());
        type(s, "edit_nr", "第一段");
        click(s, "btn_query");
        QCOMPARE(get<QLabel>(s, "label_count")->text(), QString("1"));
        click(s, "btn_view");
        QVERIFY(Tfrm_wznr::instance()->isVisible());
        QCOMPARE(Tfrm_wznr::instance()->windowTitle(), QString("文章内容浏览"));
        QCOMPARE(Tfrm_wznr::instance()->text(), text);
        Tfrm_wznr::instance()->close();

        auto *m = p.open<Tfrm_mainten>("act_mainten");
        // The purge date also defaults to 365 days back. Cancel keeps both articles, and Ok
        // deletes only the one older than that date.
        QCOMPARE(get<QDateEdit>(m, "date_purge")->date(), QDate::currentDate().addDays(-365));
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        click(m, "btn_del");
        QCOMPARE(scalar(p.db.db(), "SELECT COUNT(*) FROM xx_fbk").toInt(), 2);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(m, "btn_del");
        QCOMPARE(MessageBox::last().text, QString("删除成功!"));
        QCOMPARE(frame::column(p.db.db(), "SELECT ztm FROM xx_fbk"), QStringList{"浅谈'快乐'教学"});
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(StaffWindowsTest)
#include "tst_staff_windows.moc"
