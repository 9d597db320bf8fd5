/*
 * Runs the shared desktop habit checks against the program's own windows, each test building a
 * fresh SQLite evaluation database and a new main window over it. initTestCase sets the
 * application up once before any window exists. init clears the message record before every test
 * and data row, so one case's messages never reach another's checks. Data-driven cases declare
 * columns in a _data slot and read each row back with QFETCH or fetchListHabits; all cases drive
 * actions, buttons and combo boxes through QTest.
 */
#include "EvaluationFixture.h"
#include "evaluation/windows/MainWindow.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/ProgramStart.h"
#include "frame/Session.h"
#include "tests/support/HabitChecks.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace testsupport;
using namespace evaluationtest;

// MeritBoard as a clerk meets it: the desktop habits hold in its own windows.
class HabitsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { frame::setUpApplication(*qApp, frame::ProgramInfo::meritBoard()); }
    void init() { frame::MessageBox::clear(); }

    void mainWindow()
    {
        // Declared before the window, so as a local it is destroyed after it and the window never
        // outlives its database.
        EvaluationDb t("sqlite");
        evaluation::Tfrm_main main;
        showActive(&main);
        checkMessageButtonsInChinese(&main);
        checkDateInChinese(&main);
        checkHelpFileMissing(&main, "教师评估.CHM");
    }

    void listWindow_data()
    {
        // Declares the columns; each row below must give its values in exactly that order and
        // number.
        addListHabitColumns();
        QTest::newRow("teachers") << "act_teacher" << "combo_sort" << "" << "btn_add"
                                  << QStringList{"edit_id", "edit_teacher", "edit_grade", "edit_class",
                                                 "edit_coursename", "btn_ok"}
                                  << "btn_ok";
        QTest::newRow("standards") << "act_pgbz" << "Combo_Grade" << "" << "btn_add"
                                   << QStringList{"edit_id", "edit_item", "edit_score", "btn_ok"} << "btn_ok";
    }
    void listWindow()
    {
        EvaluationDb t("sqlite");
        // Gives both lists a row to show: one teacher of grade 0101 and one standard item of that
        // same grade.
        addRollRow(t.db(), "0001", "张老师", "0101", "0102", "语文");
        addItem(t.db(), "0101", "语文", 1, "10");
        evaluation::Tfrm_main main;
        showActive(&main);
        checkListWindow(&main, fetchListHabits());
    }

    // Windows open whole: their titles, every control, the page in sight.
    // Each row is a command, then the buttons pressed in the window it opened.
    void windowsOpenWhole_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("card parameters") << "act_cardpara" << QStringList{};
        QTest::newRow("computation") << "act_search" << QStringList{};
        QTest::newRow("item summary") << "act_pgsum" << QStringList{};
        QTest::newRow("class teachers") << "act_class_teacher" << QStringList{};
    }
    void windowsOpenWhole()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, buttons);
        EvaluationDb t("sqlite");
        evaluation::Tfrm_main main;
        showActiveWindow(&main);
        checkCommandOpensWhole(&main, command, buttons);
    }

    // The class teachers' preview is titled with its report's Chinese title,
    // which its PDF file is also named after.
    void previewTitled()
    {
        EvaluationDb t("sqlite");
        // QFile::copy does not overwrite, so the copy fails if the report file already exists in
        // the app directory.
        QVERIFY(QDir(t.appDir()).mkpath("report"));
        QVERIFY(QFile::copy(EVALUATION_REPORT_DIR "/rep_class_teacher.html", t.appDir() + "/report/rep_class_teacher.html"));
        evaluation::Tfrm_main main;
        showActive(&main);
        main.findChild<QAction *>("act_class_teacher")->trigger();
        QWidget *list = activeChild(&main);
        QVERIFY(list);
        QTest::mouseClick(list->findChild<QPushButton *>("btn_print"), Qt::LeftButton);
        checkPreviewTitled("班级教师名册");
    }

    // A pick with the mouse from a list filled as its box takes the focus stays picked.
    void pickedWithTheMouse_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("pick");
        QTest::newRow("computation: class") << "act_search" << "combo_class" << "010102";
        QTest::newRow("item summary: grade") << "act_pgsum" << "combo_class" << "0102";
        QTest::newRow("item summary: course") << "act_pgsum" << "combo_sele_course" << "数学";
    }
    void pickedWithTheMouse()
    {
        QFETCH(QString, command);
        QFETCH(QString, box);
        QFETCH(QString, pick);
        EvaluationDb t("sqlite");
        // Three class codes for the computation window's class box; the pick 010102 is the second,
        // so a box that fell back to its first entry would fail the comparison.
        for (const char *c : {"010101", "010102", "010203"})
            frame::exec(t.db(), "INSERT INTO eva_read_score (id, class_code, course_name, x1a) VALUES ('0001', ?, '语文', 5)",
                        {QString(c)});
        // Every course with every grade, giving two grades and two courses to choose from; each
        // pick is the second value of its loop.
        for (const char *course : {"语文", "数学"})
            for (const char *grade : {"0101", "0102"})
                frame::exec(t.db(),
                            "INSERT INTO eva_read_sumscore (id, teacher_name, course_name, grade_code) VALUES ('0001', '张老师', ?, ?)",
                            {QString(course), QString(grade)});
        evaluation::Tfrm_main main;
        showActive(&main);
        main.command(command)->trigger();
        QWidget *window = activeChild(&main);
        QVERIFY(window);
        auto *list = window->findChild<QComboBox *>(box);
        pickWithMouse(list, pick);
        // A failed check inside the helper only returns from the helper, so the test stops here
        // instead of going on to the comparison.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(list->currentText(), pick);
    }
};

// QTEST_MAIN builds a QApplication, which the windows need; the moc include compiles the Q_OBJECT
// class defined in this file.
QTEST_MAIN(HabitsTest)
#include "tst_habits.moc"
