#include "ScoreFixture.h"
#include "scores/Exams.h"
#include "scores/windows/ExamListWindows.h"
#include "scores/windows/MainWindow.h"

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
#include <QTableView>
#include <QTest>

using namespace testsupport;
using namespace scorestest;

// ScoreDesk as a clerk meets it: the desktop habits hold in its own windows.
class HabitsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { frame::setUpApplication(*qApp, frame::ProgramInfo::scoreDesk()); }
    void init() { frame::MessageBox::clear(); }

    // A list shows what it holds whole, on both engines: the new exam's
    // 考试类型 reads its whole hint while there is no exam type and its
    // longest type when there are; the 班级组 of the class averages and of the
    // ranking fits the grade's class groups, and keeps room for a group name
    // when the grade has none.
    void listsShowWhatTheyHold_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("button"); // clicked in the window the command opened
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("items"); // exam types, or the grade's class groups
        const QList<std::tuple<const char *, const char *, const char *, const char *, const char *, QStringList>> cases{
            {"new exam, no exam types", "act_exam_list", "btn_add", "Tfrm_exam_list_mainten", "cmb_examtype", {}},
            {"new exam, exam types", "act_exam_list", "btn_add", "Tfrm_exam_list_mainten", "cmb_examtype",
             {"期中考试", "高一第二学期期末质量检测考试"}},
            {"class averages, no class groups", "act_search", "btn_avg", "Tfrm_avg_Print", "combo_classgroup", {}},
            {"class averages, class groups", "act_search", "btn_avg", "Tfrm_avg_Print", "combo_classgroup",
             {"理科", "文科实验班（强化）"}},
            {"ranking, no class groups", "act_search", "btn_print2", "Tfrm_Print2", "combo_classgroup", {}},
            {"ranking, class groups", "act_search", "btn_print2", "Tfrm_Print2", "combo_classgroup",
             {"理科", "文科实验班（强化）"}},
        };
        for (const QString &engine : engines())
            for (const auto &[name, command, button, window, box, items] : cases)
                QTest::addRow("%s, %s", qPrintable(engine), name) << engine << command << button << window << box << items;
    }
    void listsShowWhatTheyHold()
    {
        QFETCH(QString, engine);
        QFETCH(QString, command);
        QFETCH(QString, button);
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QStringList, items);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        addGrade(db, "0101", 2, 2);
        scores::Exams::create(db, {"0101", "期中考试", "第一学年", "上半学期", QDate(2026, 11, 5), {}}, 2);
        for (const QString &item : items) {
            if (box == "cmb_examtype")
                frame::exec(db, "INSERT INTO ac_exam_type (exam_type) VALUES (?)", {item});
            else
                frame::exec(db, "INSERT INTO ac_class_group (grade_code, group_name, class_code) VALUES ('0101', ?, '01')",
                            {item});
        }
        scores::Tfrm_main main;
        showActive(&main);
        main.command(command)->trigger();
        QWidget *opened = activeChild(&main);
        QVERIFY(opened);
        if (auto *exams = opened->findChild<QTableView *>()) {
            const QRect first = exams->visualRect(exams->model()->index(0, 0));
            QTest::mouseClick(exams->viewport(), Qt::LeftButton, {}, first.center());
        }
        QTest::mouseClick(opened->findChild<QPushButton *>(button), Qt::LeftButton);
        auto *shown = main.findChild<QWidget *>(window);
        QVERIFY2(shown && shown->isVisible(), qPrintable(button + " opened no " + window));
        auto *list = shown->findChild<QComboBox *>(box);
        QVERIFY(list);
        for (const QString &item : items)
            QVERIFY2(list->findText(item) >= 0, qPrintable(item));
        // The window follows the box it holds.
        const auto inside = [&] { return shown->rect().contains(QRect(list->mapTo(shown, QPoint()), list->size())); };
        QTRY_VERIFY2(comboBoxCut(list).isEmpty() && inside(), qPrintable(comboBoxCut(list)));
        checkOpensWhole(shown);
    }

    // A list filled after its window opened widens to what comes: the 年级组
    // of 课程设置 and of 考场编排, after the clerk picks a grade whose groups
    // have longer names than those of the grade shown first.
    void listFilledLaterShowsWhatItHolds_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("command");
        for (const QString &engine : engines()) {
            QTest::addRow("%s, courses", qPrintable(engine)) << engine << "act_course";
            QTest::addRow("%s, exam rooms", qPrintable(engine)) << engine << "act_exam_place";
        }
    }
    void listFilledLaterShowsWhatItHolds()
    {
        QFETCH(QString, engine);
        QFETCH(QString, command);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // The grade lists come from ScoreDesk's classes.
        for (const QString grade : {"0101", "0102"})
            frame::exec(db, "INSERT INTO ac_class (grade_code, class_code, class_name) VALUES (?, ?, '一班')",
                        {grade, grade + "01"});
        addGradeGroup(db, "0101", "理科", "01");
        const QString longest = QStringLiteral("文科实验班（强化）第二组");
        addGradeGroup(db, "0102", longest, "01");
        scores::Tfrm_main main;
        showActive(&main);
        main.command(command)->trigger();
        QWidget *opened = activeChild(&main);
        QVERIFY(opened);
        auto *grade = opened->findChild<QComboBox *>("cmb_grade");
        auto *group = opened->findChild<QComboBox *>("cmb_group");
        QVERIFY(grade && group);
        QCOMPARE(grade->currentText(), QString("0101"));
        QTRY_VERIFY2(comboBoxCut(group).isEmpty(), qPrintable(comboBoxCut(group)));

        grade->setFocus();
        QTest::keyClick(grade, Qt::Key_Down);
        QCOMPARE(grade->currentText(), QString("0102"));
        QVERIFY2(group->findText(longest) >= 0, qPrintable(longest));
        // The window follows the box it holds.
        const auto inside = [&] { return opened->rect().contains(QRect(group->mapTo(opened, QPoint()), group->size())); };
        QTRY_VERIFY2(comboBoxCut(group).isEmpty() && inside(), qPrintable(comboBoxCut(group)));
    }

    void mainWindow()
    {
        TempDatabase t("sqlite");
        scores::Tfrm_main main;
        showActive(&main);
        checkMessageButtonsInChinese(&main);
        checkDateInChinese(&main);
        checkHelpFileMissing(&main, "成绩管理.CHM");
    }

    void listWindow_data()
    {
        addListHabitColumns();
        QTest::newRow("classes") << "act_class" << "" << "" << "btn_add"
                                 << QStringList{"edit_classname", "edit_gradecode", "edit_classcode", "edit_teacher",
                                                "edit_prsnum", "btn_ok"}
                                 << "btn_ok";
        QTest::newRow("course teachers") << "act_courseteacher" << "cmb_grade" << "" << "btn_add"
                                         << QStringList{"edit_course", "edit_teacher", "edit_classlist", "btn_ok"}
                                         << "btn_ok";
        QTest::newRow("web accounts") << "act_teacher_level" << "" << "" << "btn_add"
                                      << QStringList{"edit_code", "edit_name", "edit_pass", "cmb_right", "btn_ok"}
                                      << "btn_ok";
        QTest::newRow("exams") << "act_exam_list" << "cmb_course" << "" << "btn_add"
                               << QStringList{"edit_gradecode", "cmb_examtype", "cmb_year", "cmb_term", "date_exam",
                                              "cmb_group", "btn_ok"}
                               << "btn_ok";
        QTest::newRow("exam rooms") << "act_exam_place" << "cmb_grade" << "" << "btn_add"
                                    << QStringList{"edit_number", "edit_start", "edit_prsnum", "edit_end", "edit_place",
                                                   "edit_restrict", "btn_ok"}
                                    << "btn_ok";
        QTest::newRow("teacher classes") << "act_teacher_class" << "" << "" << "btn_add"
                                         << QStringList{"edit_code", "edit_class", "edit_course", "btn_ok"} << "btn_ok";
        QTest::newRow("courses") << "act_course" << "cmb_grade" << "" << "btn_add" << QStringList{"edit_course", "btn_ok"}
                                 << "btn_ok";
    }
    void listWindow()
    {
        TempDatabase t("sqlite");
        addGrade(t.db(), "0101", 2, 2);
        // The grade lists of the settings windows come from ScoreDesk's classes.
        frame::exec(t.db(), "INSERT INTO ac_class (grade_code, class_code, class_name) VALUES ('0101', '010101', '一班')");
        scores::Tfrm_main main;
        showActive(&main);
        checkListWindow(&main, fetchListHabits());
    }

    // Windows open whole: their titles, every control, the page in sight.
    // Each row is a command, then the buttons pressed in the window it opened.
    void windowsOpenWhole_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("exam kinds") << "act_examtype" << QStringList{};
        QTest::newRow("score sheet") << "act_threeyear" << QStringList{};
        QTest::newRow("score parameters") << "act_para" << QStringList{};
        QTest::newRow("exam rooms") << "act_exam_place" << QStringList{};
    }
    void windowsOpenWhole()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, buttons);
        TempDatabase t("sqlite");
        scores::Tfrm_main main;
        showActiveWindow(&main);
        checkCommandOpensWhole(&main, command, buttons);
    }

    // The three-year score sheet: Enter from the student's code to the heading; Enter on "打印预览" presses it.
    void threeYearSheet()
    {
        TempDatabase t("sqlite");
        scores::Tfrm_main main;
        showActive(&main);
        checkEntryWindow(&main, "act_threeyear", {"edit_status", "edit_title"}, "btn_preview");
    }

    // The room dialog opened from the exam-room window, with the exam list
    // open before both: when it closes the exam-room window comes back to the
    // front, not the exam list.
    void closedRoomDialogBringsBackTheRoomWindow_data()
    {
        QTest::addColumn<QString>("close"); // the dialog's "取消", or Escape
        QTest::newRow("取消") << "btn_cancel";
        QTest::newRow("Escape") << "Escape";
    }
    void closedRoomDialogBringsBackTheRoomWindow()
    {
        QFETCH(QString, close);
        TempDatabase t("sqlite");
        addGrade(t.db(), "0101", 2, 2);
        scores::Tfrm_main main;
        showActive(&main);
        main.command("act_exam_list")->trigger();
        QWidget *exams = activeChild(&main);
        main.command("act_exam_place")->trigger();
        QWidget *rooms = activeChild(&main);
        QVERIFY(exams && rooms && rooms != exams);
        QTest::mouseClick(rooms->findChild<QPushButton *>("btn_add"), Qt::LeftButton);
        QWidget *dialog = activeChild(&main);
        QVERIFY(dialog && dialog->objectName() == "Tfrm_exam_place_mainten");
        if (close == "Escape")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->findChild<QPushButton *>(close), Qt::LeftButton);
        QTRY_VERIFY(!main.findChild<QWidget *>("Tfrm_exam_place_mainten"));
        checkInFront(rooms);
    }

    // A grade group picked from the open list with the mouse is the exam's group.
    void examGroupPickedWithTheMouse()
    {
        TempDatabase t("sqlite");
        const QSqlDatabase db = t.db();
        addGrade(db, "0101", 3, 2);
        addGradeGroup(db, "0101", "理科", "0102");
        addGradeGroup(db, "0101", "文科", "03");
        frame::exec(db, "INSERT INTO ac_exam_type (exam_type) VALUES ('期中考试')");
        scores::Tfrm_main main;
        showActive(&main);
        main.command("act_exam_list")->trigger();
        QWidget *list = activeChild(&main);
        QVERIFY(list);
        list->findChild<QPushButton *>("btn_add")->click();
        QWidget *dialog = activeChild(&main);
        QVERIFY(dialog && dialog != list);
        dialog->findChild<QLineEdit *>("edit_gradecode")->setText("0101");

        auto *group = dialog->findChild<QComboBox *>("cmb_group");
        pickWithMouse(group, "文科");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(group->currentText(), QString("文科"));

        dialog->findChild<QPushButton *>("btn_ok")->click();
        QVERIFY2(frame::MessageBox::shown().isEmpty(), qPrintable(frame::MessageBox::last().text));
        QCOMPARE(frame::scalar(db, "SELECT group_name FROM ac_exam_list").toString(), QString("文科"));
        const qint64 exam = frame::scalar(db, "SELECT exam_id FROM ac_exam_list").toLongLong();
        QCOMPARE(distinctClasses(db, exam), QStringList{"010103"});
    }
};

QTEST_MAIN(HabitsTest)
#include "tst_habits.moc"
