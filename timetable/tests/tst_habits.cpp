#include "TimetableFixture.h"
#include "timetable/windows/MainWindow.h"

#include "frame/MessageBox.h"
#include "frame/ProgramStart.h"
#include "frame/Session.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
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
};

QTEST_MAIN(HabitsTest)
#include "tst_habits.moc"
