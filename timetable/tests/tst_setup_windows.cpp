// A small school entered through the setup wizard's windows only, then given
// its teachers and arranged, on the offscreen platform.
#include "TimetableFixture.h"
#include "WindowDriving.h"
#include "timetable/BasicData.h"
#include "timetable/CurrentGrade.h"
#include "timetable/windows/AppointmentByClassWindow.h"
#include "timetable/windows/AppointmentByTeacherWindow.h"
#include "timetable/windows/ArrangeWizard.h"
#include "timetable/windows/ClassWindows.h"
#include "timetable/windows/CourseWindows.h"
#include "timetable/windows/CoursePriorityWindow.h"
#include "timetable/windows/LessonTimeWindow.h"
#include "timetable/windows/GradeWindows.h"
#include "timetable/windows/WeeklyHoursWindow.h"
#include "timetable/windows/LimitsWindow.h"
#include "timetable/windows/MainWindow.h"
#include "timetable/windows/ArrangeOptionsWindow.h"
#include "timetable/windows/SetupWizard.h"
#include "timetable/windows/TeachingTableWindows.h"
#include "timetable/windows/TeacherWindows.h"
#include "timetable/windows/TeacherAssignmentWizard.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/Grid.h"
#include "frame/windows/ShowForm.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QCheckBox>
#include <QSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

using namespace timetable;
using namespace driving;
using frame::MessageBox;
using testsupport::TempDatabase;

namespace {

// Runs the query on the application's default database from frame::Database::db() and returns the
// first value as an int.
int count(const QString &sql) { return frame::scalar(frame::Database::db(), sql).toInt(); }

// Fills the dialog the list window opened with "新增" and presses "确定" once per entry.
template <class D> D *dialogOf(Tfrm_main &main)
{
    // Only looks up the open dialog of type D under the main window. If none is open it aborts the
    // whole test run with qFatal instead of failing a single test.
    D *d = childWindow<D>(main);
    if (!d)
        qFatal("no dialog");
    return d;
}

void setBox(QWidget *dialog, const QString &name, const QString &text)
{
    // setEditText does not emit textActivated, so the signal is emitted by hand. Slots that react
    // to a user's choice, such as refilling dependent boxes, then run. Names that are not combos
    // must be line edits.
    if (auto *combo = dialog->findChild<QComboBox *>(name)) {
        combo->setEditText(text);
        emit combo->textActivated(text);
    } else {
        child<QLineEdit>(dialog, name)->setText(text);
    }
}

void closeWindow(QWidget *w)
{
    click(w, "btn_close");
    // Processes pending events so that the closing, and any deferred deletion, has taken effect
    // before the caller looks for the window.
    QTest::qWait(0);
}

// Confirms the candidate of the class and course shown in the appointment window.
void confirmCandidate(Tfrm_appoint_grade *w, int classRow, int courseRow)
{
    // setCurrentRow does not emit itemClicked, so both clicks are emitted by hand. The class is
    // chosen first, then the course, before the candidate is confirmed.
    auto *classes = child<QListWidget>(w, "list_class");
    auto *courses = child<QListWidget>(w, "list_course");
    classes->setCurrentRow(classRow);
    emit classes->itemClicked(classes->currentItem());
    courses->setCurrentRow(courseRow);
    emit courses->itemClicked(courses->currentItem());
    // true confirms the candidate of the current selection; the teacher window uses false to take
    // a confirmation back.
    w->confirmCurrent(true);
}

} // namespace

class SetupWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test. It clears the recorded message boxes and the current_grade global so
    // that no state from an earlier test carries over.
    void init()
    {
        MessageBox::clear();
        current_grade.clear();
    }

    void schoolThroughTheSetupWizard_data() { testsupport::addEngineRows(); }
    void schoolThroughTheSetupWizard()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        Tfrm_main main;
        main.show();
        main.findChild<QAction *>("tb_setup_guide")->trigger();
        auto *guide = childWindow<Tfrm_setup_guide>(main);
        QVERIFY(guide);
        // The wizard refuses to move on while no grade exists. MessageBox::last() holds the text
        // of the last box shown.
        click(guide, "btn_next");
        QCOMPARE(MessageBox::last().text, QString("年级设置没有完成，不能继续！"));

        click(guide, "btn_grade");
        auto *grades = childWindow<Tfrm_grade>(main);
        click(grades, "btn_add");
        auto *gradeDialog = dialogOf<Tfrm_grade_mainten>(main);
        setBox(gradeDialog, "edit_grade", "初一");
        click(gradeDialog, "btn_ok");
        // The dialog stays open after a save, so the second press tries the same name again and is
        // refused. Only one grade row remains.
        click(gradeDialog, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("此年级名称已经存在，不能添加或修改。"));
        QCOMPARE(grades->model()->rowCount(), 1);

        click(guide, "btn_class");
        click(childWindow<Tfrm_class>(main), "btn_add");
        auto *classDialog = dialogOf<Tfrm_class_mainten>(main);
        setBox(classDialog, "combo_grade", "初一");
        setBox(classDialog, "combo_class", "01");
        // After each save the class-code box moves to the next free code: the first save takes 01,
        // the second 02, and 03 is offered next.
        for (const QString head : {"班一", "班二"}) {
            setBox(classDialog, "edit_teacher", head);
            click(classDialog, "btn_ok");
        }
        QCOMPARE(child<QComboBox>(classDialog, "combo_class")->currentText(), QString("03"));
        QCOMPARE(count("SELECT count(*) FROM pk_class WHERE class_code IN ('01', '02')"), 2);

        click(guide, "btn_next");
        QCOMPARE(MessageBox::last().text, QString("上课时间设置没有完成，不能继续！"));
        // Opening the lesson-time window, which already shows one row, and closing it is all this
        // step needs. The next refusal is about teachers instead.
        click(guide, "btn_course_time");
        auto *times = childWindow<Tfrm_course_time>(main);
        QCOMPARE(times->model()->rowCount(), 1);
        closeWindow(times);
        QVERIFY(!childWindow<Tfrm_course_time>(main));

        click(guide, "btn_course");
        click(childWindow<Tfrm_course>(main), "btn_add");
        auto *courseDialog = dialogOf<Tfrm_course_mainten>(main);
        setBox(courseDialog, "cmb_grade", "初一");
        setBox(courseDialog, "combo_course", "语文");
        click(courseDialog, "btn_ok");
        // After 语文 is saved the course box offers 数学, and the second press saves it. The grade
        // then has the two courses shown in the weekly grid.
        QCOMPARE(child<QComboBox>(courseDialog, "combo_course")->currentText(), QString("数学"));
        click(courseDialog, "btn_ok");

        click(guide, "btn_week_time");
        auto *weekly = childWindow<Tfrm_grade_week_time>(main);
        auto *courseGrid = child<frame::Grid>(weekly, "grid_course");
        frame::GridModel *courseModel = courseGrid->gridModel();
        QCOMPARE(courseModel->rowCount(), 2);
        // Each row is selected before its edit so that submitCurrent writes 4 hours to that row.
        for (int row = 0; row < 2; ++row) {
            courseGrid->selectRow(row);
            QVERIFY(courseModel->setData(courseModel->index(row, courseModel->columnOf("course_hour")), "4"));
            QVERIFY(courseGrid->submitCurrent());
        }
        courseGrid->selectRow(0);
        // 4 + 4 = 8. QTRY retries while events run, because the total is refreshed only after the
        // row change.
        QTRY_COMPARE(child<QLineEdit>(weekly, "edit_allhour")->text(), QString("8"));

        click(guide, "btn_next");
        QCOMPARE(MessageBox::last().text, QString("教师信息设置没有完成，不能继续！"));
        click(guide, "btn_teacher");
        click(childWindow<Tfrm_teacher>(main), "btn_add");
        auto *teacherDialog = dialogOf<Tfrm_teacher_mainten>(main);
        setBox(teacherDialog, "cmb_grade", "初一");
        // Choosing the grade fills the course box with that grade's two courses.
        QCOMPARE(child<QComboBox>(teacherDialog, "combo_course")->count(), 2);
        for (const auto &[course, teacher] : {std::pair{"语文", "张三"}, std::pair{"数学", "李四"}}) {
            setBox(teacherDialog, "combo_course", course);
            setBox(teacherDialog, "edit_teacher", teacher);
            click(teacherDialog, "btn_ok");
        }
        QCOMPARE(count("SELECT count(*) FROM pk_teacher"), 2);

        click(guide, "btn_next");
        // The first press moves past the teacher step; the second is refused at the appointment
        // step.
        click(guide, "btn_next");
        QCOMPARE(MessageBox::last().text, QString("教师任课表设置没有完成，不能继续！"));
        click(guide, "btn_appoint");
        auto *appoint = childWindow<Tfrm_appoint_grade>(main);
        child<QComboBox>(appoint, "cmb_grade")->setCurrentText("初一");
        // Queues Ok as the answer to the next question box, so the initialisation goes ahead
        // without a real dialog.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(appoint, "btn_init");
        QCOMPARE(MessageBox::last().text, QString("更新完成！"));
        // 2 classes × 2 courses gives 4 candidates.
        QCOMPARE(count("SELECT count(*) FROM pk_appoint"), 4);
        // 02 数学 is left without a confirmed teacher for now.
        confirmCandidate(appoint, 0, 0);
        // Course row 0 is 数学 here, so class row 1 with course row 0 is the pair left unconfirmed.
        // It is confirmed later, when the teacher guide asks for it.
        confirmCandidate(appoint, 0, 1);
        confirmCandidate(appoint, 1, 1);
        QCOMPARE(count("SELECT count(*) FROM pk_appoint WHERE flag = '是'"), 3);
        // The same candidates from the teacher's side; confirming and taking back there.
        click(appoint, "btn_teacher");
        // Switching to the teacher view closes the class view; the wait lets that close take
        // effect.
        QTest::qWait(0);
        QVERIFY(!childWindow<Tfrm_appoint_grade>(main));
        auto *byTeacher = childWindow<Tfrm_appoint_teacher>(main);
        QVERIFY(byTeacher);
        QCOMPARE(child<QListWidget>(byTeacher, "list_teacher")->count(), 2);
        QCOMPARE(child<frame::Grid>(byTeacher, "grid")->gridModel()->rowCount(), 2); // 李四's 数学 of 01 and 02
        // false takes back the confirmation of the current row, so the count drops from 3 to 2.
        // true then restores it.
        byTeacher->confirmCurrent(false);
        QCOMPARE(count("SELECT count(*) FROM pk_appoint WHERE flag = '是'"), 2);
        byTeacher->confirmCurrent(true);
        closeWindow(byTeacher);

        // No plan yet: the teacher guide takes over.
        click(guide, "btn_next");
        // The setup guide closes and the teacher guide opens in its place.
        QTest::qWait(0);
        QVERIFY(!childWindow<Tfrm_setup_guide>(main));
        auto *teacherGuide = childWindow<Tfrm_teacher_guide>(main);
        QVERIFY(teacherGuide);
        child<QComboBox>(teacherGuide, "cmb_grade")->setCurrentText("初一");
        click(teacherGuide, "btn_next");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        // This press needs a question answered Ok. It is then refused because 02 数学 has no
        // confirmed teacher, and the appointment window opens again.
        click(teacherGuide, "btn_next");
        QCOMPARE(MessageBox::last().text, QString("初一 02 数学 的任课教师不存在，请指定。"));
        appoint = childWindow<Tfrm_appoint_grade>(main);
        QVERIFY(appoint);
        // Confirms the missing 02 数学 candidate.
        confirmCandidate(appoint, 1, 0);
        closeWindow(appoint);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        // Rebuilding the plan gives one row per class and course, each with 4 weekly hours.
        click(teacherGuide, "btn_redo");
        QCOMPARE(count("SELECT count(*) FROM pk_teach_course_result WHERE course_hour = 4"), 4);

        // The arrange wizard opens from a click on this label.
        QTest::mouseClick(child<QLabel>(teacherGuide, "lbl_arrange_link"), Qt::LeftButton);
        QTest::qWait(0);
        auto *wizard = childWindow<Tfrm_arrcourse_guide>(main);
        QVERIFY(wizard);
        // A fixed seed keeps the arrangement repeatable.
        wizard->setSeed(7);
        child<QComboBox>(wizard, "cmb_grade")->setCurrentText("初一");
        click(wizard, "btn_next");
        click(wizard, "btn_next");
        // The spy is created before the final press, so arrangeFinished cannot be missed. The wait
        // allows up to 30 seconds.
        QSignalSpy finished(wizard, &Tfrm_arrcourse_guide::arrangeFinished);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(wizard, "btn_next");
        QVERIFY(finished.wait(30000));
        // Arranging takes the plan's hours from 16 down to a sum of 0.
        QCOMPARE(count("SELECT sum(course_hour) FROM pk_teach_course_result"), 0);
        // An empty string means fixture::brokenInvariant found nothing wrong in the arranged
        // grids.
        QCOMPARE(fixture::brokenInvariant(t.db()), QString());
        // Answers the box that closing the main window shows.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        main.close();
    }

    // Priorities reach the plan on closing, options are kept, the plan browser
    // opens anew for each preview and completes untyped rows on closing.
    void settingsWindows_data() { testsupport::addEngineRows(); }
    void settingsWindows()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // Class 01 gets a plan row. Class 02 only gets a confirmed appointment, which the plan
        // browser's add dialog picks up later.
        fixture::addGrade(db, "初一", 5, 7, 4);
        QVERIFY(saveCourse(db, 0, "初一", "语文", "主课", "").ok());
        fixture::addPlan(db, "初一", "01", "语文", "张三", 5);
        frame::exec(db, "INSERT INTO pk_appoint (grade_name, class_code, course, course_hour, teacher, flag) "
                        "VALUES ('初一', '02', '语文', 5, '张三', '是')");
        Tfrm_main main;
        main.show();

        main.findChild<QAction *>("act_course_pri")->trigger();
        auto *priorities = childWindow<Tfrm_course_pri>(main);
        frame::GridModel *model = priorities->model();
        priorities->grid()->selectRow(0);
        // The priority is only set in the window's model. The check after closing shows that the
        // value 1 has reached the plan.
        QVERIFY(model->setData(model->index(0, model->columnOf("pri")), "1"));
        closeWindow(priorities);
        QCOMPARE(count("SELECT pri FROM pk_teach_course_result"), 1);

        main.findChild<QAction *>("act_para")->trigger();
        auto *options = childWindow<Tfrm_para>(main);
        child<QCheckBox>(options, "chk_para1")->setChecked(true);
        child<QSpinBox>(options, "edit_para10")->setValue(5);
        click(options, "btn_ok");
        QTest::qWait(0);
        QVERIFY(!childWindow<Tfrm_para>(main));
        // The three option columns are concatenated: para1 checked gives 1, para2 is left as 0,
        // and para10 was set to 5.
        QCOMPARE(frame::scalar(db, "SELECT para1 || para2 || para10 FROM pk_para").toString(), QString("105"));

        fixture::addGrade(db, "初二", 0, 0, 0);
        main.findChild<QAction *>("act_teacher_guide")->trigger();
        auto *guide = childWindow<Tfrm_teacher_guide>(main);
        click(guide, "btn_preview");
        // Each preview opens its own browser window rather than reusing the first one.
        click(guide, "btn_preview");
        QCOMPARE(childWindows<Tfrm_teach_course_brower>(main).size(), 2);
        auto *browser = childWindows<Tfrm_teach_course_brower>(main).first();
        click(browser, "btn_add");
        auto *dialog = childWindow<Tfrm_teach_course_mainten2>(main);
        // The add dialog starts on the appointed teacher and on class 02.
        QCOMPARE(child<QComboBox>(dialog, "combo_teacher")->currentText(), QString("张三"));
        QCOMPARE(child<QComboBox>(dialog, "combo_class")->currentText(), QString("02"));
        click(dialog, "btn_ok");
        // Saving without a weekly hour count is refused.
        QCOMPARE(MessageBox::last().text, QString("请选择周课时数！"));
        child<QComboBox>(dialog, "combo_week_hour")->setCurrentText("3");
        click(dialog, "btn_ok");
        // The new row keeps both hour columns at 3 and has no type until the browser closes.
        QCOMPARE(count("SELECT count(*) FROM pk_teach_course_result WHERE class_code = '02' AND course_hour = 3 "
                       "AND course_hour_first = 3 AND type IS NULL"),
                 1);
        QCOMPARE(browser->model()->rowCount(), 2);
        closeWindow(browser);
        // Closing the browser fills in the missing type. Both plan rows then carry the course type
        // 主课 that saveCourse stored.
        QCOMPARE(count("SELECT count(*) FROM pk_teach_course_result WHERE type = '主课'"), 2);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        main.close();
    }

    // Limits added through the tabs, refused in the boxes' order; combined classes follow the left row.
    void limitsWindow()
    {
        // Runs on sqlite only, with three classes sharing one course and teacher.
        TempDatabase t("sqlite");
        const QSqlDatabase db = t.db();
        fixture::addGrade(db, "初一", 5, 7, 4);
        for (const char *cls : {"01", "02", "03"}) {
            fixture::addPlan(db, "初一", cls, "体育", "王五", 2);
            QVERIFY(saveClass(db, 0, "初一", cls, "", "").ok());
        }
        Tfrm_main main;
        main.show();
        main.findChild<QAction *>("act_limit")->trigger();
        auto *w = childWindow<Tfrm_limit>(main);
        QVERIFY(w);
        QCOMPARE(child<QComboBox>(w, "cmb_course1")->currentText(), QString("体育"));
        child<QComboBox>(w, "cmb_operator1")->setCurrentText("只可以");
        child<QComboBox>(w, "cmb_week1")->setCurrentText("2");
        click(w, "btn_add1");
        // 只可以 with a weekday is refused and the week box is emptied, so the next add succeeds.
        QCOMPARE(MessageBox::last().text, QString("操作符为\"只可以\"时，星期只可以为空"));
        QCOMPARE(child<QComboBox>(w, "cmb_week1")->currentText(), QString());
        click(w, "btn_add1");
        QCOMPARE(child<frame::Grid>(w, "grid1")->gridModel()->rowCount(), 1);
        click(w, "btn_add1");
        // The same grade, course and operator cannot be added a second time.
        QCOMPARE(MessageBox::last().text, QString("相同年级、课程且同一个操作符只允许有一条记录存在，保存未成功！"));

        child<QComboBox>(w, "cmb_class6")->setCurrentText("02");
        click(w, "btn_add6");
        QCOMPARE(child<frame::Grid>(w, "grid6")->gridModel()->rowCount(), 1);
        auto *partners = child<QComboBox>(w, "cmb_class7");
        // The partner box lists the other two classes, leaving out 02 from the left row.
        QCOMPARE(partners->count(), 2);
        partners->setCurrentText("01");
        click(w, "btn_add7");
        // A partner below the left class is refused; 03 is accepted.
        QCOMPARE(MessageBox::last().text, QString("右面的班级不能比左边小！"));
        partners->setCurrentText("03");
        click(w, "btn_add7");
        QCOMPARE(child<frame::Grid>(w, "grid7")->gridModel()->rowCount(), 1);
        // Ok answers the delete confirmation.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(w, "btn_del6");
        QCOMPARE(child<frame::Grid>(w, "grid6")->gridModel()->rowCount(), 0);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        main.close();
    }

    // The settings dialogs stay open entry after entry; their second button reads
    // "关闭" and closes them.
    void dialogsCloseWithTheirSecondButton_data()
    {
        QTest::addColumn<QString>("command"); // empty: the plan browser, opened by the teacher guide
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("grades") << "act_grade" << "Tfrm_grade" << "Tfrm_grade_mainten";
        QTest::newRow("classes") << "act_class" << "Tfrm_class" << "Tfrm_class_mainten";
        QTest::newRow("courses") << "act_course" << "Tfrm_course" << "Tfrm_course_mainten";
        QTest::newRow("teachers") << "act_teacher" << "Tfrm_teacher" << "Tfrm_teacher_mainten";
        QTest::newRow("preparation") << "act_prep_course" << "Tfrm_prep_course" << "Tfrm_prep_course_mainten";
        QTest::newRow("preset teaching") << "act_teach_course" << "Tfrm_teach_course" << "Tfrm_teach_course_mainten";
        QTest::newRow("plan browser") << "" << "Tfrm_teach_course_brower" << "Tfrm_teach_course_mainten2";
    }
    void dialogsCloseWithTheirSecondButton()
    {
        QFETCH(QString, command);
        QFETCH(QString, list);
        QFETCH(QString, dialog);
        TempDatabase t("sqlite");
        Tfrm_main main;
        testsupport::showActive(&main);
        // The plan browser has no menu action, so it is opened straight into the MDI area.
        if (command.isEmpty())
            frame::show_form<Tfrm_teach_course_brower>(main.mdiArea());
        else
            main.findChild<QAction *>(command)->trigger();
        QWidget *listWindow = main.findChild<QWidget *>(list);
        QVERIFY(listWindow);
        click(listWindow, "btn_add");
        QWidget *d = main.findChild<QWidget *>(dialog);
        QVERIFY(d && d->isVisible());
        auto *ok = child<QPushButton>(d, "btn_ok");
        auto *close = child<QPushButton>(d, "btn_cancel");
        QCOMPARE(ok->text(), QString("确定"));
        QCOMPARE(close->text(), QString("关闭"));
        // A real mouse click, so the button's own click handling runs.
        QTest::mouseClick(close, Qt::LeftButton);
        // QTRY is used because the dialog is gone only after later events run, while its list
        // window stays open.
        QTRY_VERIFY(!main.findChild<QWidget *>(dialog));
        QVERIFY(main.findChild<QWidget *>(list));
        // Answers the box that closing the main window shows.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        main.close();
    }

    // "时间设置" stays open, by its own button or its frame, while a row breaks the
    // lesson-time rules, and closes once the rows are right.
    void lessonTimesStayOpenWhileWrong_data() { testsupport::addEngineRows(); }
    void lessonTimesStayOpenWhileWrong()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        fixture::addGrade(t.db(), "初一", 5, 7, 4);
        Tfrm_main main;
        testsupport::showActive(&main);
        main.findChild<QAction *>("act_course_time")->trigger();
        // A QPointer becomes null if the window is deleted. "times && isVisible" therefore checks
        // that a refused close neither hid nor destroyed it.
        const QPointer<Tfrm_course_time> times = childWindow<Tfrm_course_time>(main);
        QVERIFY(times);
        auto *grid = child<frame::Grid>(times, "grid");
        // Clicks the cell in row 0 and opens its editor with F2. Ctrl+A selects the old text so
        // the typed text replaces it, and Return commits the edit.
        const auto typeCell = [&](const QString &column, const QString &text) {
            const QModelIndex cell = grid->model()->index(0, grid->gridModel()->columnOf(column));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
            QTest::keyClick(grid, Qt::Key_F2);
            QWidget *editor = QApplication::focusWidget();
            QVERIFY(editor && editor != grid);
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
        };
        typeCell("day_hour", "6"); // 4 + 3 + 0 lessons no longer make a day
        click(times, "btn_close");
        QTest::qWait(0);
        QCOMPARE(MessageBox::last().text, QString("上下午节数和与每天上课节数不匹配！"));
        QVERIFY(times && times->isVisible());
        // Cleared so the next check proves the message is shown again for a close from the frame.
        MessageBox::clear();
        // Closing through the sub-window frame runs the same check as the window's own button.
        qobject_cast<QMdiSubWindow *>(times->parentWidget())->close(); // the frame's close button
        QTest::qWait(0);
        QCOMPARE(MessageBox::last().text, QString("上下午节数和与每天上课节数不匹配！"));
        QVERIFY(times && times->isVisible());

        // With pm at 2 the sum 4 + 2 + 0 equals the 6 lessons of the day, so the close is allowed.
        typeCell("pm_hour", "2");
        click(times, "btn_close");
        QTRY_VERIFY(!childWindow<Tfrm_course_time>(main));
        // Both edits are saved once the window closes.
        QCOMPARE(frame::scalar(t.db(), "SELECT day_hour || '/' || pm_hour FROM pk_course_time").toString(),
                 QString("6/2"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        main.close();
    }
};

QTEST_MAIN(SetupWindowsTest)
#include "tst_setup_windows.moc"
