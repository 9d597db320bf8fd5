#include "windows/TFmain.h"

#include "frame/ProgramStart.h"
#include "frame/Session.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QTest>

using namespace testsupport;

// RollBook as a clerk meets it: the desktop habits hold in its own windows.
class HabitsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { frame::setUpApplication(*qApp, frame::ProgramInfo::rollBook()); }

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
