// The timetable editors on the offscreen platform, driven by objectName.
#include "TimetableFixture.h"
#include "WindowDriving.h"
#include "timetable/CurrentGrade.h"
#include "timetable/GridOps.h"
#include "timetable/windows/Tfrm_arrcourse_guide.h"
#include "timetable/windows/Tfrm_class_course.h"
#include "timetable/windows/Tfrm_main.h"
#include "timetable/windows/Tfrm_pub_para.h"
#include "timetable/windows/Tfrm_sele_allcourse.h"
#include "timetable/windows/Tfrm_teacher_course.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace timetable;
using frame::MessageBox;
using testsupport::TempDatabase;
using namespace driving;

namespace {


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
    grid->setCurrentCell(hour - 1, day);
    auto *box = child<QComboBox>(editor, "cmb_choice");
    const int at = box->findText(text);
    QVERIFY2(at >= 0, qPrintable(text));
    box->setCurrentIndex(at);
    emit box->textActivated(text);
}

QString cellText(QWidget *editor, int hour, int day)
{
    return child<QTableWidget>(editor, "grid_lessons")->item(hour - 1, day)->text();
}

} // namespace

class EditorWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        MessageBox::clear();
        current_grade.clear();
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
        child<QComboBox>(wizard, "cmb_grade")->setCurrentText("初一");
        click(wizard, "btn_class_course");
        auto *editor = childWindow<Tfrm_class_course>(main);
        QVERIFY(editor);
        QCOMPARE(current_grade, QString("初一"));
        QCOMPARE(child<QLabel>(editor, "lbl_current")->text(), QString("当前班级：初一01"));
        auto *grid = child<QTableWidget>(editor, "grid_lessons");
        QCOMPARE(grid->rowCount(), 7);
        QVERIFY(!(grid->item(0, 6)->flags() & Qt::ItemIsSelectable)); // Saturday is past the week
        QVERIFY(grid->item(0, 5)->flags() & Qt::ItemIsSelectable);
        QCOMPARE(child<QTableWidget>(editor, "grid_plan")->rowCount(), 2);
        QCOMPARE(child<QComboBox>(editor, "cmb_choice")->count(), 2 + 3);

        choose(editor, 2, 3, "语文");
        QCOMPARE(fixture::cell(t.db(), "初一01", 2, 3).course, QString("语文"));
        QCOMPARE(fixture::teacherCell(t.db(), "初一", "张三", 2, 3).cls, QString("初一01"));
        QCOMPARE(cellText(editor, 2, 3), QString("语文"));
        QCOMPARE(child<QTableWidget>(editor, "grid_plan")->item(0, 2)->text(), QString("4"));
        QCOMPARE(child<QComboBox>(editor, "cmb_choice")->currentText(), QString("语文"));

        // A taken cell refuses, typing into the box does nothing.
        choose(editor, 2, 3, "体育");
        QCOMPARE(MessageBox::last().text, QString("当前位置有课，请先清空，再加入"));
        const int shown = int(MessageBox::shown().size());
        auto *box = child<QComboBox>(editor, "cmb_choice");
        const int index = box->currentIndex();
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "体");
        QApplication::sendEvent(box, &typed);
        QTest::keyClicks(box, "t");
        QCOMPARE(box->currentIndex(), index);
        QCOMPARE(int(MessageBox::shown().size()), shown);
        QCOMPARE(fixture::cell(t.db(), "初一01", 2, 3).course, QString("语文"));

        // A plan row dropped on a cell shows there and stores nothing.
        auto *plan = child<QTableWidget>(editor, "grid_plan");
        plan->selectRow(1);
        QMimeData mime;
        const QPoint onCell = grid->visualRect(grid->model()->index(3, 4)).center();
        QDragEnterEvent enter(onCell, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &enter);
        QDropEvent drop(QPointF(onCell), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QVERIFY(QApplication::sendEvent(grid->viewport(), &drop));
        QVERIFY(drop.isAccepted());
        QCOMPARE(cellText(editor, 4, 4), QString("体育"));
        QCOMPARE(fixture::cell(t.db(), "初一01", 4, 4).course, QString());

        choose(editor, 1, 1, "体育");
        choose(editor, 1, 2, "空课");
        QCOMPARE(cellText(editor, 1, 2), QString("空课"));
        click(editor, "btn_next");
        QCOMPARE(child<QLabel>(editor, "lbl_current")->text(), QString("当前班级：初一02"));
        QVERIFY(!child<QPushButton>(editor, "btn_next")->isEnabled());
        choose(editor, 1, 1, "体育"); // joins the PE lesson of 01
        QCOMPARE(fixture::teacherCell(t.db(), "初一", "王五", 1, 1).cls, QString("初一0102"));
        choose(editor, 1, 1, "清空");
        QCOMPARE(fixture::teacherCell(t.db(), "初一", "王五", 1, 1).cls, QString("初一01"));
        QCOMPARE(cellText(editor, 1, 1), QString());

        // The teacher editor shows the teacher's lessons; it replaces the class editor.
        click(editor, "btn_switch");
        QTest::qWait(0);
        auto *teacherEditor = childWindow<Tfrm_teacher_course>(main);
        QVERIFY(teacherEditor);
        QVERIFY(!childWindow<Tfrm_class_course>(main));
        auto *teachers = child<QListWidget>(teacherEditor, "list_teacher");
        QCOMPARE(teachers->count(), 2);
        teachers->setCurrentRow(1);
        QCOMPARE(child<QLabel>(teacherEditor, "lbl_current")->text(), QString("当前教师：王五"));
        QCOMPARE(cellText(teacherEditor, 1, 1), QString("初一01"));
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
        QVERIFY(!child<QComboBox>(editor, "cmb_grade")->isEnabled());
        QCOMPARE(child<QLabel>(editor, "lbl_current")->text(), QString("当前班级："));
        click(editor, "btn_init");
        QCOMPARE(MessageBox::last().text, QString("请从向导进入！"));

        // The adjustment lets the operator pick the grade.
        main.findChild<QAction *>("act_course_adjust")->trigger();
        QVERIFY(child<QComboBox>(editor, "cmb_grade")->isEnabled());
        auto *grades = child<QComboBox>(editor, "cmb_grade");
        grades->setCurrentIndex(grades->findText("初一"));
        emit grades->textActivated("初一");
        QCOMPARE(current_grade, QString("初一"));
        QCOMPARE(child<QLabel>(editor, "lbl_current")->text(), QString("当前班级：初一01"));

        choose(editor, 1, 1, "语文");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(editor, "btn_backup");
        QCOMPARE(MessageBox::last().text, QString("备份成功！"));
        choose(editor, 1, 1, "清空");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(editor, "btn_restore");
        QCOMPARE(MessageBox::last().text, QString("恢复备份成功！"));
        QCOMPARE(cellText(editor, 1, 1), QString("语文"));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        main.close();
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
        click(headings, "btn_ok");
        QTest::qWait(0);
        QVERIFY(!childWindow<Tfrm_pub_para>(main));
        QCOMPARE(frame::scalar(t.db(), "SELECT school_name || course_table FROM pk_pub_para").toString(),
                 QString("第一中学2026学年"));

        main.findChild<QAction *>("act_class_report4")->trigger();
        auto *choice = childWindow<Tfrm_sele_allcourse>(main);
        QVERIFY(choice);
        QCOMPARE(choice->reportNumber(), 4);
        QCOMPARE(child<QComboBox>(choice, "cmb_grade")->currentText(), QString("初一"));
        click(choice, "btn_ok");
        testsupport::checkPreviewTitled("课程表");
        auto *preview = main.findChild<QPrintPreviewDialog *>("ReportPreview");
        QVERIFY(preview);
        QCOMPARE(preview->printer()->pageLayout().pageSize().id(), QPageSize::A5);
        preview->close();
        delete preview;

        main.findChild<QAction *>("act_list_teach_course")->trigger();
        QVERIFY(main.findChild<QPrintPreviewDialog *>("ReportPreview"));
        QCOMPARE(MessageBox::shown().size(), 0);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        main.close();
    }
};

QTEST_MAIN(EditorWindowsTest)
#include "tst_editor_windows.moc"
