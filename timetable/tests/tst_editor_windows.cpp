// The timetable editors on the offscreen platform, driven by objectName.
#include "TimetableFixture.h"
#include "WindowDriving.h"
#include "timetable/CurrentGrade.h"
#include "timetable/GridOps.h"
#include "timetable/windows/ArrangeWizard.h"
#include "timetable/windows/ClassTimetableEditor.h"
#include "timetable/windows/MainWindow.h"
#include "timetable/windows/HeadingsWindow.h"
#include "timetable/windows/LessonGridView.h"
#include "timetable/windows/TimetableRangeWindows.h"
#include "timetable/windows/TeacherTimetableEditor.h"

#include "frame/Database.h"
#include "frame/FileDialog.h"
#include "frame/MessageBox.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace timetable;
using frame::MessageBox;
using testsupport::TempDatabase;
using namespace driving;

namespace {


// The grid tests below find 7 lessons a day with Saturday unselectable. There are three plan rows:
// 语文 for class 01 with 张三 at 5 lessons, and 体育 with 王五 at 2 lessons for each of 01 and 02.
// prepare_grid_rows is called so the class editor has rows to show.
void buildSchool(const QSqlDatabase &db)
{
    fixture::addGrade(db, "初一", 5, 7, 4);
    fixture::addPlan(db, "初一", "01", "语文", "张三", 5);
    fixture::addPlan(db, "初一", "01", "体育", "王五", 2);
    fixture::addPlan(db, "初一", "02", "体育", "王五", 2);
    prepare_grid_rows(db);
}

// Chooses a text in the choice box over a cell, as the operator does.
void choose(QWidget *editor, int hour, int day, const QString &text)
{
    auto *grid = child<QTableWidget>(editor, "grid_lessons");
    // Row hour-1 and column day: lesson 1 of day 1 is the cell (0, 1).
    grid->setCurrentCell(hour - 1, day);
    auto *box = child<QComboBox>(editor, "cmb_choice");
    const int at = box->findText(text);
    // A QVERIFY in this helper returns only from the helper, so the calling test goes on after a
    // missing text and should check it.
    QVERIFY2(at >= 0, qPrintable(text));
    box->setCurrentIndex(at);
    // setCurrentIndex alone does not emit textActivated, which Qt emits only for user choices, so
    // the signal is emitted by hand as the operator's pick would.
    emit box->textActivated(text);
}

// The class timetables of all courses, chosen with their window's defaults and
// previewed; null when no preview opened.
QPrintPreviewDialog *previewAllCourses(Tfrm_main &main)
{
    // Accepting the selection window with its defaults previews every class of the current grade;
    // the preview is found by objectName and is null if none opened.
    main.findChild<QAction *>("act_class_report4")->trigger();
    auto *choice = childWindow<Tfrm_sele_allcourse>(main);
    if (!choice)
        return nullptr;
    click(choice, "btn_ok");
    return main.findChild<QPrintPreviewDialog *>("ReportPreview");
}

// 课程表调整 with the grade picked in its list with the mouse, as the operator
// takes up a grade's timetable by hand.
Tfrm_class_course *adjustGrade(Tfrm_main &main, const QString &grade)
{
    main.findChild<QAction *>("act_course_adjust")->trigger();
    auto *editor = childWindow<Tfrm_class_course>(main);
    // The grade is picked only when the editor opened; a failed pick shows in
    // QTest::currentTestFailed, which callers check.
    if (editor)
        testsupport::pickWithMouse(child<QComboBox>(editor, "cmb_grade"), grade);
    return editor;
}

// Clicks a cell of the week grid, as the operator picks the lesson to change.
void clickCell(QWidget *editor, int hour, int day)
{
    auto *grid = child<QTableWidget>(editor, "grid_lessons");
    // The click goes to the viewport at the centre of the cell's rectangle, the coordinates a
    // mouse click on the grid uses.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(hour - 1, day)).center());
}

// The cell is painted as a busy slot of the selected plan row.
bool markedBusy(QWidget *editor, int hour, int day)
{
    auto *grid = child<QTableWidget>(editor, "grid_lessons");
    // Busy slots are told apart only by a background brush equal to the palette's dark brush.
    return grid->item(hour - 1, day)->background() == grid->palette().dark();
}

QString cellText(QWidget *editor, int hour, int day)
{
    // Lessons are 1-based and map to rows hour-1; columns are the days as given.
    return child<QTableWidget>(editor, "grid_lessons")->item(hour - 1, day)->text();
}

} // namespace

class EditorWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        MessageBox::clear();
        // current_grade and editorWeek are global, so both are reset to keep an earlier test's
        // grade and week from leaking in.
        current_grade.clear();
        editorWeek() = {}; // as in a program that has shown no grade yet
    }

    // Opened from the tool bar before any grade was chosen, the class editor
    // shows an empty grid and no choice box over it; once a grade is picked
    // the box stands over lesson 1 of day 1.
    void emptyEditorShowsNoChoiceBox_data() { testsupport::addEngineRows(); }
    void emptyEditorShowsNoChoiceBox()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        buildSchool(t.db());
        Tfrm_main main;
        testsupport::showActive(&main);
        QToolBar *tools = main.findChild<QToolBar *>();
        // The tool bar button is clicked with the mouse instead of triggering the action, so the
        // button's own path is exercised.
        QTest::mouseClick(tools->widgetForAction(main.findChild<QAction *>("tb_class_course")), Qt::LeftButton);
        auto *editor = childWindow<Tfrm_class_course>(main);
        QVERIFY(editor);
        auto *grid = child<QTableWidget>(editor, "grid_lessons");
        auto *box = child<QComboBox>(editor, "cmb_choice");
        QCOMPARE(grid->rowCount(), 0);
        QVERIFY2(!box->isVisible(), qPrintable(QString("a choice box stands at %1,%2 over the empty grid")
                                                   .arg(box->x())
                                                   .arg(box->y())));

        // adjustGrade must return the same editor window, so picking a grade fills the open editor
        // and opens no second one.
        QCOMPARE(adjustGrade(main, "初一"), editor);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(grid->rowCount(), 7);
        QVERIFY(box->isVisible());
        // The box stands on the top-left corner of the cell (0, 1), lesson 1 of day 1.
        QCOMPARE(box->pos(), grid->visualRect(grid->model()->index(0, 1)).topLeft());
        // The queued answer is used by whatever question closing the main window asks.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        main.close();
    }

    // The grey marks of busy slots follow each lesson placed or cleared by
    // hand: on the class side the slots of the selected plan row's teacher,
    // on the teacher side those of its class.
    void busyMarksFollowEachMove_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("teacherSide");
        QTest::addColumn<QString>("placed"); // what the choice box places
        for (const QString &engine : testsupport::engines()) {
            QTest::addRow("%s, class editor", qPrintable(engine)) << engine << false << "语文";
            QTest::addRow("%s, teacher editor", qPrintable(engine)) << engine << true << "初一01";
        }
    }
    void busyMarksFollowEachMove()
    {
        QFETCH(QString, engine);
        QFETCH(bool, teacherSide);
        QFETCH(QString, placed);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // 张三 teaches 语文 to 01 and 数学 to 02, so his busy slots show up when either class is looked
        // at.
        fixture::addGrade(db, "初一", 5, 7, 4);
        fixture::addPlan(db, "初一", "01", "语文", "张三", 5);
        fixture::addPlan(db, "初一", "02", "数学", "张三", 5);
        prepare_grid_rows(db);
        // Lesson 1 of day 1 is already 数学 for 02, set in both the class grid and 张三's grid so the
        // two agree.
        fixture::setCell(db, "初一02", 1, 1, "数学", "张三");
        fixture::setTeacherCell(db, "初一", "张三", 1, 1, "初一02", "数学");
        // 02's 数学 plan goes from 5 to 4 lessons, in line with the one lesson already set.
        frame::exec(db, "UPDATE pk_teach_course_result SET course_hour = 4 WHERE class_code = '02'");
        Tfrm_main main;
        testsupport::showActive(&main);
        QWidget *editor = adjustGrade(main, "初一");
        QVERIFY(editor);
        if (QTest::currentTestFailed())
            return;
        if (teacherSide) {
            click(editor, "btn_switch");
            // A zero wait lets pending events run before the new window is looked for.
            QTest::qWait(0);
            editor = childWindow<Tfrm_teacher_course>(main);
            QVERIFY(editor);
            QCOMPARE(child<QLabel>(editor, "lbl_current")->text(), QString("当前教师：张三"));
        }
        auto *plan = child<QTableWidget>(editor, "grid_plan");
        // The first plan row is selected with a real click, since the grey marks follow the
        // selected row.
        QTest::mouseClick(plan->viewport(), Qt::LeftButton, {}, plan->visualRect(plan->model()->index(0, 0)).center());
        QCOMPARE(plan->currentRow(), 0);
        // 张三 teaches 初一02 in lesson 1 of Monday; 初一01 has nothing yet.
        QCOMPARE(markedBusy(editor, 1, 1), !teacherSide);
        QVERIFY(!markedBusy(editor, 2, 3));

        clickCell(editor, 2, 3);
        // The choice box over lesson 2 of day 3 places 语文 on the class side or 初一01 on the teacher
        // side.
        testsupport::pickWithMouse(child<QComboBox>(editor, "cmb_choice"), placed);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(cellText(editor, 2, 3), placed);
        // The plan row stays selected after placing, so the new mark belongs to the same row.
        QCOMPARE(plan->currentRow(), 0);
        QVERIFY2(markedBusy(editor, 2, 3), "the lesson placed is not marked busy");

        testsupport::pickWithMouse(child<QComboBox>(editor, "cmb_choice"), "清空");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(cellText(editor, 2, 3), QString());
        QVERIFY2(!markedBusy(editor, 2, 3), "the lesson cleared is still marked busy");
        // Clearing one lesson must leave the mark from 02's existing lesson in place.
        QCOMPARE(markedBusy(editor, 1, 1), !teacherSide);
        // An empty string means the fixture found no disagreement between the stored grids.
        QCOMPARE(fixture::brokenInvariant(db), QString());
        MessageBox::setNextAnswer(QMessageBox::Yes);
        main.close();
    }

    void classEditorFromTheWizard_data() { testsupport::addEngineRows(); }
    void classEditorFromTheWizard()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        buildSchool(t.db());
        Tfrm_main main;
        main.show();
        main.findChild<QAction *>("act_arrcourse_guide")->trigger();
        auto *wizard = childWindow<Tfrm_arrcourse_guide>(main);
        QVERIFY(wizard);
        // The grade is set by text in the wizard; its button then opens the class editor on the
        // grade's first class.
        child<QComboBox>(wizard, "cmb_grade")->setCurrentText("初一");
        click(wizard, "btn_class_course");
        auto *editor = childWindow<Tfrm_class_course>(main);
        QVERIFY(editor);
        QCOMPARE(current_grade, QString("初一"));
        QCOMPARE(child<QLabel>(editor, "lbl_current")->text(), QString("当前班级：初一01"));
        auto *grid = child<QTableWidget>(editor, "grid_lessons");
        QCOMPARE(grid->rowCount(), 7);
        // Column 6 cannot be selected while column 5 can, so only five day columns take lessons.
        QVERIFY(!(grid->item(0, 6)->flags() & Qt::ItemIsSelectable)); // Saturday is past the week
        QVERIFY(grid->item(0, 5)->flags() & Qt::ItemIsSelectable);
        QCOMPARE(child<QTableWidget>(editor, "grid_plan")->rowCount(), 2);
        // Class 01's two planned courses plus three fixed entries, among them 空课 and 清空, which are
        // used below.
        QCOMPARE(child<QComboBox>(editor, "cmb_choice")->count(), 2 + 3);

        choose(editor, 2, 3, "语文");
        QCOMPARE(fixture::cell(t.db(), "初一01", 2, 3).course, QString("语文"));
        QCOMPARE(fixture::teacherCell(t.db(), "初一", "张三", 2, 3).cls, QString("初一01"));
        QCOMPARE(cellText(editor, 2, 3), QString("语文"));
        // Placing one 语文 lesson lowers the count in column 2 of plan row 0 from 5 to 4.
        QCOMPARE(child<QTableWidget>(editor, "grid_plan")->item(0, 2)->text(), QString("4"));
        QCOMPARE(child<QComboBox>(editor, "cmb_choice")->currentText(), QString("语文"));

        // A taken cell refuses, typing into the box does nothing.
        choose(editor, 2, 3, "体育");
        QCOMPARE(MessageBox::last().text, QString("当前位置有课，请先清空，再加入"));
        const int shown = int(MessageBox::shown().size());
        auto *box = child<QComboBox>(editor, "cmb_choice");
        const int index = box->currentIndex();
        // A raw key press carrying text, followed by typed keys, must neither move the box's
        // choice nor raise another message.
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "体");
        QApplication::sendEvent(box, &typed);
        QTest::keyClicks(box, "t");
        QCOMPARE(box->currentIndex(), index);
        QCOMPARE(int(MessageBox::shown().size()), shown);
        QCOMPARE(fixture::cell(t.db(), "初一01", 2, 3).course, QString("语文"));

        // A plan row dropped on a cell shows there and stores nothing.
        auto *plan = child<QTableWidget>(editor, "grid_plan");
        plan->selectRow(1);
        // The mime data is empty, yet 体育 appears, so what is dropped comes from the selected plan
        // row (row 1, 体育).
        QMimeData mime;
        const QPoint onCell = grid->visualRect(grid->model()->index(3, 4)).center();
        QDragEnterEvent enter(onCell, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &enter);
        QDropEvent drop(QPointF(onCell), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QVERIFY(QApplication::sendEvent(grid->viewport(), &drop));
        QVERIFY(drop.isAccepted());
        QCOMPARE(cellText(editor, 4, 4), QString("体育"));
        // A dropped lesson is only shown: the class cell in the table stays empty.
        QCOMPARE(fixture::cell(t.db(), "初一01", 4, 4).course, QString());

        choose(editor, 1, 1, "体育");
        choose(editor, 1, 2, "空课");
        QCOMPARE(cellText(editor, 1, 2), QString("空课"));
        click(editor, "btn_next");
        QCOMPARE(child<QLabel>(editor, "lbl_current")->text(), QString("当前班级：初一02"));
        // 02 is the grade's last class, so 下一个 is disabled there.
        QVERIFY(!child<QPushButton>(editor, "btn_next")->isEnabled());
        // 王五 already has 01's 体育 in that slot, so his cell joins the class codes: 初一0102.
        choose(editor, 1, 1, "体育"); // joins the PE lesson of 01
        QCOMPARE(fixture::teacherCell(t.db(), "初一", "王五", 1, 1).cls, QString("初一0102"));
        choose(editor, 1, 1, "清空");
        // Clearing 02 drops only its code, leaving 初一01.
        QCOMPARE(fixture::teacherCell(t.db(), "初一", "王五", 1, 1).cls, QString("初一01"));
        QCOMPARE(cellText(editor, 1, 1), QString());

        // The teacher editor shows the teacher's lessons; it replaces the class editor.
        click(editor, "btn_switch");
        QTest::qWait(0);
        auto *teacherEditor = childWindow<Tfrm_teacher_course>(main);
        QVERIFY(teacherEditor);
        // After the switch the class editor is gone; only the teacher editor remains.
        QVERIFY(!childWindow<Tfrm_class_course>(main));
        auto *teachers = child<QListWidget>(teacherEditor, "list_teacher");
        // The list holds 张三 and 王五, and row 1 is 王五.
        QCOMPARE(teachers->count(), 2);
        teachers->setCurrentRow(1);
        QCOMPARE(child<QLabel>(teacherEditor, "lbl_current")->text(), QString("当前教师：王五"));
        QCOMPARE(cellText(teacherEditor, 1, 1), QString("初一01"));
        // Placing a class from the teacher side writes that class's cell too and lowers 体育 for 02
        // from 2 remaining to 1.
        choose(teacherEditor, 3, 1, "初一02");
        QCOMPARE(fixture::cell(t.db(), "初一02", 3, 1).course, QString("体育"));
        QCOMPARE(fixture::remaining(t.db(), "初一", "02", "体育"), 1);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        main.close();
    }

    // From the menu before any grade was chosen: no class, no grade to pick; the reset needs the wizard.
    void classEditorFromTheMenu_data() { testsupport::addEngineRows(); }
    void classEditorFromTheMenu()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        buildSchool(t.db());
        Tfrm_main main;
        main.show();
        main.findChild<QAction *>("act_class_course")->trigger();
        auto *editor = childWindow<Tfrm_class_course>(main);
        QVERIFY(editor);
        // Opened from the menu with no grade chosen, the grade box is disabled and no class is
        // current.
        QVERIFY(!child<QComboBox>(editor, "cmb_grade")->isEnabled());
        QCOMPARE(child<QLabel>(editor, "lbl_current")->text(), QString("当前班级："));
        click(editor, "btn_init");
        QCOMPARE(MessageBox::last().text, QString("请从向导进入！"));

        // The adjustment lets the operator pick the grade.
        main.findChild<QAction *>("act_course_adjust")->trigger();
        // The adjustment action enables the grade box of the editor already open.
        QVERIFY(child<QComboBox>(editor, "cmb_grade")->isEnabled());
        auto *grades = child<QComboBox>(editor, "cmb_grade");
        grades->setCurrentIndex(grades->findText("初一"));
        // The signal is emitted by hand because setCurrentIndex does not emit textActivated.
        emit grades->textActivated("初一");
        QCOMPARE(current_grade, QString("初一"));
        QCOMPARE(child<QLabel>(editor, "lbl_current")->text(), QString("当前班级：初一01"));

        choose(editor, 1, 1, "语文");
        // An Ok answer is queued before each of these buttons, for any question the button asks.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(editor, "btn_backup");
        QCOMPARE(MessageBox::last().text, QString("备份成功！"));
        choose(editor, 1, 1, "清空");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(editor, "btn_restore");
        QCOMPARE(MessageBox::last().text, QString("恢复备份成功！"));
        // Restore brings back the 语文 that was cleared after the backup.
        QCOMPARE(cellText(editor, 1, 1), QString("语文"));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        main.close();
    }

    // Before a grade's first arrangement its classes have no class-grid row; a
    // lesson placed from the teacher editor gives the class its row, so both grids
    // and the remaining count agree.
    void teacherEditorBeforeTheFirstArrangement_data() { testsupport::addEngineRows(); }
    void teacherEditorBeforeTheFirstArrangement()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fixture::addGrade(db, "初一", 5, 7, 4);
        // The class row is inserted directly and prepare_grid_rows is not called, so no class-grid
        // row exists yet.
        frame::exec(db, "INSERT INTO pk_class (grade_name, class_code, teacher) VALUES ('初一', '01', '李老师')");
        fixture::addPlan(db, "初一", "01", "语文", "张三", 5);
        Tfrm_main main;
        testsupport::showActive(&main);
        auto *editor = adjustGrade(main, "初一");
        QVERIFY(editor);
        QCOMPARE(child<QLabel>(editor, "lbl_current")->text(), QString("当前班级：")); // no class row yet
        click(editor, "btn_switch");
        QTest::qWait(0);
        auto *teacherEditor = childWindow<Tfrm_teacher_course>(main);
        QVERIFY(teacherEditor);
        QCOMPARE(child<QLabel>(teacherEditor, "lbl_current")->text(), QString("当前教师：张三"));
        auto *grid = child<QTableWidget>(teacherEditor, "grid_lessons");
        // The cell at model row 1, column 2 is lesson 2 of day 2.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 2)).center());
        testsupport::pickWithMouse(child<QComboBox>(teacherEditor, "cmb_choice"), "初一01");

        QCOMPARE(fixture::teacherCell(db, "初一", "张三", 2, 2).cls, QString("初一01"));
        QCOMPARE(fixture::cell(db, "初一01", 2, 2).course, QString("语文"));
        QCOMPARE(fixture::cell(db, "初一01", 2, 2).teacher, QString("张三"));
        // One lesson out of the 5 planned is placed, leaving 4.
        QCOMPARE(fixture::remaining(db, "初一", "01", "语文"), 4);
        QCOMPARE(fixture::brokenInvariant(db), QString());
        // The class-grid row made for the lesson takes its grade and head teacher from pk_class.
        QCOMPARE(frame::scalar(db, "SELECT grade_name || '/' || charge_teacher FROM pk_class_course").toString(),
                 QString("初一/李老师"));
        // The class editor now shows the class with its lesson.
        click(teacherEditor, "btn_switch");
        QTest::qWait(0);
        editor = childWindow<Tfrm_class_course>(main);
        QVERIFY(editor);
        QCOMPARE(child<QLabel>(editor, "lbl_current")->text(), QString("当前班级：初一01"));
        QCOMPARE(cellText(editor, 2, 2), QString("语文"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        main.close();
    }

    // The selection windows open with no class and no teacher chosen: "确定" as
    // opened prints the whole grade, or every teacher.
    void reportSelectionsOpenUnnarrowed_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("pages");
        for (const QString &e : testsupport::engines()) {
            QTest::addRow("%s: class timetables", qPrintable(e))
                << e << "act_class_report4" << "Tfrm_sele_allcourse" << "cmb_class" << 2;
            QTest::addRow("%s: teacher timetables", qPrintable(e))
                << e << "act_teacher_report1" << "Tfrm_sele_allteacher" << "cmb_teacher" << 2;
        }
    }
    void reportSelectionsOpenUnnarrowed()
    {
        QFETCH(QString, engine);
        QFETCH(QString, command);
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(int, pages);
        TempDatabase t(engine);
        // The report templates are copied into the program folder, where the preview reads them.
        fixture::copyTemplates(t.appDir(), TIMETABLE_REPORT_DIR);
        const QSqlDatabase db = t.db();
        fixture::addGrade(db, "初一", 5, 7, 4);
        // Two classes, each with its own teacher, so both selection windows list two entries.
        for (const auto &[cls, teacher] : {std::pair{"01", "张三"}, std::pair{"02", "李四"}}) {
            frame::exec(db, "INSERT INTO pk_class (grade_name, class_code) VALUES ('初一', ?)", {cls});
            frame::exec(db, "INSERT INTO pk_teacher (grade_name, teacher, course) VALUES ('初一', ?, '语文')", {teacher});
            fixture::addPlan(db, "初一", cls, "语文", teacher, 5);
        }
        prepare_grid_rows(db);
        Tfrm_main main;
        testsupport::showActive(&main);
        main.findChild<QAction *>(command)->trigger();
        QWidget *choice = main.findChild<QWidget *>(window);
        QVERIFY(choice);
        QCOMPARE(child<QComboBox>(choice, box)->currentText(), QString());
        QCOMPARE(child<QComboBox>(choice, box)->count(), 2);
        // The block runs only when the selection window has a grade box; re-picking the grade must
        // clear the class choice again.
        if (auto *grade = choice->findChild<QComboBox *>("cmb_grade")) {
            QCOMPARE(grade->currentText(), QString("初一"));
            // A grade picked: its classes listed anew, none chosen.
            testsupport::pickWithMouse(grade, "初一");
            QCOMPARE(child<QComboBox>(choice, box)->currentText(), QString());
        }
        click(choice, "btn_ok");
        auto *preview = main.findChild<QPrintPreviewDialog *>("ReportPreview");
        QVERIFY(preview);
        auto *pagesShown = preview->findChild<QPrintPreviewWidget *>();
        QVERIFY(pagesShown);
        // updatePreview lays the pages out so pageCount counts them: one page for each of the two
        // classes or teachers.
        pagesShown->updatePreview();
        QCOMPARE(pagesShown->pageCount(), pages);
        preview->close();
        // close only hides the preview, so it is deleted to keep a later findChild from finding
        // it.
        delete preview;
        MessageBox::setNextAnswer(QMessageBox::Ok);
        main.close();
    }

    // "导出PDF" of a previewed timetable proposes the report's title in the
    // folder the clerk last saved a PDF in (at first the program's folder),
    // not the program's folder each time.
    void pdfExportStartsWhereTheLastWasSaved()
    {
        TempDatabase t("sqlite");
        fixture::copyTemplates(t.appDir(), TIMETABLE_REPORT_DIR);
        buildSchool(t.db());
        // Clears any file names queued and any proposal recorded by earlier tests.
        frame::FileDialog::clear();
        Tfrm_main main;
        main.show();
        auto *preview = previewAllCourses(main);
        QVERIFY(preview);
        QAction *exportPdf = preview->findChild<QAction *>("actionExportPdf");
        exportPdf->trigger(); // nothing queued: the clerk cancels
        // The first proposal is the program folder with 课程表.pdf.
        QCOMPARE(frame::FileDialog::lastProposed(), QDir(t.appDir()).filePath("课程表.pdf"));

        QTemporaryDir saved;
        // The name is queued without an extension, and the message and file are expected with .pdf
        // added.
        frame::FileDialog::setNextFileName(QDir(saved.path()).filePath("初一课程表"));
        exportPdf->trigger();
        QCOMPARE(MessageBox::last().text,
                 "导出成功！文件已保存到：\n" + QDir::toNativeSeparators(QDir(saved.path()).filePath("初一课程表.pdf")));
        QVERIFY(QFileInfo::exists(QDir(saved.path()).filePath("初一课程表.pdf")));
        exportPdf->trigger();
        // The next proposal keeps the report's title but uses the folder last saved in.
        QCOMPARE(frame::FileDialog::lastProposed(), QDir(saved.path()).filePath("课程表.pdf"));
        preview->close();
        delete preview;
    }

    // An export of a previewed timetable says where the file went, as
    // RollBook's export of a workbook does ("导出成功！" alone before).
    void exportSaysWhereTheFileWent_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("导出PDF") << "actionExportPdf" << "初一课程表.pdf" << "导出成功！文件已保存到：\n%1";
        // %1 is filled with the saved path in native separators, as the test compares it.
        QTest::newRow("导出到Excel") << "actionExportExcel" << "初一课程表.xlsx" << "导出成功！工作簿已保存到：\n%1";
    }
    void exportSaysWhereTheFileWent()
    {
        QFETCH(QString, action);
        QFETCH(QString, file);
        QFETCH(QString, message);
        TempDatabase t("sqlite");
        fixture::copyTemplates(t.appDir(), TIMETABLE_REPORT_DIR);
        buildSchool(t.db());
        Tfrm_main main;
        main.show();
        auto *preview = previewAllCourses(main);
        QVERIFY(preview);
        QTemporaryDir saved;
        const QString path = QDir(saved.path()).filePath(file);
        frame::FileDialog::setNextFileName(path);
        preview->findChild<QAction *>(action)->trigger();
        QCOMPARE(MessageBox::last().text, message.arg(QDir::toNativeSeparators(path)));
        QVERIFY(QFileInfo::exists(path));
        preview->close();
        delete preview;
    }

    // The headings window, a timetable chosen by class and a list, each previewed.
    void reportWindows()
    {
        TempDatabase t("sqlite");
        fixture::copyTemplates(t.appDir(), TIMETABLE_REPORT_DIR);
        buildSchool(t.db());
        Tfrm_main main;
        main.show();
        main.findChild<QAction *>("tb_report_para")->trigger();
        auto *headings = childWindow<Tfrm_pub_para>(main);
        QVERIFY(headings);
        child<QLineEdit>(headings, "edit_school")->setText("第一中学");
        child<QLineEdit>(headings, "edit_table")->setText("2026学年");
        // The headings are stored in pk_pub_para, and the window closes on 确定; the zero wait lets
        // that close finish before checking.
        click(headings, "btn_ok");
        QTest::qWait(0);
        QVERIFY(!childWindow<Tfrm_pub_para>(main));
        QCOMPARE(frame::scalar(t.db(), "SELECT school_name || course_table FROM pk_pub_para").toString(),
                 QString("第一中学2026学年"));

        main.findChild<QAction *>("act_class_report4")->trigger();
        auto *choice = childWindow<Tfrm_sele_allcourse>(main);
        QVERIFY(choice);
        // The window opened by act_class_report4 carries report number 4.
        QCOMPARE(choice->reportNumber(), 4);
        QCOMPARE(child<QComboBox>(choice, "cmb_grade")->currentText(), QString("初一"));
        click(choice, "btn_ok");
        testsupport::checkPreviewTitled("课程表");
        auto *preview = main.findChild<QPrintPreviewDialog *>("ReportPreview");
        QVERIFY(preview);
        // This report previews on A5 pages.
        QCOMPARE(preview->printer()->pageLayout().pageSize().id(), QPageSize::A5);
        preview->close();
        delete preview;

        main.findChild<QAction *>("act_list_teach_course")->trigger();
        QVERIFY(main.findChild<QPrintPreviewDialog *>("ReportPreview"));
        // The list is previewed at once, with no selection window and no message box.
        QCOMPARE(MessageBox::shown().size(), 0);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        main.close();
    }
};

// QTEST_MAIN creates the application and runs each private slot with its _data rows; the moc
// include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(EditorWindowsTest)
#include "tst_editor_windows.moc"
