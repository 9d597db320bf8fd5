#include "windows/MainWindow.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/ProgramStart.h"
#include "frame/Session.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testsupport;

namespace {
// A new student with a status number: the intake's division wizard opens.
void addNumberedNewStudent(const QSqlDatabase &db)
{
    frame::exec(db, "INSERT INTO xj_new_student_info (grade_code, stud_name, stud_sex, stud_status) "
                    "VALUES ('0101', '甲', '男', '32010000500001')");
}
} // namespace

// RollBook as a clerk meets it: the desktop habits hold in its own windows.
class HabitsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { frame::setUpApplication(*qApp, frame::ProgramInfo::rollBook()); }

    // The intake's total: entering it shows the sum of the partial scores
    // (none typed: "0") selected, so the clerk's 170 replaces it.
    void intakeTotalTypedOver_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("how");
        for (const QString &engine : engines())
            for (const char *how : {"Enter", "Tab", "mouse"})
                QTest::addRow("%s, %s", qPrintable(engine), how) << engine << how;
    }
    void intakeTotalTypedOver()
    {
        QFETCH(QString, engine);
        QFETCH(QString, how);
        TempDatabase t(engine);
        frame::MessageBox::clear();
        students::TFmain main;
        showActive(&main);
        main.findChild<QAction *>("act_dispart")->trigger();
        QWidget *intake = activeChild(&main);
        QVERIFY(intake);
        auto *grade = intake->findChild<QComboBox *>("ed_grade_code");
        grade->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(grade, "0101");
        auto *name = intake->findChild<QLineEdit *>("ed_stud_name");
        name->setText("甲"); // typed through the input method
        pickWithMouse(intake->findChild<QComboBox *>("ed_stud_sex"), "男");
        auto *total = intake->findChild<QLineEdit *>("ed_all_score");
        auto *last = intake->findChild<QLineEdit *>("ed_score7");
        last->setFocus(Qt::MouseFocusReason);
        if (how == "Enter")
            QTest::keyClick(last, Qt::Key_Return);
        else if (how == "Tab")
            QTest::keyClick(last, Qt::Key_Tab);
        else
            QTest::mouseClick(total, Qt::LeftButton, {}, QPoint(total->width() - 4, total->height() / 2));
        QVERIFY(total->hasFocus());
        QCOMPARE(total->text(), QString("0"));
        QTest::keyClicks(total, "170");
        QCOMPARE(total->text(), QString("170"));
        intake->findChild<QPushButton *>("btn_add")->click();
        QCOMPARE(frame::MessageBox::last().text, QString("数据成功保存！"));
        QCOMPARE(frame::scalar(t.db(), "SELECT all_score FROM xj_new_student_info").toDouble(), 170.0);
    }

    void mainWindow()
    {
        TempDatabase t("sqlite");
        students::TFmain main;
        showActive(&main);
        checkMessageButtonsInChinese(&main);
        checkDateInChinese(&main);
        checkHelpFileMissing(&main, "学籍管理.CHM");
    }

    void listWindow_data()
    {
        addListHabitColumns();
        QTest::newRow("grades") << "act_grade" << "grid" << "grid" << "btn_add"
                                << QStringList{"edit_gradecode", "edit_gradename", "btn_ok"} << "btn_ok";
        QTest::newRow("classes") << "act_class" << "grid" << "grid" << "btn_add"
                                 << QStringList{"edit_gradecode", "edit_classcode", "edit_classname", "edit_teacher",
                                                "edit_prsnum", "btn_ok"}
                                 << "btn_ok";
        QTest::newRow("grade groups") << "act_grade_group" << "combo_grade" << "grid" << "btn_add"
                                      << QStringList{"edit_groupname", "edit_classlist", "btn_ok"} << "btn_ok";
    }
    void listWindow()
    {
        TempDatabase t("sqlite");
        students::TFmain main;
        showActive(&main);
        checkListWindow(&main, fetchListHabits());
    }

    // The student award entry: Enter goes from box to box, past the picker, to "保存".
    void awardEntry()
    {
        TempDatabase t("sqlite");
        students::TFmain main;
        showActive(&main);
        checkEntryWindow(&main, "act_gain",
                         {"edit_year", "edit_level", "edit_name", "edit_class", "edit_unit", "edit_item", "edit_note",
                          "edit_teacher", "Edit_duty", "Edit_pub_date", "edit_award", "edit_status", "edit_teachercode",
                          "btn_save"},
                         "btn_save");
    }

    // Windows open whole at the main window's opening size: the intake, taller
    // than the main window's area, fits in it; the division wizard's first step
    // is not left half empty by its second; the print choice shows its title.
    // Each row is a command, then the buttons pressed in the window it opened.
    void windowsOpenWhole_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("intake") << "act_dispart" << QStringList{};
        QTest::newRow("division wizard") << "act_dispart" << QStringList{"btn_dispart"};
        QTest::newRow("new students' print choice") << "act_dispart" << QStringList{"btn_print"};
        QTest::newRow("grade groups") << "act_grade_group" << QStringList{};
        QTest::newRow("archive") << "act_student" << QStringList{};
        QTest::newRow("code layout") << "act_studcode" << QStringList{};
    }
    void windowsOpenWhole()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, buttons);
        TempDatabase t("sqlite");
        addNumberedNewStudent(t.db());
        students::TFmain main;
        showActiveWindow(&main);
        checkCommandOpensWhole(&main, command, buttons);
    }

    // The division wizard follows its steps: the second opens whole, and the
    // first comes back as it was.
    void divisionWizardFollowsItsSteps()
    {
        TempDatabase t("sqlite");
        addNumberedNewStudent(t.db());
        students::TFmain main;
        showActiveWindow(&main);
        main.findChild<QAction *>("act_dispart")->trigger();
        activeChild(&main)->findChild<QPushButton *>("btn_dispart")->click();
        QWidget *wizard = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "Tfrm_btn_dispart" && w->isVisible())
                wizard = w;
        QVERIFY(wizard);
        QTest::mouseClick(wizard->findChild<QPushButton *>("btn_next"), Qt::LeftButton);
        QVERIFY(wizard->findChild<QWidget *>("page_step2")->isVisible());
        checkOpensWhole(wizard);
        QTest::mouseClick(wizard->findChild<QPushButton *>("btn3_prior"), Qt::LeftButton);
        QVERIFY(wizard->findChild<QWidget *>("page_step1")->isVisible());
        checkOpensWhole(wizard);
        wizard->close();
    }

    // The student code layout: Enter from box to box to "确定".
    void codeLayout()
    {
        TempDatabase t("sqlite");
        students::TFmain main;
        showActive(&main);
        checkEntryWindow(&main, "act_studcode",
                         {"edMaxLen", "edHighSchoolLen", "edGradeLen", "edClassLen", "edStudCodeLen", "btn_ok"}, "btn_ok");
    }
};

QTEST_MAIN(HabitsTest)
#include "tst_habits.moc"
