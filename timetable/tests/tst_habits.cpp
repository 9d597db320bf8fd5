#include "TimetableFixture.h"
#include "timetable/windows/MainWindow.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/ProgramStart.h"
#include "frame/Session.h"
#include "tests/support/GridTyping.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace testsupport;

// Timetabler as a clerk meets it: the desktop habits hold in its own windows.
class HabitsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { frame::setUpApplication(*qApp, frame::ProgramInfo::timetabler()); }
    void init() { frame::MessageBox::clear(); }

    void mainWindow()
    {
        TempDatabase t("sqlite");
        timetable::Tfrm_main main;
        showActive(&main);
        checkMessageButtonsInChinese(&main);
        checkDateInChinese(&main);
        checkHelpFileMissing(&main, "自动排课.CHM");
    }

    void listWindow_data()
    {
        addListHabitColumns();
        QTest::newRow("grades") << "act_grade" << "grid" << "grid" << "btn_add" << QStringList{"edit_grade", "btn_ok"}
                                << "btn_ok";
        // The note box takes Enter as a new line: the walk ends there.
        QTest::newRow("classes") << "act_class" << "grid" << "grid" << "btn_add"
                                 << QStringList{"combo_grade", "combo_class", "edit_teacher", "Memo1"} << "btn_ok";
        QTest::newRow("courses") << "act_course" << "grid" << "grid" << "btn_add"
                                 << QStringList{"combo_course", "combo_type", "cmb_grade", "Memo1"} << "btn_ok";
        QTest::newRow("teaching plan") << "act_teach_course" << "grid" << "grid" << "btn_add"
                                       << QStringList{"combo_grade", "combo_course", "combo_class", "combo_teacher", "btn_ok"}
                                       << "btn_ok";
        QTest::newRow("teachers") << "act_teacher" << "grid" << "grid" << "btn_add"
                                  << QStringList{"cmb_grade", "combo_course", "edit_teacher", "edit_cando", "Memo1"}
                                  << "btn_ok";
    }
    void listWindow()
    {
        TempDatabase t("sqlite");
        fixture::addGrade(t.db(), "初一", 5, 7, 4);
        timetable::Tfrm_main main;
        showActive(&main);
        checkListWindow(&main, fetchListHabits());
    }

    // Windows open whole: their titles, every control, the page in sight.
    // Each row is a command, then the buttons pressed in the window it opened.
    void windowsOpenWhole_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("setup guide") << "act_setup_guide" << QStringList{};
        QTest::newRow("teacher timetable guide") << "act_teacher_guide" << QStringList{};
        QTest::newRow("timetable guide") << "act_arrcourse_guide" << QStringList{};
        QTest::newRow("report headings") << "act_report_para" << QStringList{};
    }
    void windowsOpenWhole()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, buttons);
        TempDatabase t("sqlite");
        fixture::addGrade(t.db(), "初一", 5, 7, 4);
        timetable::Tfrm_main main;
        showActiveWindow(&main);
        checkCommandOpensWhole(&main, command, buttons);
    }

    // The report headings: Enter from box to box to "确定", which saves them.
    void reportHeadings()
    {
        TempDatabase t("sqlite");
        timetable::Tfrm_main main;
        showActive(&main);
        checkEntryWindow(&main, "act_report_para", {"edit_school", "edit_table", "btn_ok"}, "btn_ok");
    }

    // A teacher opened from the setup guide's list for a change or an entry:
    // when his dialog closes, saved or not, the list comes back to the front,
    // not the guide that opened the list.
    void closedDialogBringsBackItsList_data()
    {
        QTest::addColumn<QString>("open");  // the list's button that opens the dialog
        QTest::addColumn<QString>("close"); // "确定" (a change saved closes), "关闭" or Escape
        QTest::newRow("修改, 确定") << "btn_modi" << "btn_ok";
        QTest::newRow("修改, 关闭") << "btn_modi" << "btn_cancel";
        QTest::newRow("添加, Escape") << "btn_add" << "Escape";
    }
    void closedDialogBringsBackItsList()
    {
        QFETCH(QString, open);
        QFETCH(QString, close);
        TempDatabase t("sqlite");
        fixture::addGrade(t.db(), "初一", 5, 7, 4);
        frame::exec(t.db(), "INSERT INTO pk_teacher (grade_name, teacher, course, cando, memo) "
                            "VALUES ('初一', '张三', '语文', '', '')");
        timetable::Tfrm_main main;
        showActive(&main);
        const auto clickOn = [](QWidget *window, const QString &name) {
            auto *button = window->findChild<QPushButton *>(name);
            QVERIFY2(button, qPrintable("no button " + name));
            QTest::mouseClick(button, Qt::LeftButton);
        };
        main.findChild<QAction *>("act_setup_guide")->trigger();
        QWidget *guide = activeChild(&main);
        QVERIFY(guide && guide->objectName() == "Tfrm_setup_guide");
        clickOn(guide, "btn_teacher");
        QWidget *list = activeChild(&main);
        QVERIFY(list && list->objectName() == "Tfrm_teacher");
        auto *grid = list->findChild<QTableView *>();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
        clickOn(list, open);
        QWidget *dialog = activeChild(&main);
        QVERIFY(dialog && dialog->objectName() == "Tfrm_teacher_mainten");
        if (close == "btn_ok") {
            // A change keeps its key only by changing it: the teacher is renamed.
            auto *name = dialog->findChild<QLineEdit *>("edit_teacher");
            QTest::mouseClick(name, Qt::LeftButton);
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            typeKeys(name, "李四");
        }
        if (close == "Escape")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            clickOn(dialog, close);
        QTRY_VERIFY2(!main.findChild<QWidget *>("Tfrm_teacher_mainten"), qPrintable(frame::MessageBox::last().text));
        if (close == "btn_ok")
            QCOMPARE(frame::scalar(t.db(), "SELECT teacher FROM pk_teacher").toString(), QString("李四"));
        checkInFront(list);
        frame::MessageBox::setNextAnswer(QMessageBox::Yes);
        main.close();
    }
};

QTEST_MAIN(HabitsTest)
#include "tst_habits.moc"
