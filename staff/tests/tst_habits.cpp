#include "staff/RecordKind.h"
#include "staff/windows/ArticleWindows.h"
#include "staff/windows/MainWindow.h"

#include "frame/MessageBox.h"
#include "frame/ProgramStart.h"
#include "frame/Session.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/TempDatabase.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace testsupport;

namespace {

// The entry boxes of a record kind, in the order the window lays them out.
QStringList entryBoxes(const staff::RecordKind &kind)
{
    QStringList names;
    for (const staff::RecordField &f : kind.entryFields)
        names << (f.kind == staff::FieldKind::Choice ? "combo_" : f.kind == staff::FieldKind::Date ? "date_" : "edit_") +
                     f.column;
    return names;
}

} // namespace

// StaffDesk as a clerk meets it: the desktop habits hold in its own windows.
class HabitsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { frame::setUpApplication(*qApp, frame::ProgramInfo::staffDesk()); }
    void init() { frame::MessageBox::clear(); }

    void mainWindow()
    {
        TempDatabase t("sqlite");
        staff::Tfrm_main main;
        showActive(&main);
        checkMessageButtonsInChinese(&main);
        checkDateInChinese(&main);
        checkHelpFileMissing(&main, "教师教务.CHM");
    }

    // The article viewer, a dialog without buttons, closes with Escape.
    // Windows open whole: their titles, every control, the page in sight.
    // Each row is a command, then the buttons pressed in the window it opened.
    void windowsOpenWhole_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("teacher record entry") << "act_teacher_write" << QStringList{};
        QTest::newRow("teacher search") << "act_teacher_search" << QStringList{};
        QTest::newRow("open lesson entry") << "act_gkk" << QStringList{};
        QTest::newRow("article search") << "act_search" << QStringList{};
    }
    void windowsOpenWhole()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, buttons);
        TempDatabase t("sqlite");
        staff::Tfrm_main main;
        showActiveWindow(&main);
        checkCommandOpensWhole(&main, command, buttons);
    }

    void articleViewerClosesWithEscape()
    {
        TempDatabase t("sqlite");
        staff::Tfrm_main main;
        showActive(&main);
        staff::Tfrm_wznr *viewer = staff::Tfrm_wznr::instance();
        viewer->showText("文章正文");
        viewer->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(viewer));
        viewer->findChild<QPlainTextEdit *>("memo_nr")->setFocus();
        checkEscapeCloses(viewer);
    }

    // An entry window: the focus in its first box, Enter from box to box up
    // to "保存" and Enter on it saves; its browse page shows whole titles.
    void entryWindow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("awards") << "act_gain" << entryBoxes(staff::RecordKind::awards());
        QTest::newRow("open lessons") << "act_gkk" << entryBoxes(staff::RecordKind::openLessons());
        QTest::newRow("papers") << "act_lwlz" << entryBoxes(staff::RecordKind::papers());
    }
    void entryWindow()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, boxes);
        TempDatabase t("sqlite");
        staff::Tfrm_main main;
        showActive(&main);
        QWidget *window = checkEntryWindow(&main, command, boxes << "btn_save", "btn_save");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(frame::MessageBox::last().text.endsWith("不可为空!"));
        window->findChild<QTabWidget *>("pages")->setCurrentIndex(1);
        checkColumnsFitTitles(window->findChild<QTableView *>("grid"));
    }

    // A query window: the focus in its first box, Enter from box to box up to
    // "查询" and Enter on it runs the query; the result shows whole titles.
    void queryWindow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("stops");
        QTest::newRow("teachers") << "act_teacher_search"
                                  << QStringList{"edit_teacher_code", "edit_name", "combo_sex", "combo_duty",
                                                 "edit_course_group", "combo_edu_level", "combo_tech", "btn_query"};
        QTest::newRow("awards") << "act_gain_mainten"
                                << QStringList{"edit_gain_year", "combo_gain_level", "edit_teacher", "edit_course_group",
                                               "edit_unit", "edit_item_name", "edit_gain_note", "edit_teacher_code",
                                               "btn_query"};
        QTest::newRow("papers") << "act_lwlz_mainten"
                                << QStringList{"edit_lwlz_year", "edit_teacher", "edit_tea_subject", "edit_worktogether",
                                               "edit_cbz", "edit_gain_note", "date_lwlz_date_from", "date_lwlz_date_to",
                                               "edit_lw_wordcount_from", "edit_lw_wordcount_to", "edit_teacher_code",
                                               "btn_query"};
        QTest::newRow("articles") << "act_search"
                                  << QStringList{"edit_ztm", "combo_wzdj", "combo_zc", "edit_zrz", "edit_zt", "edit_nr",
                                                 "date_from", "date_to", "btn_query"};
    }
    void queryWindow()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, stops);
        TempDatabase t("sqlite");
        staff::Tfrm_main main;
        showActive(&main);
        QWidget *window = checkEntryWindow(&main, command, stops, "btn_query");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(window->findChild<QTabWidget *>("pages")->currentIndex(), 1);
        checkColumnsFitTitles(window->findChild<QTableView *>("grid"));
    }
};

QTEST_MAIN(HabitsTest)
#include "tst_habits.moc"
