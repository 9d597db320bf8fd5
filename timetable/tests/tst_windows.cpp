// Timetabler's windows on the offscreen platform, driven by objectName.
#include "TimetableFixture.h"
#include "WindowDriving.h"
#include "timetable/CurrentGrade.h"
#include "timetable/windows/ArrangeWizard.h"
#include "timetable/windows/MainWindow.h"
#include "timetable/windows/TeacherPicker.h"
#include "timetable/windows/TeacherAssignmentWizard.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/DesktopLinks.h"
#include "tests/support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace timetable;
using frame::MessageBox;
using frame::exec;
using testsupport::TempDatabase;
using namespace driving;

namespace {

// Names the wizard step now on screen by the objectName of the current page of the "pages" stack.
QString page(QWidget *w) { return child<QStackedWidget>(w, "pages")->currentWidget()->objectName(); }

// Answers the picker, once it is up, with the given row.
void answerPicker(int row)
{
    // The picker is modal, so the click that opens it does not return until it closes. This timer
    // fires inside the picker's event loop. If the picker is not active yet, it reschedules itself
    // on the next turn. It must be armed before that click.
    QTimer::singleShot(0, [row] {
        auto *picker = qobject_cast<Tfrm_sele_teacher *>(QApplication::activeModalWidget());
        if (!picker) {
            answerPicker(row);
            return;
        }
        auto *grid = picker->findChild<QTableView *>("grid");
        // Selects the wanted row in the picker's grid before pressing OK, so that row's teacher is
        // returned.
        grid->setCurrentIndex(grid->model()->index(row, 0));
        QTest::mouseClick(picker->findChild<QPushButton *>("btn_ok"), Qt::LeftButton);
    });
}

} // namespace

class WindowsTest : public QObject {
    Q_OBJECT
private slots:
    // current_grade is global; clearing it keeps a grade chosen in one test from reaching the
    // next.
    void init()
    {
        MessageBox::clear();
        current_grade.clear();
    }

    void mainWindowCommands_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        // Each menu action and toolbar button, by objectName, with its caption and whether it is
        // enabled. Three of them are disabled.
        const QList<std::tuple<const char *, const char *, bool>> rows{
            {"act_report_para", "设置课程表参数", true},
            {"act_grade", "年级设置", true},
            {"act_class", "班级设置", true},
            {"act_course", "科目设置", true},
            {"act_teacher", "教师信息", true},
            {"act_course_time", "上课时间", true},
            {"act_week_time", "课时表设置", true},
            {"act_appoint", "教师任课表", true},
            {"act_prep_course", "备课活动表", true},
            {"act_interest_group", "兴趣组活动表", false},
            {"act_daily_schedule", "作息时间表", false},
            {"act_teach_course", "教师授课表设置", true},
            {"act_class_course", "班级课程表设置", true},
            {"act_course_pri", "课程优先级设置", true},
            {"act_para", "课程表选项设置", true},
            {"act_limit", "安排条件设置", true},
            {"act_setup_guide", "排课向导", true},
            {"act_operators", "用户管理", true},
            {"act_teacher_guide", "教师授课表向导", true},
            {"act_arrange_by_course", "课程表安排向导(按课程)", false},
            {"act_arrcourse_guide", "课程表安排向导", true},
            {"act_course_adjust", "课程表调整", true},
            {"act_class_report1", "全校班级课表(按班级排)", true},
            {"act_class_report5", "班级教师表", true},
            {"act_teacher_report1", "教师课程表", true},
            {"act_teacher_report4", "全校班级教师课表(按教师排)", true},
            {"act_list_appoint", "教师任课表", true},
            {"act_list_prep_course", "备课活动表", true},
            {"act_about", "关于...", true},
            {"act_help", "帮助", true},
            {"act_close", "关闭", true},
            {"act_toolbar", "工具栏", true},
            {"act_statusbar", "状态栏", true},
            {"act_sql_console", "数据库接口", true},
            {"tb_report_para", "设置课程表参数", true},
            {"tb_setup_guide", "课表向导", true},
            {"tb_class_course", "班级课程表设置", true},
            {"tb_teacher_guide", "教师授课表向导", true},
            {"tb_arrcourse_guide", "课程表向导", true},
            {"tb_operators", "操作员管理", true},
            {"tb_help", "系统帮助", true},
            {"tb_close", "退出系统", true},
        };
        // Each data row is named after the action's objectName.
        for (const auto &[name, text, enabled] : rows)
            QTest::newRow(name) << QString(name) << QString(text) << enabled;
    }
    void mainWindowCommands()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        TempDatabase t("sqlite");
        Tfrm_main w;
        QCOMPARE(w.windowTitle(), QString("自动排课系统"));
        auto *a = w.findChild<QAction *>(name);
        QVERIFY(a);
        QCOMPARE(a->text(), text);
        QCOMPARE(a->isEnabled(), enabled);
    }

    void mainWindowAsksBeforeClosing()
    {
        TempDatabase t("sqlite");
        Tfrm_main w;
        w.show();
        QVERIFY(child<QLabel>(&w, "lbl_time")->text().startsWith("系统时间：  "));
        // Answering No keeps the window open: close() returns false and the window stays visible.
        // The later Yes lets it close.
        MessageBox::setNextAnswer(QMessageBox::No);
        QVERIFY(!w.close());
        QCOMPARE(MessageBox::last().text, QString("您确实要退出本系统吗？"));
        QVERIFY(w.isVisible());
        MessageBox::setNextAnswer(QMessageBox::Yes);
        QVERIFY(w.close());
    }

    // Help opens "自动排课.CHM" beside the program; a missing file is reported.
    void helpOpensTheHelpFile()
    {
        TempDatabase t("sqlite");
        QList<QUrl> opened;
        // The recorder replaces the desktop opener, so no real program is launched and the opened
        // URLs can be compared.
        frame::setDesktopOpener([&](const QUrl &url) {
            opened << url;
            return true;
        });
        Tfrm_main w;
        child<QAction>(&w, "tb_help")->trigger();
        // The help file does not exist yet, so nothing is opened and a message is shown instead.
        QVERIFY(opened.isEmpty());
        QVERIFY(MessageBox::last().text.startsWith("找不到帮助文件"));
        QFile help(QDir(t.appDir()).filePath("自动排课.CHM"));
        // An empty file beside the program is enough for help to open it.
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        child<QAction>(&w, "act_help")->trigger();
        // The opener is reset before the comparison, because a failing QCOMPARE returns at once
        // and would otherwise leave the recorder in place for later tests.
        frame::setDesktopOpener(nullptr);
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(help.fileName())});
    }

    void toolBarAndStatusBarToggle()
    {
        TempDatabase t("sqlite");
        Tfrm_main w;
        w.show();
        auto *bar = child<QToolBar>(&w, "toolbar");
        QVERIFY(bar->isVisible());
        // act_toolbar toggles the bar: hidden, then shown again.
        child<QAction>(&w, "act_toolbar")->trigger();
        QVERIFY(!bar->isVisible());
        child<QAction>(&w, "act_toolbar")->trigger();
        QVERIFY(bar->isVisible());
        child<QAction>(&w, "act_statusbar")->trigger();
        QVERIFY(!child<QWidget>(&w, "statusbar")->isVisible());
    }

    // Each guide is reachable from a menu action and a toolbar button. Triggering both still
    // leaves one subwindow per guide.
    void guidesOpenOnce()
    {
        TempDatabase t("sqlite");
        Tfrm_main w;
        w.show();
        child<QAction>(&w, "tb_teacher_guide")->trigger();
        child<QAction>(&w, "act_teacher_guide")->trigger();
        child<QAction>(&w, "act_arrcourse_guide")->trigger();
        child<QAction>(&w, "tb_arrcourse_guide")->trigger();
        QCOMPARE(childWindows<Tfrm_teacher_guide>(w).size(), 1);
        QCOMPARE(childWindows<Tfrm_arrcourse_guide>(w).size(), 1);
        QCOMPARE(childWindows<Tfrm_teacher_guide>(w).first()->windowTitle(), QString("教师授课表安排向导"));
        QCOMPARE(childWindows<Tfrm_arrcourse_guide>(w).first()->windowTitle(), QString("课程表安排向导"));
    }

    // The database has no grade, so Next is refused on each guide's first page. The teacher guide
    // starts on page_mode and the arrange guide on page_grade, and current_grade stays empty.
    void guidesNeedAGrade()
    {
        TempDatabase t("sqlite");
        Tfrm_teacher_guide teacher;
        click(&teacher, "btn_next");
        QCOMPARE(MessageBox::last().text, QString("请选择要授课的年级！"));
        QCOMPARE(page(&teacher), QString("page_mode"));
        Tfrm_arrcourse_guide arrange;
        click(&arrange, "btn_next");
        QCOMPARE(MessageBox::last().text, QString("请选择要排课的年级！"));
        QCOMPARE(page(&arrange), QString("page_grade"));
        QVERIFY(current_grade.isEmpty());
    }

    // The teacher guide: cancel, then a run with a picker and a stop for a missing teacher.
    void teacherGuideBuildsThePlan_data() { testsupport::addEngineRows(); }
    // Class 01 has two confirmed 语文 candidates and class 02 has none. The run asks for a choice
    // for 01 and then stops at 02.
    void teacherGuideBuildsThePlan()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        exec(db, "INSERT INTO pk_grade (grade_name) VALUES ('初一')");
        exec(db, "INSERT INTO pk_class (grade_name, class_code) VALUES ('初一', '01'), ('初一', '02')");
        exec(db, "INSERT INTO pk_grade_week_time (grade_name, course, course_hour) VALUES ('初一', '语文', 6)");
        exec(db, "INSERT INTO pk_appoint (grade_name, class_code, course, teacher, flag) VALUES "
                 "('初一', '01', '语文', '张三', '是'), ('初一', '01', '语文', '李四', '是')");
        Tfrm_teacher_guide w;
        w.show();
        QCOMPARE(child<QComboBox>(&w, "cmb_grade")->currentText(), QString("初一"));
        click(&w, "btn_next");
        QCOMPARE(page(&w), QString("page_start"));
        QCOMPARE(child<QPushButton>(&w, "btn_next")->text(), QString("开始"));

        // Cancelling the confirmation leaves the start page's prompt, hides the busy panel, and
        // writes no plan row.
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        click(&w, "btn_next");
        QCOMPARE(MessageBox::last().text, QString("确定要生成吗？"));
        QCOMPARE(child<QLabel>(&w, "lbl_prompt")->text(), QString("请单击[开始]，系统将开始进行授课教师的安排。"));
        QVERIFY(!child<QWidget>(&w, "pnl_busy")->isVisible());
        QVERIFY(frame::column(db, "SELECT teacher FROM pk_teach_course_result").isEmpty());

        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        // Row 1 is chosen, 李四. The picker must be answered before the click, since that click
        // blocks in the modal picker.
        answerPicker(1);
        click(&w, "btn_next");
        QStringList texts;
        for (const frame::ShownMessage &m : MessageBox::shown())
            texts << m.text;
        // The messages appear in order: the confirmation, the several-candidates notice for 01,
        // then the missing teacher for 02.
        QCOMPARE(texts, (QStringList{"确定要生成吗？", "初一 01 语文 的任课教师有多个，无法确定，请选择其中一个。",
                                     "初一 02 语文 的任课教师不存在，请指定。"}));
        // Only class 01's row exists, because the run stopped at class 02.
        QCOMPARE(frame::column(db, "SELECT class_code || teacher FROM pk_teach_course_result"), QStringList{"01李四"});
        QCOMPARE(page(&w), QString("page_done"));
        // On page_done both Next and Prior are disabled.
        QVERIFY(!child<QPushButton>(&w, "btn_next")->isEnabled());
        QVERIFY(!child<QPushButton>(&w, "btn_prior")->isEnabled());
    }

    void teacherGuideLinkOpensTheWizard()
    {
        TempDatabase t("sqlite");
        Tfrm_main w;
        w.show();
        child<QAction>(&w, "act_teacher_guide")->trigger();
        Tfrm_teacher_guide *guide = childWindows<Tfrm_teacher_guide>(w).first();
        // Clicking the link closes the teacher guide and opens the arrange guide. The close is not
        // immediate, so it is waited for.
        QTest::mouseClick(child<QLabel>(guide, "lbl_arrange_link"), Qt::LeftButton);
        QTRY_VERIFY(childWindows<Tfrm_teacher_guide>(w).isEmpty());
        QCOMPARE(childWindows<Tfrm_arrcourse_guide>(w).size(), 1);
    }

    // A database error is shown with the database's text; nothing is written and
    // the operator may start again.
    void wizardShowsDatabaseErrors()
    {
        TempDatabase t("sqlite");
        const QSqlDatabase db = t.db();
        fixture::addGrade(db, "初一", 5, 6, 4);
        fixture::addPlan(db, "初一", "01", "语文", "张三", 5);
        // Dropping pk_limit_link makes the arranging step fail with a database error.
        exec(db, "DROP TABLE pk_limit_link");
        Tfrm_arrcourse_guide w;
        w.show();
        // Three Nexts lead from the grade page through the mode page to the start page, and the
        // last one asks for confirmation.
        click(&w, "btn_next");
        click(&w, "btn_next");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_next");
        QVERIFY(MessageBox::last().text.contains("pk_limit_link"));
        QCOMPARE(page(&w), QString("page_start"));
        QVERIFY(child<QPushButton>(&w, "btn_next")->isEnabled());
        QVERIFY(!w.isRunning());
        // The plan's remaining hours are unchanged at 5 and no pk_class_course row was written, so
        // the failed run left nothing behind.
        QCOMPARE(fixture::remaining(db, "初一", "01", "语文"), 5);
        QVERIFY(frame::column(db, "SELECT class_code FROM pk_class_course").isEmpty());
    }

    // The wizard's pages, a cancelled start, then a run and a second run.
    void wizardArrangesTheGrade_data() { testsupport::addEngineRows(); }
    void wizardArrangesTheGrade()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // The grade combo lists both grades. 初一 is chosen, and choosing it sets current_grade.
        fixture::addGrade(db, "初二", 5, 6, 4);
        fixture::addGrade(db, "初一", 5, 6, 4);
        for (const QString cls : {"01", "02"}) {
            fixture::addPlan(db, "初一", cls, "语文", "张三", 5);
            fixture::addPlan(db, "初一", cls, "数学", "李四", 5);
        }
        Tfrm_arrcourse_guide w;
        // A seed is set on the wizard before the run starts.
        w.setSeed(5);
        w.show();
        auto *grade = child<QComboBox>(&w, "cmb_grade");
        QCOMPARE(grade->count(), 2);
        grade->setCurrentText("初一");
        click(&w, "btn_next");
        QCOMPARE(page(&w), QString("page_mode"));
        QCOMPARE(current_grade, QString("初一"));
        click(&w, "btn_prior");
        QCOMPARE(page(&w), QString("page_grade"));
        // Prior is disabled on the first page.
        QVERIFY(!child<QPushButton>(&w, "btn_prior")->isEnabled());
        click(&w, "btn_next");
        click(&w, "btn_next");
        QCOMPARE(page(&w), QString("page_start"));
        QCOMPARE(child<QPushButton>(&w, "btn_next")->text(), QString("开始"));

        MessageBox::setNextAnswer(QMessageBox::Cancel);
        click(&w, "btn_next");
        QCOMPARE(child<QLabel>(&w, "lbl_prompt")->text(), QString("请单击[开始]，系统将开始进行自动安排课程。"));
        QCOMPARE(fixture::remaining(db, "初一", "01", "语文"), 5);

        QSignalSpy finished(&w, &Tfrm_arrcourse_guide::arrangeFinished);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_next");
        // Arranging finishes asynchronously and signals arrangeFinished, so the test waits up to
        // 20 seconds for it.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(page(&w), QString("page_done"));
        QVERIFY(!child<QWidget>(&w, "pnl_busy")->isVisible());
        QVERIFY(!child<QPushButton>(&w, "btn_next")->isEnabled());
        // 20 comes from 2 classes × 2 courses × 5 hours. The plan's course_hour holds what is
        // still unplaced, so 20 minus their sum is the number of lessons placed.
        const int placed = 20 - frame::scalar(db, "SELECT sum(course_hour) FROM pk_teach_course_result").toInt();
        QVERIFY(placed > 0);
        // The slots of class "初一01" for 语文 match the hours taken from its plan row, 5 minus the
        // remaining count.
        QCOMPARE(int(fixture::slotsOf(db, "初一01", "语文").size()), 5 - fixture::remaining(db, "初一", "01", "语文"));

        MessageBox::setNextAnswer(QMessageBox::Ok);
        // A second run is started with 重排. Afterwards the placed count is at least what the first
        // run placed.
        click(&w, "btn_redo");
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 20000);
        QCOMPARE(page(&w), QString("page_done"));
        QVERIFY(20 - frame::scalar(db, "SELECT sum(course_hour) FROM pk_teach_course_result").toInt() >= placed);

        // "重排" answered with Cancel returns to the done page, ready for another go.
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        click(&w, "btn_redo");
        QCOMPARE(page(&w), QString("page_done"));
        QVERIFY(child<QPushButton>(&w, "btn_redo")->isEnabled());
        QVERIFY(!child<QWidget>(&w, "pnl_busy")->isVisible());
    }

    // While the steps run the program does not quit; freed anyway, the wizard waits for the step.
    void runningArrangementHoldsTheProgram()
    {
        TempDatabase t("sqlite");
        const QSqlDatabase db = t.db();
        // Twelve plans of 5 hours each: 4 classes × 3 courses, 60 hours in all.
        fixture::addGrade(db, "初一", 5, 6, 4);
        for (const QString cls : {"01", "02", "03", "04"})
            for (const QString course : {"语文", "数学", "英语"})
                fixture::addPlan(db, "初一", cls, course, course + cls, 5);
        // The main window is created with new so it can be deleted while the second run is still
        // going.
        auto *main = new Tfrm_main;
        main->show();
        // Opens the arrange guide from the main menu, chooses 初一, passes the mode page, confirms
        // the start, and returns the wizard, now running.
        const auto start = [&] {
            child<QAction>(main, "act_arrcourse_guide")->trigger();
            Tfrm_arrcourse_guide *w = childWindows<Tfrm_arrcourse_guide>(*main).first();
            child<QComboBox>(w, "cmb_grade")->setCurrentText("初一");
            click(w, "btn_next");
            click(w, "btn_next");
            MessageBox::setNextAnswer(QMessageBox::Ok);
            click(w, "btn_next");
            return w;
        };
        Tfrm_arrcourse_guide *w = start();
        QVERIFY(w->isRunning());
        QSignalSpy finished(w, &Tfrm_arrcourse_guide::arrangeFinished);
        // While the run is going, both the main window and the wizard refuse to close, and the
        // main window explains why.
        QVERIFY(!main->close());
        QCOMPARE(MessageBox::last().text, QString("正在自动安排课程，请等待安排结束后再退出。"));
        QVERIFY(!w->close());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        // Once the run has finished, closing asks the usual question again. Answering No keeps the
        // program open.
        MessageBox::setNextAnswer(QMessageBox::No);
        QVERIFY(!main->close());
        QCOMPARE(MessageBox::last().text, QString("您确实要退出本系统吗？"));

        // Cancel closes the wizard, and the test waits for it to leave the main window's
        // subwindows.
        click(w, "btn_cancel");
        QTRY_VERIFY(childWindows<Tfrm_arrcourse_guide>(*main).isEmpty());
        QVERIFY(start()->isRunning());
        delete main;
    }
};

// The windows need a full QApplication, unlike the GUI-less plan test.
QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
