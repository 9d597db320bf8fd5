/*
 * Drives ScoreDesk's main window and the windows it opens, on a temporary database, and checks
 * what the operator would see. Each test builds a TempDatabase (once per engine where a _data slot
 * calls addEngineRows), creates Tfrm_main, fires commands by name, and finds the opened MDI child
 * windows with openWindows/openWindow. It then types into dialogs, clicks buttons and compares
 * grid columns, row counts and the messages recorded by frame::MessageBox. Several globals are
 * shared between windows and between tests: frame::read_only_user, the sort_ascending toggle,
 * reader_type and the MessageBox record, so init resets them before every case. Any question box
 * must have its answer queued with MessageBox::setNextAnswer before the click that asks it.
 */
#include "ScoreFixture.h"
#include "scores/Exams.h"
#include "scores/ScoreDeskState.h"
#include "scores/windows/ClassWindows.h"
#include "scores/windows/CourseWindows.h"
#include "scores/windows/ExamListWindows.h"
#include "scores/windows/ExamRoomWindows.h"
#include "scores/windows/ThreeYearWindow.h"
#include "scores/windows/MainWindow.h"
#include "scores/windows/StatsLauncher.h"
#include "scores/windows/TeacherWindows.h"
#include "frame/Database.h"
#include "frame/IniFile.h"
#include "frame/MessageBox.h"
#include "frame/PasswordHash.h"
#include "frame/Session.h"
#include "frame/windows/LoginForm.h"
#include "tests/support/GridTyping.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/TempDatabase.h"
#include "reading/windows/ReadWindow.h"
#include "reading/windows/ReaderTypeWindow.h"
#include "reading/windows/ScoreParametersWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using namespace scores;
using namespace scorestest;
using frame::exec;
using frame::MessageBox;
using frame::scalar;
using testsupport::TempDatabase;

namespace {

// The open child windows of class W.
template <class W> QList<W *> openWindows(const Tfrm_main &main)
{
    QList<W *> out;
    // The exact meta-object is compared instead of using qobject_cast, so a subclass of W is not
    // counted. Sub-windows without a widget are skipped, and the static_cast is sound because the
    // meta-object matched.
    for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
        if (sub->widget() && sub->widget()->metaObject() == &W::staticMetaObject)
            out << static_cast<W *>(sub->widget());
    return out;
}

// Returns the window only when exactly one of class W is open; none or two or more give nullptr,
// so a duplicate window makes the callers' later checks fail instead of quietly picking one.
template <class W> W *openWindow(const Tfrm_main &main)
{
    const QList<W *> all = openWindows<W>(main);
    return all.size() == 1 ? all.first() : nullptr;
}

// Sets the whole text in one step rather than by key presses; the tests that need key-by-key entry
// use testsupport::typeKeys instead.
void type(QWidget *dialog, const QString &name, const QString &text) { child<QLineEdit>(dialog, name)->setText(text); }
void click(QWidget *window, const QString &name) { child<QPushButton>(window, name)->click(); }
// Windows closed with deleteLater stay in the MDI list until their DeferredDelete events run;
// sending those events here makes a closed dialog vanish before openWindows counts again.
void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Clicks a grid row as the operator would, which also writes the left row.
void selectRow(frame::ListWindow *w, int viewRow) { w->grid()->setCurrentIndex(w->grid()->model()->index(viewRow, 0)); }

// Reads the view's model, so rows come back in the order the grid shows them, after any header
// sort, as display text.
QStringList gridColumn(frame::ListWindow *w, int column)
{
    QStringList out;
    const QAbstractItemModel *m = w->grid()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

// Course-teacher rows of grade 0101, each "teacher course class", with the grade's class.
void addCourseTeachers(const QSqlDatabase &db, const QStringList &rows)
{
    // The class row gives grade 0101 a class, so the course-teacher window has a grade to list.
    // Each entry must have three space-separated words: teacher, course and class code.
    exec(db, "INSERT INTO ac_class (grade_code, class_code, prsnum) VALUES ('0101', '010101', 0)");
    for (const QString &row : rows) {
        const QStringList v = row.split(' ');
        exec(db, "INSERT INTO ac_course_teacher (teacher, course_name, grade_code, class_code) VALUES (?, ?, '0101', ?)",
             {v[0], v[1], v[2]});
    }
}

QStringList courseTeacherRows(const QSqlDatabase &db)
{
    // Ordered by id, so rows come back in insertion order and in the same "teacher course class"
    // form that addCourseTeachers takes, which lets a test compare before and after directly.
    return frame::column(db, "SELECT teacher || ' ' || course_name || ' ' || class_code FROM ac_course_teacher ORDER BY id");
}

// The course-teacher window, opened from the menu of a main window on the screen.
Tfrm_CourseTeacher *openCourseTeachers(Tfrm_main &main)
{
    // Shows and activates the main window before firing the command. The result is null unless
    // exactly one course-teacher window is open.
    testsupport::showActive(&main);
    main.command("act_courseteacher")->trigger();
    return openWindow<Tfrm_CourseTeacher>(main);
}

QStringList headers(frame::ListWindow *w)
{
    // Collects the horizontal header titles in column order, for comparison with the titles the
    // windows are expected to set.
    QStringList out;
    const QAbstractItemModel *m = w->grid()->model();
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal).toString();
    return out;
}

} // namespace

// A slot with a _data twin runs once per row of that table; most rows come from addEngineRows, so
// the same steps run on each database engine.
class WindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function and every data row. It clears the recorded
    // messages and resets the read-only flag, the current program and the shared sort toggle, so
    // one case cannot leave state for the next.
    void init()
    {
        MessageBox::clear();
        frame::read_only_user = false;
        frame::Session::setProgram(frame::ProgramInfo::scoreDesk());
        sort_ascending = false;
    }

    // Two rows on the same sqlite database: everything below is checked once as a full operator
    // and once as a read-only one.
    void commandsAndReadOnlyRules_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("full operator") << false;
        QTest::newRow("read-only operator") << true;
    }
    void commandsAndReadOnlyRules()
    {
        QFETCH(bool, readOnly);
        TempDatabase t("sqlite");
        // Set before the main window is built; which commands and editing buttons are visible
        // depends on this flag.
        frame::read_only_user = readOnly;
        Tfrm_main main;
        QCOMPARE(main.windowTitle(), QString("成绩管理系统"));

        // Menu and toolbar entries are separate commands, and the same task can carry different
        // text in each: act_examtype reads 考试种类编辑 while tb_examtype reads 考试种类设置.
        const QList<QPair<QString, QString>> commands = {{"act_class", "班级设置"},
                                                         {"act_course", "课程设置"},
                                                         {"act_examtype", "考试种类编辑"},
                                                         {"act_courseteacher", "任课教师设置"},
                                                         {"act_gradegroup", "班级组设置"},
                                                         {"act_teacher_level", "教师网上权限设置"},
                                                         {"act_teacher_class", "教师任课班级权限设置"},
                                                         {"act_operator", "用户管理"},
                                                         {"act_table_mainten", "清空临时成绩"},
                                                         {"act_readtype", "读卡机设置"},
                                                         {"act_read", "光电阅卷"},
                                                         {"act_exam_list", "成绩编辑"},
                                                         {"act_search", "成绩查询"},
                                                         {"act_exam_place", "编排考场"},
                                                         {"act_threeyear", "学生成绩单"},
                                                         {"act_toolbar", "工具栏"},
                                                         {"act_statusbar", "状态栏"},
                                                         {"act_sql", "数据库接口"},
                                                         {"act_para", "参数设置"},
                                                         {"act_about", "关于..."},
                                                         {"act_help", "帮助"},
                                                         {"act_exit", "退出"},
                                                         {"tb_class", "班级设置"},
                                                         {"tb_course", "课程设置"},
                                                         {"tb_examtype", "考试种类设置"},
                                                         {"tb_read", "光电阅卷"},
                                                         {"tb_exam_list", "成绩编辑"},
                                                         {"tb_search", "成绩查询"},
                                                         {"tb_exam_place", "考场编排"},
                                                         {"tb_operator", "操作员管理"},
                                                         {"tb_help", "系统帮助"},
                                                         {"tb_exit", "退出系统"}};
        for (const auto &[name, text] : commands) {
            // QVERIFY2 stops with the command's name before the text check would go through a null
            // pointer.
            QVERIFY2(main.command(name), qPrintable(name));
            QCOMPARE(main.command(name)->text(), text);
        }
        // The exam rooms open once, read-only for a read-only operator; the three-year sheet opens once.
        main.command("tb_exam_place")->trigger();
        // The toolbar and the menu each trigger the exam rooms once; the second trigger must bring
        // back the window the first opened, not a new one.
        main.command("act_exam_place")->trigger();
        QCOMPARE(openWindows<Tfrm_exam_place>(main).size(), 1);
        // A read-only operator still gets the exam-room window, but in read-only mode.
        QCOMPARE(openWindow<Tfrm_exam_place>(main)->isReadOnly(), readOnly);
        main.command("act_threeyear")->trigger();
        main.command("act_threeyear")->trigger();
        QCOMPARE(openWindows<Tfrm_Print_threeyear>(main).size(), 1);
        // The statistics launcher opens once, its grid locked for a read-only operator.
        main.command("tb_search")->trigger();
        main.command("act_search")->trigger();
        QCOMPARE(openWindows<Tfrm_search>(main).size(), 1);
        QCOMPARE(openWindow<Tfrm_search>(main)->isReadOnly(), readOnly);

        // These commands are hidden from a read-only operator and shown to a full one; the next
        // loop lists commands every operator sees.
        const QStringList hiddenForReadOnly{
            "act_table_mainten", "menu_read", "act_teacher_level", "act_teacher_class", "act_readtype",
            "act_para",          "tb_read"};
        for (const QString &name : hiddenForReadOnly)
            QCOMPARE(main.command(name)->isVisible(), !readOnly);
        for (const char *name : {"act_operator", "act_search", "act_threeyear", "act_sql", "act_about", "act_class",
                                 "act_exam_list", "tb_operator"})
            QVERIFY2(main.command(name)->isVisible(), name);

        // Editing commands of the opened windows; opening again finds the same window.
        main.command("tb_course")->trigger();
        main.command("act_course")->trigger();
        QCOMPARE(openWindows<Tfrm_course>(main).size(), 1);
        auto *course = openWindow<Tfrm_course>(main);
        // The course window's add, delete and modify buttons are hidden exactly when the operator
        // is read-only, and its model is locked to match.
        for (const char *b : {"btn_add", "btn_del", "btn_modi"})
            QCOMPARE(child<QPushButton>(course, b)->isHidden(), readOnly);
        QCOMPARE(course->model()->isReadOnly(), readOnly);

        main.command("act_class")->trigger();
        // In the class and exam-list windows a whole panel (Panel1, Panel2) is hidden for a
        // read-only operator rather than single buttons.
        QCOMPARE(child<QWidget>(openWindow<TFclass_design>(main), "Panel1")->isHidden(), readOnly);
        main.command("act_exam_list")->trigger();
        auto *exams = openWindow<Tfrm_exam_list>(main);
        QCOMPARE(child<QWidget>(exams, "Panel2")->isHidden(), readOnly);
        QCOMPARE(exams->model()->isReadOnly(), readOnly);
        main.command("act_courseteacher")->trigger();
        QCOMPARE(child<QPushButton>(openWindow<Tfrm_CourseTeacher>(main), "btn_import")->isHidden(), readOnly);
        main.command("act_examtype")->trigger();
        QCOMPARE(child<QPushButton>(openWindow<Tfrm_ExamType>(main), "btn_add")->isHidden(), readOnly);
        main.command("act_gradegroup")->trigger();
        QCOMPARE(child<QPushButton>(openWindow<Tfrm_Grade_Group>(main), "btn_modi")->isHidden(), readOnly);
        QVERIFY(MessageBox::shown().isEmpty());

        // The user window is the frame's, open to every operator.
        main.command("tb_operator")->trigger();
        // The user window is a frame:: class, not one of ScoreDesk's, so it is found by its fully
        // qualified class name instead of through openWindows.
        bool userWindow = false;
        for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
            userWindow |= QByteArray(sub->widget()->metaObject()->className()) == "frame::Tfrm_Operator";
        QVERIFY(userWindow);

        // The reader and parameter windows, opened once each.
        main.command("act_readtype")->trigger();
        main.command("act_readtype")->trigger();
        QCOMPARE(openWindows<reading::Tfrm_readtype>(main).size(), 1);
        main.command("act_para")->trigger();
        QCOMPARE(openWindows<reading::Tfrm_para>(main).size(), 1);
    }

    void readOnlyLoginHidesEditing_data() { testsupport::addEngineRows(); }
    void readOnlyLoginHidesEditing()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        // The operator row holds a hash made by frame::hashPassword, so the login has to check the
        // typed password against that hash. The test never sets read_only_user itself (init left
        // it false), so any read-only state below comes from this login.
        exec(t.db(), "INSERT INTO pub_operator (operator, pass, module_code, level) VALUES ('reader', ?, '2', '0')",
             {frame::hashPassword("pw")});
        frame::Tfrm_login login;
        child<QComboBox>(&login, "edit_operator")->setEditText("reader");
        child<QLineEdit>(&login, "edit_pass")->setText("pw");
        // The login has to accept the dialog before the main window is built for the reader
        // operator.
        click(&login, "BitBtn1");
        QCOMPARE(login.result(), int(QDialog::Accepted));

        Tfrm_main main;
        for (const char *name : {"act_table_mainten", "menu_read", "act_teacher_level", "act_teacher_class",
                                 "act_readtype", "act_para", "tb_read"})
            QVERIFY2(!main.command(name)->isVisible(), name);
        main.command("act_class")->trigger();
        QVERIFY(child<QWidget>(openWindow<TFclass_design>(main), "Panel1")->isHidden());
        main.command("tb_exam_list")->trigger();
        auto *exams = openWindow<Tfrm_exam_list>(main);
        QVERIFY(child<QWidget>(exams, "Panel2")->isHidden());
        QVERIFY(exams->model()->isReadOnly());
    }

    void readerTypeAndBars()
    {
        TempDatabase t("sqlite");
        // Reader model 6 is written to card_type.ini before Tfrm_main exists; building the main
        // window loads it into the global reader_type.
        frame::IniFile(frame::Session::appFile("card_type.ini")).writeString("CardType", "cardint", "6");
        {
            // The inner scope destroys this main window before the second one is built, which
            // reads the ini file again.
            Tfrm_main main;
            QCOMPARE(reader_type, 6);
            // Model 6 reads through the vendor's window; another model chosen opens the first reading window.
            main.command("tb_read")->trigger();
            // With model 6, tb_read opens the Tfrm_read_forqs window.
            QCOMPARE(openWindows<reading::Tfrm_read_forqs>(main).size(), 1);
            main.command("act_readtype")->trigger();
            auto *types = openWindow<reading::Tfrm_readtype>(main);
            // Picking the first model and confirming changes reader_type at once, so the next read
            // commands open Tfrm_read instead, and only one of it even when triggered twice.
            types->findChild<QAbstractButton *>("radio_type0")->click();
            click(types, "btn_ok");
            QCOMPARE(reader_type, 0);
            main.command("tb_read")->trigger();
            main.command("act_read")->trigger();
            QCOMPARE(openWindows<reading::Tfrm_read>(main).size(), 1);
            MessageBox::clear();
            QVERIFY(MessageBox::shown().isEmpty());
            auto *bar = main.findChild<QToolBar *>("ToolBar1");
            // The toolbar's built-in toggle action is disabled; act_toolbar is what hides the
            // toolbar.
            QVERIFY(!bar->toggleViewAction()->isEnabled());
            main.command("act_toolbar")->trigger();
            QVERIFY(bar->isHidden());
            main.command("act_statusbar")->trigger();
            QVERIFY(main.statusBar()->isHidden());
            // Only the label prefix is checked, because the time after it changes from run to run.
            QVERIFY(child<QLabel>(&main, "StatusPanel1")->text().startsWith("系统时间：  "));
        }
        // A value that is not a number gives reader model 0 when the next main window is built,
        // and the message names the bad value K7.
        frame::IniFile(frame::Session::appFile("card_type.ini")).writeString("CardType", "cardint", "K7");
        Tfrm_main main;
        QCOMPARE(reader_type, 0);
        QVERIFY(MessageBox::last().text.contains("K7"));
    }

    // "系统帮助" says when the help file is missing, as every program's help does.
    void helpSaysWhenItsFileIsMissing()
    {
        TempDatabase t("sqlite");
        Tfrm_main main;
        main.command("tb_help")->trigger();
        // The message quotes the help file's name inside Chinese quotation marks, with the caption
        // 提示.
        QCOMPARE(MessageBox::last().text, QString("找不到帮助文件“成绩管理.CHM”！"));
        QCOMPARE(MessageBox::last().caption, QString("提示"));
    }

    void exitAsksFirst()
    {
        TempDatabase t("sqlite");
        Tfrm_main main;
        main.show();
        // The answer is queued before the command: No keeps the program running. The Yes queued
        // later lets close() return true.
        MessageBox::setNextAnswer(QMessageBox::No);
        main.command("act_exit")->trigger();
        QVERIFY(main.isVisible());
        QCOMPARE(MessageBox::last().text, QString("您确实要退出本系统吗？"));
        QCOMPARE(MessageBox::last().caption, QString("退出提示"));
        QCOMPARE(MessageBox::last().buttons, (QStringList{"Yes", "No"}));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        QVERIFY(main.close());
    }

    void classWindow_data() { testsupport::addEngineRows(); }
    void classWindow()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // The head counts checked below (3 after the update) come from the students addGrade puts
        // into each class.
        addGrade(db, "0101", 2, 3);
        Tfrm_main main;
        main.command("act_class")->trigger();
        auto *list = openWindow<TFclass_design>(main);
        QCOMPARE(headers(list), (QStringList{"年级代码", "班级代码", "班级名称", "班级人数", "班主任"}));
        // The class grid's model reports no editable flag for its root, so changes go through the
        // dialog.
        QVERIFY(!(list->grid()->model()->flags(QModelIndex()) & Qt::ItemIsEditable));

        click(list, "btn_add");
        auto *dialog = openWindow<Tfrm_class_mainten>(main);
        QCOMPARE(dialog->windowTitle(), QString("增加班级"));
        type(dialog, "edit_classname", "一班");
        type(dialog, "edit_gradecode", "0101");
        type(dialog, "edit_classcode", "010101");
        type(dialog, "edit_teacher", "张");
        click(dialog, "btn_ok");
        // A new class starts with head count 0. The dialog stays open for the next entry: the
        // class code is cleared and the grade code is kept.
        QCOMPARE(gridColumn(list, 1), QStringList{"010101"});
        QCOMPARE(gridColumn(list, 3), QStringList{"0"});
        QCOMPARE(child<QLineEdit>(dialog, "edit_classcode")->text(), QString());
        QCOMPARE(child<QLineEdit>(dialog, "edit_gradecode")->text(), QString("0101"));

        // Adding the same class code again is refused with caption 提示 and no new row; changing the
        // code to 010102 adds the second row.
        type(dialog, "edit_classcode", "010101");
        click(dialog, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("此班级代码已存在！"));
        QCOMPARE(MessageBox::last().caption, QString("提示"));
        type(dialog, "edit_classcode", "010102");
        type(dialog, "edit_prsnum", "40");
        click(dialog, "btn_ok");
        QCOMPARE(count(db, "SELECT count(*) FROM ac_class"), 2);
        // An empty grade code is refused before anything is written.
        type(dialog, "edit_gradecode", "");
        click(dialog, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("年级代码不能为空！"));

        // Change the second row through the dialog; the dialog closes.
        selectRow(list, 1);
        // 修改 reuses the same dialog object, now titled 修改班级 and filled from the selected row;
        // after 确定 it closes and settle lets the deletion finish.
        click(list, "btn_modi");
        QCOMPARE(dialog->windowTitle(), QString("修改班级"));
        QCOMPARE(child<QLineEdit>(dialog, "edit_prsnum")->text(), QString("40"));
        type(dialog, "edit_classname", "二班");
        click(dialog, "btn_ok");
        settle();
        QVERIFY(openWindows<Tfrm_class_mainten>(main).isEmpty());
        QCOMPARE(gridColumn(list, 2), (QStringList{"一班", "二班"}));

        // Head counts from the second row down; the first row keeps its count.
        exec(db, "UPDATE ac_class SET prsnum = 9");
        // Rows changed straight in the database need refresh_query before the grid shows them.
        list->refresh_query();
        selectRow(list, 1);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        // The update starts at the selected grid row and goes down: row 0 keeps the 9 just written
        // and row 1 gets the real count 3. The cursor then goes back to row 0.
        click(list, "btn_update_num");
        QCOMPARE(MessageBox::last().text, QString("确定要对班级人数进行更新吗？"));
        QCOMPARE(gridColumn(list, 3), (QStringList{"9", "3"}));
        QCOMPARE(list->grid()->currentIndex().row(), 0); // back on the first row of the grid

        // No leaves both rows. Yes deletes the current row, which is row 0 after the update.
        MessageBox::setNextAnswer(QMessageBox::No);
        click(list, "btn_del");
        QCOMPARE(count(db, "SELECT count(*) FROM ac_class"), 2);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(list, "btn_del");
        QCOMPARE(MessageBox::last().text, QString("确认要删除此班级记录吗？"));
        QCOMPARE(count(db, "SELECT count(*) FROM ac_class"), 1);

        // This row is in the register's class table (xj_class_info), not in ScoreDesk's ac_class.
        exec(db, "INSERT INTO xj_class_info (grade_code, class_code, class_name, class_prsnum) "
                 "VALUES ('0102', '010201', '初一(1)', 51)");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        // After the import the grid lists only the register's class 010201, with the register's
        // head count 51.
        click(list, "btn_import");
        QCOMPARE(MessageBox::last().text, QString("调入完毕！"));
        QCOMPARE(gridColumn(list, 1), QStringList{"010201"});
        QCOMPARE(gridColumn(list, 3), QStringList{"51"});
    }

    // "From the selected row down" follows the grid's sorted order, not the class codes. Sorted by
    // name the view reads 010103, 010102, 010101; selecting view row 1 and updating gives 010102
    // and 010101 the real count 2, while 010103 above keeps 9.
    void headCountsFollowTheGridOrder()
    {
        TempDatabase t("sqlite");
        const QSqlDatabase db = t.db();
        addGrade(db, "0101", 3, 2);
        for (const auto &[code, name] : {std::pair{"010101", "c"}, std::pair{"010102", "b"}, std::pair{"010103", "a"}})
            exec(db, "INSERT INTO ac_class (grade_code, class_code, class_name, prsnum) VALUES ('0101', ?, ?, 9)",
                 {code, name});
        Tfrm_main main;
        main.command("act_class")->trigger();
        auto *list = openWindow<TFclass_design>(main);
        // Emitting sectionClicked has the same effect as clicking the name column's header.
        emit list->grid()->horizontalHeader()->sectionClicked(2); // by name: a, b, c = 010103, 010102, 010101
        QCOMPARE(gridColumn(list, 1), (QStringList{"010103", "010102", "010101"}));
        selectRow(list, 1);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(list, "btn_update_num");
        QCOMPARE(count(db, "SELECT prsnum FROM ac_class WHERE class_code = '010103'"), 9);
        QCOMPARE(count(db, "SELECT prsnum FROM ac_class WHERE class_code = '010102'"), 2);
        QCOMPARE(count(db, "SELECT prsnum FROM ac_class WHERE class_code = '010101'"), 2);
    }

    void settingsDialogs_data() { testsupport::addEngineRows(); }
    void settingsDialogs()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // The class row gives grade 0101 to the grade lists, and addGradeGroup adds the 实验 group
        // that the course window's group list offers.
        exec(db, "INSERT INTO ac_class (grade_code, class_code, prsnum) VALUES ('0101', '010101', 0)");
        addGradeGroup(db, "0101", "实验", "01");
        Tfrm_main main;

        // Courses: the dialog takes the list's filters.
        main.command("act_course")->trigger();
        auto *courses = openWindow<Tfrm_course>(main);
        // Term index 1 is 下半学期; the add dialog copies the list's grade and term and locks the
        // grade field.
        child<QComboBox>(courses, "cmb_term")->setCurrentIndex(1);
        click(courses, "btn_add");
        auto *course = openWindow<Tfrm_course_mainten>(main);
        QCOMPARE(course->windowTitle(), QString("增加课程"));
        QCOMPARE(child<QLineEdit>(course, "edit_term")->text(), QString("下半学期"));
        QVERIFY(!child<QLineEdit>(course, "edit_gradecode")->isEnabled());
        // An empty course name is refused; 物理 and 化学 are then added in turn from the same open
        // dialog.
        click(course, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("课程名不可为空！"));
        type(course, "edit_course", "物理");
        click(course, "btn_ok");
        type(course, "edit_course", "化学");
        click(course, "btn_ok");
        QCOMPARE(gridColumn(courses, 0), (QStringList{"物理", "化学"}));
        // With no group chosen the courses are stored with an empty group_name, which the database
        // count checks.
        QCOMPARE(count(db, "SELECT count(*) FROM ac_course_list WHERE grade_code = '0101' AND term = '下半学期' "
                           "AND group_name = ''"),
                 2);
        // Nothing has been selected, so 修改 edits the first row, 物理, which becomes 生物.
        click(courses, "btn_modi");
        QCOMPARE(child<QLineEdit>(course, "edit_course")->text(), QString("物理"));
        type(course, "edit_course", "生物");
        click(course, "btn_ok");
        QCOMPARE(gridColumn(courses, 0), (QStringList{"生物", "化学"}));
        // Cancel keeps the course. Ok deletes the current row, so only 化学 is left.
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        click(courses, "btn_del");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(courses, "btn_del");
        QCOMPARE(MessageBox::last().text, QString("确定要删除吗？"));
        QCOMPARE(gridColumn(courses, 0), QStringList{"化学"});
        // Another group shows its own courses; the empty item shows the whole grade's again.
        auto *courseGroup = child<QComboBox>(courses, "cmb_group");
        // The group list starts on its empty item, which shows the courses stored with no group.
        // 实验 has none of its own, and the empty item can be picked again to bring 化学 back.
        QCOMPARE(courseGroup->currentText(), QString());
        courseGroup->setCurrentText("实验");
        QCOMPARE(gridColumn(courses, 0), QStringList{});
        QVERIFY(courseGroup->findText(QString()) >= 0); // an item the operator can pick
        courseGroup->setCurrentIndex(courseGroup->findText(QString()));
        QCOMPARE(courseGroup->currentText(), QString());
        QCOMPARE(gridColumn(courses, 0), QStringList{"化学"});

        // Course teachers: a run of class numbers gives one row per class.
        main.command("act_courseteacher")->trigger();
        auto *teachers = openWindow<Tfrm_CourseTeacher>(main);
        click(teachers, "btn_add");
        auto *teacher = openWindow<Tfrm_courseteacher_mainten>(main);
        type(teacher, "edit_course", "语文");
        type(teacher, "edit_teacher", "王");
        // An empty class list is refused. The list is read as two-digit class numbers after the
        // grade code: 010203 gives 01, 02, 03, that is 010101, 010102 and 010103, one row each.
        click(teacher, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("班级列表不可为空！"));
        type(teacher, "edit_classlist", "010203");
        click(teacher, "btn_ok");
        QCOMPARE(gridColumn(teachers, 1), (QStringList{"010101", "010102", "010103"}));
        // After the rows are written the class list is cleared, ready for the next entry.
        QCOMPARE(child<QLineEdit>(teacher, "edit_classlist")->text(), QString());

        // Exam types and class groups.
        main.command("act_examtype")->trigger();
        auto *types = openWindow<Tfrm_ExamType>(main);
        click(types, "btn_add");
        auto *examType = openWindow<Tfrm_examtype_mainten>(main);
        // An exam type must be chosen before 确定; index 1 of the type list is 期末考试.
        click(examType, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("考试种类不可为空！"));
        child<QComboBox>(examType, "cmb_examtype")->setCurrentIndex(1);
        click(examType, "btn_ok");
        QCOMPARE(gridColumn(types, 0), QStringList{"期末考试"});

        main.command("act_gradegroup")->trigger();
        auto *groups = openWindow<Tfrm_Grade_Group>(main);
        click(groups, "btn_add");
        auto *group = openWindow<Tfrm_grade_group_mainten>(main);
        type(group, "edit_groupname", "理科");
        click(group, "btn_ok");
        // A class group also needs a class list. Here the list is stored as typed, 0102, not
        // expanded into class codes.
        QCOMPARE(MessageBox::last().text, QString("班级列表不可为空！"));
        type(group, "edit_classlist", "0102");
        click(group, "btn_ok");
        QCOMPARE(gridColumn(groups, 1), QStringList{"理科"});
        QCOMPARE(gridColumn(groups, 2), QStringList{"0102"});
    }

    void webAccountsAndRights_data() { testsupport::addEngineRows(); }
    void webAccountsAndRights()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        Tfrm_main main;
        main.command("act_teacher_level")->trigger();
        auto *accounts = openWindow<Tfrm_Teacher_level>(main);
        QCOMPARE(headers(accounts), (QStringList{"教师代码（登录名）", "教师", "权限"}));
        // Opened from the menu, the accounts window has 追加 checked and no 选择 button; the button
        // shows only when another window opens it to pick an account.
        QVERIFY(child<QCheckBox>(accounts, "chk_append")->isChecked());
        QVERIFY(child<QPushButton>(accounts, "btn_select")->isHidden());

        click(accounts, "btn_add");
        auto *dialog = openWindow<Tfrm_teacher_level_mainten>(main);
        type(dialog, "edit_code", "wang");
        type(dialog, "edit_name", "王");
        type(dialog, "edit_pass", "pw1");
        click(dialog, "btn_ok");
        // A missing right is refused; once one is chosen the account is added and listed by its
        // login name.
        QCOMPARE(MessageBox::last().text, QString("教师权限不可为空！"));
        child<QComboBox>(dialog, "cmb_right")->setCurrentIndex(0);
        click(dialog, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("添加完成！"));
        QCOMPARE(gridColumn(accounts, 0), QStringList{"wang"});
        const QString stored = scalar(db, "SELECT pass FROM xj_teacher").toString();
        // The password is kept as a hash, not as the typed text, and must still check against pw1.
        QVERIFY(frame::checkPassword(stored, "pw1").matches && frame::isPasswordHash(stored));

        MessageBox::setNextAnswer(QMessageBox::Ok);
        // 清空 sets the stored password to NULL rather than to an empty string.
        click(accounts, "btn_clear_pass");
        QCOMPARE(MessageBox::last().text, QString("清空完成！"));
        QVERIFY(scalar(db, "SELECT pass FROM xj_teacher").isNull());

        // Class rights: an unknown login name is refused; "..." picks one from the accounts.
        main.command("act_teacher_class")->trigger();
        auto *rights = openWindow<Tfrm_Teacher_Class>(main);
        click(rights, "btn_add");
        auto *right = openWindow<Tfrm_teacher_class_mainten>(main);
        // A login name missing from xj_teacher is refused and no class right is written.
        type(right, "edit_code", "nobody");
        type(right, "edit_class", "010101");
        type(right, "edit_course", "语文");
        click(right, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("此教师代码在教室权限中不存在，请重新录入！"));
        QCOMPARE(count(db, "SELECT count(*) FROM xj_teacher_class"), 0);
        // 选择 opens the same accounts window in pick mode, so its 选择 button now shows. Picking
        // closes that window and puts the chosen login name into the rights dialog.
        click(right, "btn_pick");
        QVERIFY(!child<QPushButton>(accounts, "btn_select")->isHidden());
        click(accounts, "btn_select");
        settle();
        QVERIFY(openWindows<Tfrm_Teacher_level>(main).isEmpty());
        QCOMPARE(child<QLineEdit>(right, "edit_code")->text(), QString("wang"));
        click(right, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("添加完成！"));
        // Column 1 shows the grade, taken as the first four characters of class 010101; the login
        // name stays in the dialog for the next entry.
        QCOMPARE(gridColumn(rights, 1), QStringList{"0101"});
        QCOMPARE(child<QLineEdit>(right, "edit_code")->text(), QString("wang"));
    }

    void examListWindow_data() { testsupport::addEngineRows(); }
    void examListWindow()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        addGrade(db, "0101", 3, 2);
        addGrade(db, "0102", 1, 2);
        // This extra student gives grade 0102 a repeated student code, which the refusal below
        // names.
        addStudent(db, "0102", "010201", "01020101", "重名");
        addGradeGroup(db, "0101", "两班", "0102");
        exec(db, "INSERT INTO ac_exam_type (exam_type) VALUES ('期中考试')");
        Tfrm_main main;
        main.command("tb_exam_list")->trigger();
        auto *list = openWindow<Tfrm_exam_list>(main);
        // Browse, post and write are enabled even before any exam exists.
        for (const char *b : {"btn_browse", "btn_post", "btn_write"})
            QVERIFY(child<QPushButton>(list, b)->isEnabled());

        click(list, "btn_add");
        auto *dialog = openWindow<Tfrm_exam_list_mainten>(main);
        QCOMPARE(dialog->windowTitle(), QString("增加考试列表"));
        // The exam date defaults to today and is never blank, and the type list starts on the
        // first stored type.
        QCOMPARE(child<QDateEdit>(dialog, "date_exam")->date(), QDate::currentDate());
        QVERIFY(!child<QDateEdit>(dialog, "date_exam")->text().isEmpty());
        QCOMPARE(child<QComboBox>(dialog, "cmb_examtype")->currentText(), QString("期中考试"));
        click(dialog, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("年级代码不可为空！"));

        type(dialog, "edit_gradecode", "0101");
        auto *group = child<QComboBox>(dialog, "cmb_group");
        // The group list is filled when it gets focus, from the grade typed so far: grade 0101 has
        // one group.
        QFocusEvent focus(QEvent::FocusIn);
        QApplication::sendEvent(group, &focus);
        QCOMPARE(group->count(), 1);
        group->setEditText("两班");
        click(dialog, "btn_ok");
        // Group 两班 has the class list 0102, so the new exam's roster covers 010101 and 010102. The
        // grade field is cleared after the add.
        QCOMPARE(child<QLineEdit>(dialog, "edit_gradecode")->text(), QString());
        QCOMPARE(gridColumn(list, 0), QStringList{"0101"});
        QCOMPARE(gridColumn(list, 5), QStringList{"两班"});
        const qint64 exam = scalar(db, "SELECT exam_id FROM ac_exam_list").toLongLong();
        QCOMPARE(distinctClasses(db, exam), (QStringList{"010101", "010102"}));

        // A grade whose student codes repeat gets no exam.
        type(dialog, "edit_gradecode", "0102");
        group->setEditText("");
        click(dialog, "btn_ok");
        QCOMPARE(MessageBox::last().text,
                 QString("本年级有重复的学号，请修改后，再添加考试记录！！！\r\n重复学号列表：01020101/"));
        QCOMPARE(MessageBox::last().caption, QString("成绩管理系统"));
        QCOMPARE(count(db, "SELECT count(*) FROM ac_exam_list"), 1);

        // Course scores: "所有" keeps the roster.
        addCourseRows(db, exam, "语文", 80);
        addCourseRows(db, exam, "数学", 70);
        auto *courses = child<QComboBox>(list, "cmb_course");
        QApplication::sendEvent(courses, &focus);
        QCOMPARE(courses->count(), 3);
        QCOMPARE(courses->currentText(), QString("所有"));
        courses->setCurrentIndex(courses->findText("数学"));
        // Deleting 数学 removes only its score rows; the 4 语文 rows of the two group classes stay.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(list, "btn_del_course");
        QCOMPARE(MessageBox::last().text, QString("删除完毕！"));
        QCOMPARE(count(db, "SELECT count(*) FROM ac_current_score WHERE course_name = '数学'"), 0);
        QCOMPARE(count(db, "SELECT count(*) FROM ac_current_score WHERE course_name = '语文'"), 4);
        // Focus refills the list back onto 所有, and deleting with 所有 chosen leaves the 4 roster
        // rows in place.
        QApplication::sendEvent(courses, &focus);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(list, "btn_del_course");
        QCOMPARE(count(db, "SELECT count(*) FROM ac_current_score"), 4);

        // Editing a cell writes it when the cursor leaves the row.
        Exams::create(db, {"0101", "期末考试", "第一学年", "下半学期", QDate(2026, 1, 9), ""}, 2);
        list->refresh_query();
        QAbstractItemModel *grid = list->grid()->model();
        // An impossible date is refused by the model. The type change is accepted but stays in the
        // row until the cursor leaves it, which selectRow(1) does.
        QVERIFY(!grid->setData(grid->index(0, 4), "2026-02-30"));
        QVERIFY(grid->setData(grid->index(0, 1), "月考"));
        QCOMPARE(scalar(db, "SELECT exam_type FROM ac_exam_list WHERE exam_id = ?", {exam}).toString(),
                 QString("期中考试"));
        selectRow(list, 1);
        QCOMPARE(scalar(db, "SELECT exam_type FROM ac_exam_list WHERE exam_id = ?", {exam}).toString(),
                 QString("月考"));

        // A write the database refuses is shown with its text and the row shows the stored value again.
        exec(db, "ALTER TABLE ac_exam_list RENAME TO ac_exam_list_away");
        QVERIFY(grid->setData(grid->index(1, 1), "补考"));
        selectRow(list, 0);
        QCOMPARE(MessageBox::last().icon, frame::MsgIcon::Warning);
        QVERIFY(MessageBox::last().text.contains("ac_exam_list"));
        QCOMPARE(grid->index(1, 1).data().toString(), QString("期末考试"));
        exec(db, "ALTER TABLE ac_exam_list_away RENAME TO ac_exam_list");

        // Cancel keeps both exams. Ok deletes the current exam together with all its score rows.
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        selectRow(list, 0);
        click(list, "btn_del");
        QCOMPARE(count(db, "SELECT count(*) FROM ac_exam_list"), 2);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(list, "btn_del");
        QCOMPARE(MessageBox::last().text, QString("这样，将把本次考试的全部成绩删除。确定要删除吗？"));
        QCOMPARE(count(db, "SELECT count(*) FROM ac_exam_list"), 1);
        QCOMPARE(count(db, "SELECT count(*) FROM ac_current_score WHERE exam_id = ?", {exam}), 0);
        QCOMPARE(gridColumn(list, 1), QStringList{"期末考试"});
    }

    // Lists that are empty because a setting is missing say which window fills them.
    void emptyListsSayWhichWindowFillsThem_data() { testsupport::addEngineRows(); }
    void emptyListsSayWhichWindowFillsThem()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        Tfrm_main main;
        // No classes in ScoreDesk yet: the grade lists of the course, course-teacher and class-group windows.
        for (const char *command : {"act_course", "act_courseteacher", "act_gradegroup"}) {
            main.command(command)->trigger();
            auto *list = qobject_cast<frame::ListWindow *>(main.mdiArea()->activeSubWindow()->widget());
            QVERIFY2(list, command);
            auto *grades = child<QComboBox>(list, "cmb_grade");
            // With no classes the grade list is empty and its placeholder names 从学籍调入. 增加 only
            // shows the message: the number of sub-windows is unchanged, so no dialog opened.
            QCOMPARE(grades->count(), 0);
            QVERIFY2(grades->placeholderText().contains("从学籍调入"), command);
            const int windows = main.mdiArea()->subWindowList().size();
            MessageBox::clear();
            click(list, "btn_add");
            QCOMPARE(MessageBox::last().text, QString("请先在“班级设置”中“从学籍调入”班级！"));
            QCOMPARE(main.mdiArea()->subWindowList().size(), windows);
        }

        // No exam types yet: the new exam dialog says where they are kept and adds nothing.
        addGrade(t.db(), "0101", 1, 2);
        main.command("tb_exam_list")->trigger();
        click(openWindow<Tfrm_exam_list>(main), "btn_add");
        auto *dialog = openWindow<Tfrm_exam_list_mainten>(main);
        auto *types = child<QComboBox>(dialog, "cmb_examtype");
        // With a grade but no exam types, the type list is empty and its placeholder names the
        // window where types are added. 确定 is refused and no exam is written.
        QCOMPARE(types->count(), 0);
        QVERIFY(types->placeholderText().contains("考试种类编辑"));
        auto *grade = child<QLineEdit>(dialog, "edit_gradecode");
        grade->setFocus();
        QTest::keyClicks(grade, "0101");
        MessageBox::clear();
        click(dialog, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("请先在“系统设置 ▸ 考试种类编辑”中增加考试类型！"));
        QCOMPARE(count(t.db(), "SELECT count(*) FROM ac_exam_list"), 0);
        // With a type the same dialog adds the exam.
        exec(t.db(), "INSERT INTO ac_exam_type (exam_type) VALUES ('期中考试')");
        // 增加 again refills the same open dialog's type list, which now holds 期中考试, and the exam is
        // added.
        click(openWindow<Tfrm_exam_list>(main), "btn_add");
        QCOMPARE(types->currentText(), QString("期中考试"));
        grade->setText("0101");
        click(dialog, "btn_ok");
        QCOMPARE(count(t.db(), "SELECT count(*) FROM ac_exam_list"), 1);
    }

    // A teacher has a class once per course. The clerk types, by keys, a class
    // the teacher has already, and a run that names one class twice: refused
    // with the class named, the focus in the class list, nothing written; a
    // change onto another row of the teacher likewise.
    void courseTeacherClassOnce_data() { testsupport::addEngineRows(); }
    void courseTeacherClassOnce()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        exec(db, "INSERT INTO ac_class (grade_code, class_code, prsnum) VALUES ('0101', '010101', 0)");
        Tfrm_main main;
        testsupport::showActive(&main);
        main.command("act_courseteacher")->trigger();
        auto *teachers = openWindow<Tfrm_CourseTeacher>(main);
        QTest::mouseClick(child<QPushButton>(teachers, "btn_add"), Qt::LeftButton);
        auto *d = openWindow<Tfrm_courseteacher_mainten>(main);
        QVERIFY(d);
        auto *course = child<QLineEdit>(d, "edit_course");
        auto *teacher = child<QLineEdit>(d, "edit_teacher");
        auto *classes = child<QLineEdit>(d, "edit_classlist");
        auto *ok = child<QPushButton>(d, "btn_ok");
        // Clears all three fields, types by keys, clears the message record and clicks 确定, so each
        // check sees only that click's messages.
        auto enter = [&](const QString &c, const QString &name, const QString &run) {
            for (QLineEdit *box : {course, teacher, classes})
                box->clear();
            testsupport::typeKeys(course, c);
            testsupport::typeKeys(teacher, name);
            testsupport::typeKeys(classes, run);
            MessageBox::clear();
            QTest::mouseClick(ok, Qt::LeftButton);
        };
        auto rows = [&] {
            return frame::column(db, "SELECT teacher || ' ' || course_name || ' ' || class_code FROM ac_course_teacher "
                                     "ORDER BY teacher, course_name, class_code");
        };
        const QStringList stored{"李 语文 010102", "王 数学 010102", "王 语文 010101", "王 语文 010102"};

        // With grade 0101, 0102 gives 010101 and 010102, and 02 gives 010102, which leaves the
        // four stored rows.
        enter("语文", "王", "0102");
        enter("数学", "王", "02");
        enter("语文", "李", "02");
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::last().text));
        QCOMPARE(rows(), stored);

        // The whole entry is checked before anything is written. 0302 names the new 010103 as well
        // as the taken 010102 and is still refused whole, and 0303 names 010103 twice. Each case
        // gives one message, puts the focus back in the class list and writes nothing.
        const QList<std::tuple<QString, QString, QString, QString>> refused{
            {"语文", "王", "02", "班级010102的语文已有任课教师王，不能重复设置！"},
            {"语文", "王", "0302", "班级010102的语文已有任课教师王，不能重复设置！"},
            {"语文", "王", "0303", "班级列表中的班级010103出现了两次，请检查！"},
        };
        for (const auto &[c, name, run, message] : refused) {
            enter(c, name, run);
            QCOMPARE(MessageBox::shown().size(), 1);
            QCOMPARE(MessageBox::last().text, message);
            QCOMPARE(MessageBox::last().caption, QString("提示"));
            QCOMPARE(d->focusWidget(), classes);
            QCOMPARE(rows(), stored);
        }
        // The grid shows the same four rows as the table.
        QCOMPARE(gridColumn(teachers, 1).size(), stored.size());
        QTest::mouseClick(child<QPushButton>(d, "btn_cancel"), Qt::LeftButton);
        settle();

        // 王's 数学 row changed to 语文: he has 010102 in 语文 already.
        const int mathRow = gridColumn(teachers, 2).indexOf("数学");
        selectRow(teachers, mathRow);
        QTest::mouseClick(child<QPushButton>(teachers, "btn_modi"), Qt::LeftButton);
        d = openWindow<Tfrm_courseteacher_mainten>(main);
        QVERIFY(d);
        course = child<QLineEdit>(d, "edit_course");
        course->clear();
        testsupport::typeKeys(course, "语文");
        MessageBox::clear();
        QTest::mouseClick(child<QPushButton>(d, "btn_ok"), Qt::LeftButton);
        QCOMPARE(MessageBox::last().text, QString("班级010102的语文已有任课教师王，不能重复设置！"));
        QCOMPARE(d->focusWidget(), child<QLineEdit>(d, "edit_classlist"));
        QCOMPARE(rows(), stored);
        // Changing the row to a class he has not yet in 语文 is taken.
        auto *cls = child<QLineEdit>(d, "edit_classlist");
        // Class 010103 is free for him in 语文. The row is changed in place, so the 数学 row is gone
        // rather than a new row added.
        cls->clear();
        testsupport::typeKeys(cls, "010103");
        MessageBox::clear();
        QTest::mouseClick(child<QPushButton>(d, "btn_ok"), Qt::LeftButton);
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::last().text));
        QCOMPARE(rows(), (QStringList{"李 语文 010102", "王 语文 010101", "王 语文 010102", "王 语文 010103"}));
    }

    // 修改 then 确定 with nothing changed saves the row as it stands: it is not
    // its own duplicate, so no message, the dialog closes and the row stays.
    void courseTeacherUnchangedRowSaves_data() { testsupport::addEngineRows(); }
    void courseTeacherUnchangedRowSaves()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // The 010102 row is selected from the grid; its class list shows 010102 alone.
        addCourseTeachers(db, {"王 语文 010101", "王 语文 010102"});
        const QStringList stored = courseTeacherRows(db);
        Tfrm_main main;
        auto *teachers = openCourseTeachers(main);
        QVERIFY(teachers);
        selectRow(teachers, gridColumn(teachers, 1).indexOf("010102"));
        QTest::mouseClick(child<QPushButton>(teachers, "btn_modi"), Qt::LeftButton);
        auto *d = openWindow<Tfrm_courseteacher_mainten>(main);
        QVERIFY(d);
        QCOMPARE(child<QLineEdit>(d, "edit_classlist")->text(), QString("010102"));
        MessageBox::clear();
        // Saving the row unchanged must not count the row itself as a duplicate: no message, the
        // dialog closes and the table is unchanged.
        QTest::mouseClick(child<QPushButton>(d, "btn_ok"), Qt::LeftButton);
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::last().text));
        settle();
        QVERIFY(!openWindow<Tfrm_courseteacher_mainten>(main));
        QCOMPARE(courseTeacherRows(db), stored);
    }

    // The same rule where the grid is edited in place: a row left holding a
    // class its teacher already has for the course is refused with the
    // dialog's message and shows its stored values again; nothing is written.
    // The row is judged as it is left, so two cells typed together count.
    void courseTeacherGridKeepsAClassOnce_data() { testsupport::addEngineRows(); }
    void courseTeacherGridKeepsAClassOnce()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        addCourseTeachers(db, {"王 语文 010101", "王 语文 010102", "王 数学 010102", "李 语文 010102"});
        auto rows = [&] { return courseTeacherRows(db); };
        const QStringList stored = rows();
        Tfrm_main main;
        auto *teachers = openCourseTeachers(main);
        QVERIFY(teachers);
        frame::Grid *grid = teachers->grid();
        // Builds "teacher course class" from grid columns 3, 2 and 1 in view order, to match
        // courseTeacherRows.
        auto shownRow = [&](int viewRow) {
            return QStringList{gridColumn(teachers, 3).value(viewRow), gridColumn(teachers, 2).value(viewRow),
                               gridColumn(teachers, 1).value(viewRow)}
                .join(' ');
        };
        QCOMPARE(shownRow(1), QString("王 语文 010102"));
        // Types into cells of a row by the keys, then leaves the row with the arrow key.
        auto edit = [&](int viewRow, const QList<std::pair<QString, QString>> &cells) {
            // No message may appear while typing; the arrow key leaves the row upward, or downward
            // from row 0, and leaving the row is what judges and writes it.
            MessageBox::clear();
            for (const auto &[title, text] : cells)
                testsupport::typeIntoCell(grid, viewRow, title, text);
            QVERIFY(MessageBox::shown().isEmpty());
            QTest::keyClick(grid, viewRow > 0 ? Qt::Key_Up : Qt::Key_Down);
        };

        // Row 1 (王 语文 010102) moved to 010101, row 2 (王 数学 010102) moved to 语文, and row 3 (李 语文
        // 010102) given to 王 would each repeat a stored row. Each is refused with one message, and
        // the row shows its stored values again.
        const QList<std::tuple<int, QString, QString, QString>> refused{
            {1, "班级", "010101", "班级010101的语文已有任课教师王，不能重复设置！"},
            {2, "课程名", "语文", "班级010102的语文已有任课教师王，不能重复设置！"},
            {3, "任课教师", "王", "班级010102的语文已有任课教师王，不能重复设置！"},
        };
        for (const auto &[row, title, typed, message] : refused) {
            const QString before = shownRow(row);
            edit(row, {{title, typed}});
            QCOMPARE(MessageBox::shown().size(), 1);
            QCOMPARE(MessageBox::last().text, message);
            QCOMPARE(rows(), stored);
            QCOMPARE(shownRow(row), before);
        }

        // Course and class typed together leave the row holding a class he has not yet in 语文: written.
        edit(2, {{"课程名", "语文"}, {"班级", "010103"}});
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::last().text));
        QCOMPARE(rows(), (QStringList{"王 语文 010101", "王 语文 010102", "王 语文 010103", "李 语文 010102"}));
    }

    void titleClicksShareOneToggle()
    {
        TempDatabase t("sqlite");
        // Without class rows the grade list would be empty, as in the empty-lists test.
        exec(t.db(), "INSERT INTO ac_course_teacher (grade_code, class_code, course_name, teacher) VALUES "
                     "('0101', '010102', 'b', 'x'), ('0101', '010101', 'a', 'y'), ('0101', '010103', 'c', 'z')");
        exec(t.db(), "INSERT INTO ac_class (grade_code, class_code, prsnum) VALUES ('0101', '010102', 0), "
                     "('0101', '010101', 0)");
        Tfrm_main main;
        main.command("act_courseteacher")->trigger();
        auto *teachers = openWindow<Tfrm_CourseTeacher>(main);
        auto *header = teachers->grid()->horizontalHeader();
        // The program's toggle starts false: the first click sorts descending.
        emit header->sectionClicked(1);
        QCOMPARE(gridColumn(teachers, 1), (QStringList{"010103", "010102", "010101"}));
        QVERIFY(sort_ascending);
        main.command("act_class")->trigger();
        auto *classes = openWindow<TFclass_design>(main);
        // The class window keeps its own toggle, which starts ascending.
        emit classes->grid()->horizontalHeader()->sectionClicked(1);
        QCOMPARE(gridColumn(classes, 1), (QStringList{"010101", "010102"}));
        QVERIFY(sort_ascending);
        emit header->sectionClicked(1);
        QCOMPARE(gridColumn(teachers, 1), (QStringList{"010101", "010102", "010103"}));
        QVERIFY(!sort_ascending);
    }
};

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
