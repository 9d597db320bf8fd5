/*
 * Runs the score statistics windows end to end against a temporary database, driving each one
 * through its launcher the way a user would. Each test builds a small graded exam with fillExam,
 * selects it in the launcher's grid and presses a launcher button; the statistics window that
 * opens is then found among the launcher's children. Message boxes, file dialogs, printers and the
 * desktop opener are recorded rather than shown, so results are read from those records and from
 * the reports that were previewed. Tests that end in a `_data` slot run once for each database
 * engine row.
 */
#include "ScoreFixture.h"
#include "scores/Exams.h"
#include "frame/RankingTableName.h"
#include "scores/ScoreDeskState.h"
#include "scores/StatReport.h"
#include "scores/windows/BandWindows.h"
#include "scores/windows/ChartWindow.h"
#include "scores/windows/StatWindows.h"
#include "scores/windows/StatsLauncher.h"
#include "frame/Database.h"
#include "frame/FileDialog.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/Workbook.h"
#include "frame/windows/DesktopLinks.h"
#include "frame/Report.h"
#include "frame/windows/ReportPreview.h"
#include "tests/support/ReportTables.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace scores;
using namespace scorestest;
using frame::exec;
using frame::MessageBox;
using testsupport::reportTable;
using testsupport::TempDatabase;

namespace {

// Clicks the push button with this object name. QAbstractButton::click emits its signals
// synchronously, so the window's handler has finished by the time this returns.
void click(QWidget *w, const QString &name) { child<QPushButton>(w, name)->click(); }

// Returns the last W that findChildren reports under the launcher, or null when the launcher has
// none, so a test can check whether a button opened its window.
template <class W> W *statWindow(const QWidget *launcher)
{
    // findChildren searches recursively, so a window parented anywhere below the launcher is
    // found.
    const QList<W *> all = launcher->findChildren<W *>();
    return all.isEmpty() ? nullptr : all.last();
}

// The preview opened by the last report, closed again.
bool previewShown(QWidget *w)
{
    // Only a dialog named "ReportPreview" counts, so another print preview dialog under the same
    // window is not taken for a report preview.
    auto *p = w->findChild<QPrintPreviewDialog *>("ReportPreview");
    if (!p)
        return false;
    p->close();
    // Flushes posted deferred deletes right away. A dialog that deletes itself on close is then
    // gone before the next check, so each call reports only a preview that opened since the last
    // call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

// Moves every course of the exam into the chosen list. After this, list_partcourse holds both
// courses.
void chooseAll(QWidget *w) { click(w, "btn_select_all"); }

// Opens a statistics window from the launcher for its first exam.
template <class W> W *openStat(Tfrm_search &launcher, const char *button)
{
    // The grid selection is made only the first time. Later calls on the same launcher reuse row
    // 0, so several windows can be opened for one exam.
    if (!launcher.isVisible()) {
        launcher.show();
        launcher.grid()->selectRow(0);
    }
    click(&launcher, button);
    return statWindow<W>(&launcher);
}

// Grade 0103: two classes of two students, 语文 and 数学.
qint64 fillExam(const QSqlDatabase &db)
{
    // The grade has two classes, 010301 and 010302, with students 01030101, 01030102, 01030201 and
    // 01030202.
    addGrade(db, "0103", 2, 2);
    const qint64 exam = Exams::create(db, {"0103", "期中考试", "第一学年", "上半学期", QDate(2026, 11, 5), {}}, 2).examId;
    addCourseRows(db, exam, "语文", 80);
    addCourseRows(db, exam, "数学", 90);
    // Raising one student to 100 in 语文 makes class 010302's 语文 average (100 + 80) / 2 = 90, while
    // 010301 stays at 80. Every student has 90 in 数学. The averages, places and rates asserted
    // below depend on this.
    exec(db, "UPDATE ac_current_score SET exam_score = 100 WHERE stud_code = '01030201' AND course_name = '语文'");
    return exam;
}

// Gives the temporary app directory a report folder holding every .html template from the source
// tree. The report windows read their templates from there, and one test deletes a template to
// make a run fail.
void copyTemplates(const QString &appDir)
{
    // mkpath succeeds even when the folder already exists. QFile::copy does not overwrite, so
    // files that already exist are kept.
    QDir(appDir).mkpath("report");
    const QDir source(QStringLiteral(SCORES_REPORT_DIR));
    for (const QString &f : source.entryList({"*.html"}))
        QFile::copy(source.filePath(f), appDir + "/report/" + f);
}

} // namespace

class StatWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before every test function. It resets the recorded messages, file names
    // and printed reports, along with the read_only_user and sort_ascending globals, so no test
    // sees what an earlier one left behind.
    void init()
    {
        MessageBox::clear();
        frame::FileDialog::clear();
        frame::clearPrintedReports();
        frame::read_only_user = false;
        sort_ascending = false;
    }

    // With an empty database no exam row can be selected, so every statistics button must refuse
    // with the same message.
    void launcherRefusesWithoutAnExam()
    {
        TempDatabase t("sqlite");
        Tfrm_search launcher;
        launcher.show();
        for (const char *button : {"btn_build", "btn_print2", "btn_student_avg", "btn_print3", "btn_print4",
                                   "btn_print5", "btn_avg", "btn_teacher"}) {
            // Cleared on each pass so that last() shows only the message from this button.
            MessageBox::clear();
            click(&launcher, button);
            QCOMPARE(MessageBox::last().text, QString("请选中一条考试列表记录！"));
        }
        // Export checks for built data rather than for a selected exam, so it shows its own
        // message.
        click(&launcher, "btn_export");
        QCOMPARE(MessageBox::last().text, QString("请首先生成查询数据！"));
    }

    void launcherBuildsAndExportsTheRankingTable_data() { testsupport::addEngineRows(); }
    // Building asks for confirmation and writes the name of the new ranking table into
    // ac_exam_list.temp_table1. Export then writes that table to a workbook.
    void launcherBuildsAndExportsTheRankingTable()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const qint64 exam = fillExam(t.db());
        Tfrm_search launcher;
        launcher.show();
        launcher.grid()->selectRow(0);
        click(&launcher, "btn_export");
        QCOMPARE(MessageBox::last().text, QString("请首先生成查询数据！"));

        // Answering Cancel must leave temp_table1 empty, which shows the build stops before
        // writing anything.
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        click(&launcher, "btn_build");
        QVERIFY(frame::scalar(t.db(), "SELECT temp_table1 FROM ac_exam_list").toString().isEmpty());
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&launcher, "btn_build");
        QCOMPARE(MessageBox::last().text, QString("生成完毕！"));
        const QString name =
            frame::scalar(t.db(), "SELECT temp_table1 FROM ac_exam_list WHERE exam_id = ?", {exam}).toString();
        QVERIFY(frame::isRankingTableName(name));
        // The grid shows the new name.
        QCOMPARE(launcher.grid()->model()->index(0, 6).data().toString(), name);

        const QString file = t.appDir() + "/名次.xlsx";
        frame::FileDialog::setNextFileName(file);
        click(&launcher, "btn_export");
        QCOMPARE(MessageBox::last().text, QString("导出成功！"));
        const QList<QStringList> rows = frame::Workbook::readFirstSheet(file);
        // One header row plus the four students of the grade.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0].last(), QString("语文"));
        QCOMPARE(rows[0][13], QString("总分"));
    }

    void classAveragesPreviewAndRefuseBadInput()
    {
        TempDatabase t("sqlite");
        copyTemplates(t.appDir());
        fillExam(t.db());
        Tfrm_search launcher;
        launcher.show();
        launcher.grid()->selectRow(0);
        click(&launcher, "btn_avg");
        // The launcher parents the window it opens, so it can be found under the launcher.
        auto *w = statWindow<Tfrm_avg_Print>(&launcher);
        QVERIFY(w && w->isVisible());
        QCOMPARE(child<QLineEdit>(w, "edit_gradecode")->text(), QString("0103"));
        // The grade code comes from the selected exam and the field is disabled, so the user
        // cannot change it.
        QVERIFY(!child<QLineEdit>(w, "edit_gradecode")->isEnabled());
        // No chart before a run.
        click(w, "btn_chart");
        // The chart needs rows from a run. Before the first preview the button opens nothing.
        QVERIFY(!w->findChild<ChartWindow *>());
        QCOMPARE(child<QListWidget>(w, "list_allcourse")->count(), 2);
        // Preset full scores from the exam's best scores.
        QCOMPARE(child<QListWidget>(w, "list_score_range")->item(0)->text(), QString("数学-100"));

        // Nothing to design before a run.
        QList<QUrl> opened;
        // Records the URLs the designer button would open instead of launching anything. Nothing
        // recorded means the button did nothing.
        frame::setDesktopOpener([&](const QUrl &u) {
            opened << u;
            return true;
        });
        click(w, "btn_reportdesign");
        QVERIFY(opened.isEmpty());
        QVERIFY(MessageBox::shown().isEmpty());

        click(w, "btn_preview");
        QCOMPARE(MessageBox::last().text, QString("请选择课程！"));
        chooseAll(w);
        QCOMPARE(child<QListWidget>(w, "list_partcourse")->count(), 2);

        struct Bad {
            const char *top;
            const char *index;
            const char *message;
        };
        // The first case fails on the top-count check with its own message. The two report-index
        // cases get through the input checks and fail in the report itself, which shows
        // kStatReportFailed with a warning icon. No case may leave a preview open.
        for (const Bad &bad : {Bad{"1.5", "", "控制人数必须是整数！"}, Bad{"", "../../x", nullptr},
                               Bad{"", "9", nullptr}}) {
            MessageBox::clear();
            child<QLineEdit>(w, "edit_top_prsnum")->setText(bad.top);
            child<QLineEdit>(w, "edReportIndex")->setText(bad.index);
            click(w, "btn_preview");
            const QString expected = bad.message ? QString(bad.message) : kStatReportFailed;
            QCOMPARE(MessageBox::last().text, expected);
            if (!bad.message)
                QCOMPARE(MessageBox::last().icon, frame::MsgIcon::Warning);
            QVERIFY(!previewShown(w));
        }
        // With the index cleared the run uses the default template, so it succeeds with no
        // message.
        child<QLineEdit>(w, "edReportIndex")->clear();
        MessageBox::clear();
        click(w, "btn_preview");
        QVERIFY(MessageBox::shown().isEmpty());
        // Titled with the window's caption, as the template names no title.
        testsupport::checkPreviewTitled("各班平均分统计");
        QVERIFY(previewShown(w));
        click(w, "btn_reportdesign");
        QCOMPARE(opened.size(), 1);
        // The designer opens the template the last run used, found in the report folder made by
        // copyTemplates.
        QVERIFY(opened.first().toLocalFile().endsWith("report/rep_grade_classavg.html"));

        // rad_2 switches to the classes-across layout. The following chart check shows class rows
        // remain available for charting after that run.
        child<QRadioButton>(w, "rad_2")->setChecked(true);
        click(w, "btn_preview");
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(previewShown(w));
        frame::setDesktopOpener(nullptr);
        // After a classes-across run the chart still draws the class rows.
        click(w, "btn_chart");
        auto *chart = w->findChild<ChartWindow *>();
        QVERIFY(chart && chart->isVisible());
        QCOMPARE(chart->chart(1)->series().size(), 1);
        chart->close();

        // A full score that is not a number is refused before the run.
        child<QLineEdit>(w, "edit_fullscore")->setText("abc");
        // The course-and-full-score pair is added as an entry of the form "语文-abc". The preview
        // names that entry when it refuses it.
        child<QComboBox>(w, "combo_course")->setCurrentText("语文");
        click(w, "btn_add");
        click(w, "btn_preview");
        QVERIFY(MessageBox::last().text.contains("语文-abc"));
        w->close();
    }

    void classAverageReportShowsEveryRowOfAClass_data() { testsupport::addEngineRows(); }
    // Checks the class-average report table on each engine against the numbers fillExam sets up.
    void classAverageReportShowsEveryRowOfAClass()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        copyTemplates(t.appDir());
        fillExam(t.db());
        Tfrm_search launcher;
        auto *w = openStat<Tfrm_avg_Print>(launcher, "btn_avg");
        chooseAll(w);
        click(w, "btn_preview");
        QVERIFY(previewShown(w));
        const frame::Report report = frame::previewedReports().last();
        // Four rows per class under the courses 数学, 语文 (the order of the exam's courses).
        QCOMPARE(reportTable(report).first().mid(5, 2), (QStringList{"数学", "语文"}));
        const QList<QStringList> averages = testsupport::labelledRows(report, "平均分");
        QCOMPARE(averages.size(), 2);
        // Class 010301 averages 90 in 数学 and 80 in 语文. Class 010302 averages 90 in both, with 90
        // coming from (100 + 80) / 2.
        QCOMPARE(averages[0].mid(0, 2), (QStringList{"90", "80"}));
        QCOMPARE(averages[1].mid(0, 2), (QStringList{"90", "90"}));
        // Places among the classes: in 数学 both classes tie at 1. In 语文, 010301 is 2nd with 80 and
        // 010302 is 1st with 90.
        QCOMPARE(testsupport::labelledRows(report, "名次"), (QList<QStringList>{{"1", "2"}, {"1", "1"}}));
        QCOMPARE(testsupport::labelledRows(report, "及格率"), (QList<QStringList>{{"100", "100"}, {"100", "100"}}));
        // In 语文, 010301 has no student counted as excellent, while 010302 has one of two, giving
        // 50.
        QCOMPARE(testsupport::labelledRows(report, "优秀率"), (QList<QStringList>{{"100", "0"}, {"100", "50"}}));
        w->close();
    }

    void rankingListOfAllClassesHoldsTheGrade_data() { testsupport::addEngineRows(); }
    // After a full run, the class combo lets one class or the whole grade be previewed.
    void rankingListOfAllClassesHoldsTheGrade()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        copyTemplates(t.appDir());
        fillExam(t.db());
        Tfrm_search launcher;
        auto *w = openStat<Tfrm_Print2>(launcher, "btn_print2");
        chooseAll(w);
        click(w, "btn_preview");
        auto *classes = child<QComboBox>(w, "combo_class");
        // Skips the report's header row and collects column 1 of each data row, which holds the
        // student codes.
        auto studentCodes = [&] {
            QStringList codes;
            const QList<QStringList> table = reportTable(frame::previewedReports().last());
            for (const QStringList &row : table.mid(1))
                codes << row.value(1);
            return codes;
        };
        // One class, then "所有" taken with the keyboard: the whole grade in place order.
        classes->setFocus();
        // The End and Home keys drive the combo the way a user would. The last entry is class
        // 010302 and the first is the grade-wide "所有".
        QTest::keyClick(classes, Qt::Key_End);
        QCOMPARE(classes->currentText(), QString("010302"));
        click(w, "btn_preview_one");
        QVERIFY(previewShown(w));
        QCOMPARE(studentCodes(), (QStringList{"01030201", "01030202"}));
        classes->setFocus();
        QTest::keyClick(classes, Qt::Key_Home);
        QCOMPARE(classes->currentText(), QString("所有"));
        click(w, "btn_preview_one");
        QVERIFY(previewShown(w));
        const QStringList all = studentCodes();
        QCOMPARE(all.size(), 4);
        // The whole grade is listed in place order, so 01030201, the only student with 100 in 语文,
        // comes first.
        QCOMPARE(all.first(), QString("01030201"));
        w->close();
    }

    // "只统计加标记学生" in the score-band, teacher and standard-score runs: the
    // same window run for all students and then for the marked ones only.
    void markedStudentsOnly_data() { testsupport::addEngineRows(); }
    // Each window is run twice on the same data, with Radio_all and then with Radio_part, to show
    // that only students with if_stat 'T' are counted in the second run.
    void markedStudentsOnly()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        copyTemplates(t.appDir());
        fillExam(t.db());
        // Every student but the one with 100 in 语文 (class 010302) is marked.
        exec(t.db(), "UPDATE xj_student_info SET if_stat = CASE WHEN stud_code = '01030201' THEN 'F' ELSE 'T' END");
        exec(t.db(), "INSERT INTO ac_course_teacher (teacher, grade_code, class_code, course_name) VALUES "
                     "('王', '0103', '010301', '语文'), ('李', '0103', '010302', '语文')");
        Tfrm_search launcher;
        // One window's rows after a run for all students, then for the marked ones.
        auto bothRuns = [&](QWidget *w, const std::function<void()> &choose) {
            // Holds the data rows of each run, with the header row dropped: index 0 for all
            // students and index 1 for marked ones.
            QList<QList<QStringList>> out;
            for (const char *radio : {"Radio_all", "Radio_part"}) {
                QTest::mouseClick(child<QRadioButton>(w, radio), Qt::LeftButton);
                // The course is chosen again on each pass, because at least the band window clears
                // the chosen list after a run (scoreBandsPresetsAndRefusals checks this).
                choose();
                MessageBox::clear();
                click(w, "btn_preview");
                // A failed preview is logged so its message shows in the test output. The
                // comparisons that follow then report the failure.
                if (!previewShown(w))
                    qWarning() << MessageBox::last().text;
                out << reportTable(frame::previewedReports().last()).mid(1);
            }
            return out;
        };
        auto chooseCourse = [&](QWidget *w, const QString &course) {
            auto *all = child<QListWidget>(w, "list_allcourse");
            all->setCurrentItem(all->findItems(course, Qt::MatchExactly).first());
            click(w, "btn_select");
        };
        auto number = [](const QString &text) { return text.toDouble(); };

        // Score bands of 语文: class 010302 without its unmarked student.
        auto *bands = openStat<Tfrm_Print3>(launcher, "btn_print3");
        const auto bandRuns = bothRuns(bands, [&] { chooseCourse(bands, "语文"); });
        // Row 1 is class 010302. With all students, two sit, averaging (100 + 80) / 2 = 90 with a
        // best of 100. With marked students only, 01030201 is dropped, leaving one student at 80.
        for (const auto &[run, sit, average, best] : {std::tuple{0, 2, 90.0, 100.0}, {1, 1, 80.0, 80.0}}) {
            const QStringList row = bandRuns[run].value(1); // class 010302: 班级, 任课教师, 应考, 实考, 平均分, 最高分
            QCOMPARE(row.value(1), QString("李"));
            QCOMPARE(row.value(2).toInt(), sit);
            QCOMPARE(row.value(3).toInt(), sit);
            QCOMPARE(number(row.value(4)), average);
            QCOMPARE(number(row.value(5)), best);
        }
        bands->close();

        // Teachers: 李 teaches 010302.
        auto *teachers = openStat<Tfrm_teacher_avg>(launcher, "btn_teacher");
        // Emptying the chosen list first means each run holds 语文 alone, so 李's single row can be
        // found by its teacher name.
        const auto teacherRuns = bothRuns(teachers, [&] {
            click(teachers, "btn_remove_all");
            chooseCourse(teachers, "语文");
        });
        // The numbers are those of class 010302, taught by 李: 2, 2 and 90 for all students, then
        // 1, 1 and 80 for the marked one.
        for (const auto &[run, sit, average] : {std::tuple{0, 2, 90.0}, {1, 1, 80.0}}) {
            QStringList li;
            for (const QStringList &row : teacherRuns[run])
                if (row.value(1) == "李")
                    li = row;
            QCOMPARE(li.value(3).toInt(), sit); // 应考
            QCOMPARE(li.value(4).toInt(), sit); // 实考
            QCOMPARE(number(li.value(5)), average);
        }
        teachers->close();

        // Standard scores: the unmarked student is not listed.
        auto *standard = openStat<Tfrm_student_course_avg>(launcher, "btn_student_avg");
        const auto standardRuns = bothRuns(standard, [&] {
            click(standard, "btn_remove_all");
            chooseCourse(standard, "语文");
        });
        // Column 1 holds the student code. Sorting makes the check independent of the report's
        // order. Only 01030201 disappears in the marked run.
        for (const auto &[run, students] : {std::pair{0, QStringList{"01030101", "01030102", "01030201", "01030202"}},
                                            {1, QStringList{"01030101", "01030102", "01030202"}}}) {
            QStringList listed;
            for (const QStringList &row : standardRuns[run])
                listed << row.value(1);
            listed.sort();
            QCOMPARE(listed, students);
        }
        standard->close();
    }

    // A class listed twice for one teacher and course is one class of his: its
    // students should sit once, and the class is named once.
    void teacherWithAClassListedTwice_data() { testsupport::addEngineRows(); }
    // ac_course_teacher holds 王's row for class 010301 twice. The report must still count that
    // class's two students once, not four times.
    void teacherWithAClassListedTwice()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        copyTemplates(t.appDir());
        fillExam(t.db());
        exec(t.db(), "INSERT INTO ac_course_teacher (teacher, grade_code, class_code, course_name) VALUES "
                     "('王', '0103', '010301', '语文'), ('王', '0103', '010301', '语文'), ('李', '0103', '010302', '语文')");
        Tfrm_search launcher;
        auto *w = openStat<Tfrm_teacher_avg>(launcher, "btn_teacher");
        auto *all = child<QListWidget>(w, "list_allcourse");
        all->setCurrentItem(all->findItems("语文", Qt::MatchExactly).first());
        // Real mouse clicks go through the widget's press and release handling, not only
        // QAbstractButton::click.
        QTest::mouseClick(child<QPushButton>(w, "btn_select"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(w, "btn_preview"), Qt::LeftButton);
        // On failure, the last message shown explains why no preview opened.
        QVERIFY2(previewShown(w), qPrintable(MessageBox::last().text));
        // 科目, 任课教师, 任课班级, 应考, 实考, 平均分
        QStringList wang;
        for (const QStringList &row : reportTable(frame::previewedReports().last()).mid(1))
            if (row.value(1) == "王")
                wang = row.mid(0, 6);
        // Expected: course 语文, teacher 王, the class shown as "01", two expected to sit and two
        // sitting. Doubling the duplicate row would give 4.
        QCOMPARE(wang.mid(0, 5), (QStringList{"语文", "王", "01", "2", "2"}));
        // Both students of 010301 have 80 in 语文, so the average is 80.
        QCOMPARE(wang.value(5).toDouble(), 80.0);
        w->close();
    }

    // The ranking window previews one list at a time, or prints the grade list followed by one
    // list per class on a single printer.
    void rankingListsPreviewAndPrintAll()
    {
        TempDatabase t("sqlite");
        copyTemplates(t.appDir());
        fillExam(t.db());
        Tfrm_search launcher;
        launcher.show();
        launcher.grid()->selectRow(0);
        click(&launcher, "btn_print2");
        auto *w = statWindow<Tfrm_Print2>(&launcher);
        QVERIFY(w);
        // Before the first run: nothing to preview, print or design.
        click(w, "btn_preview_one");
        QVERIFY(MessageBox::shown().isEmpty());
        // The print-all confirmation is answered Ok, so an empty printed list proves the lack of
        // data stopped it, not a refusal.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(w, "btn_print_all");
        QVERIFY(frame::printedReportTitles().isEmpty());

        chooseAll(w);
        click(w, "btn_preview");
        QCOMPARE(MessageBox::last().text, QString("生成完毕！"));
        auto *classes = child<QComboBox>(w, "combo_class");
        // "所有" followed by the grade's two classes.
        QCOMPARE(classes->count(), 3);
        QCOMPARE(classes->itemText(0), QString("所有"));
        classes->setCurrentIndex(1);
        click(w, "btn_preview_one");
        QVERIFY(previewShown(w));

        MessageBox::clear();
        // The printer writes to this file. A non-empty file below shows that the pages really went
        // out.
        frame::setNextPrinterFile(t.appDir() + "/all.pdf");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(w, "btn_print_all");
        // The printer is asked once; the grade and then each class are printed.
        const QStringList printed = frame::printedReportTitles();
        // One list for the whole grade and one for each of the two classes, in that order.
        QCOMPARE(printed.size(), 3);
        QVERIFY(printed[0].endsWith("名次统计报表"));
        QVERIFY(QFileInfo(t.appDir() + "/all.pdf").size() > 0);

        // A missing template: the report message for each list, and the rest go on.
        QFile::remove(t.appDir() + "/report/rep_grade_place2.html");
        child<QRadioButton>(w, "rad_2")->setChecked(true);
        MessageBox::clear();
        frame::clearPrintedReports();
        frame::setNextPrinterFile(t.appDir() + "/all2.pdf");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(w, "btn_print_all");
        int failures = 0;
        // Counts only the report failure messages, so any other message shown during the run does
        // not change the count.
        for (const frame::ShownMessage &m : MessageBox::shown())
            failures += m.text == kStatReportFailed;
        QCOMPARE(failures, 3);
        w->close();
    }

    // The score-band window starts from a preset full score of 150 with nine bands. Pressing Enter
    // in the full-score field resets the pass score and the bands for some full scores only.
    void scoreBandsPresetsAndRefusals()
    {
        TempDatabase t("sqlite");
        copyTemplates(t.appDir());
        fillExam(t.db());
        Tfrm_search launcher;
        launcher.show();
        launcher.grid()->selectRow(0);
        click(&launcher, "btn_print3");
        auto *w = statWindow<Tfrm_Print3>(&launcher);
        QVERIFY(w);
        auto *bands = child<QListWidget>(w, "list_score_range");
        auto *full = child<QLineEdit>(w, "edit_fullscore");
        auto *pass = child<QLineEdit>(w, "edit_passscore");
        QCOMPARE(full->text(), QString("150"));
        QCOMPARE(bands->count(), 9);
        QCOMPARE(bands->item(0)->text(), QString("140-149"));
        // Enter with one of the four full scores presets; anything else changes nothing.
        full->setText("120");
        // 120 is one of the preset values: the pass score becomes 72 and the top band 110-119.
        QTest::keyClick(full, Qt::Key_Return);
        QCOMPARE(pass->text(), QString("72"));
        QCOMPARE(bands->item(0)->text(), QString("110-119"));
        full->setText("130");
        // 130 is not a preset, so both the pass score and the bands keep their values from 120.
        QTest::keyClick(full, Qt::Key_Return);
        QCOMPARE(pass->text(), QString("72"));
        QCOMPARE(bands->item(0)->text(), QString("110-119"));

        click(w, "btn_select");
        full->setText("abc");
        // A full score that is not a number is refused before any band is checked.
        click(w, "btn_preview");
        QCOMPARE(MessageBox::last().text, QString("满分必须是数字！"));
        full->setText("120");
        // A band whose upper end is not a number is added to the list without complaint and
        // refused only at preview time.
        child<QLineEdit>(w, "edit_score_range")->setText("90-9x");
        click(w, "btn_add");
        click(w, "btn_preview");
        QCOMPARE(MessageBox::last().text, QString("范围错误！"));
        QVERIFY(!previewShown(w));
        // Removing the bad band, which was added last, lets the run go through.
        bands->setCurrentRow(bands->count() - 1);
        click(w, "btn_del");
        MessageBox::clear();
        click(w, "btn_preview");
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(previewShown(w));
        // The chosen course is cleared after the run; the chart shows its rows.
        QCOMPARE(child<QListWidget>(w, "list_partcourse")->count(), 0);
        click(w, "btn_chart");
        QVERIFY(w->findChild<ChartWindow *>());
        w->findChild<ChartWindow *>()->close();
        w->close();
    }

    // The place-band window refuses the whole run when one band cannot be read, and runs once that
    // band is removed.
    void placeBandsStopAtABadBand()
    {
        TempDatabase t("sqlite");
        copyTemplates(t.appDir());
        fillExam(t.db());
        // Group 一组 of grade 0103 holds class code 01. The Enter handling below copies that code
        // into the class field.
        exec(t.db(), "INSERT INTO ac_class_group (grade_code, group_name, class_code) VALUES ('0103', '一组', '01')");
        Tfrm_search launcher;
        launcher.show();
        launcher.grid()->selectRow(0);
        click(&launcher, "btn_print4");
        auto *w = statWindow<Tfrm_Print4>(&launcher);
        QVERIFY(w);
        QCOMPARE(child<QListWidget>(w, "list_score_range")->count(), 11);
        // Enter in the class list acts as Enter in the group box.
        auto *group = child<QComboBox>(w, "combo_classgroup");
        group->setCurrentText("一组");
        auto *classes = child<QLineEdit>(w, "edit_class");
        QTest::keyClick(classes, Qt::Key_Return);
        QCOMPARE(classes->text(), QString("01"));
        group->setCurrentText("");
        // With no group chosen, Enter clears the class field rather than keeping the old code.
        QTest::keyClick(classes, Qt::Key_Return);
        QVERIFY(classes->text().isEmpty());

        chooseAll(w);
        // "7" has no range separator, so it is refused as a range error at preview time.
        child<QLineEdit>(w, "edit_score_range")->setText("7");
        click(w, "btn_add");
        click(w, "btn_preview");
        QCOMPARE(MessageBox::last().text, QString("范围错误！"));
        QVERIFY(!previewShown(w));
        auto *list = child<QListWidget>(w, "list_score_range");
        list->setCurrentRow(list->count() - 1);
        click(w, "btn_del");
        MessageBox::clear();
        click(w, "btn_preview");
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(previewShown(w));
        w->close();
    }

    // Covers the teacher window and the standard-score window, both opened from one launcher.
    void teacherAndStandardScoreWindows()
    {
        TempDatabase t("sqlite");
        copyTemplates(t.appDir());
        fillExam(t.db());
        exec(t.db(), "INSERT INTO ac_course_teacher (teacher, grade_code, class_code, course_name) VALUES "
                     "('王', '0103', '010301', '语文'), ('李', '0103', '010302', '语文')");
        Tfrm_search launcher;
        launcher.show();
        launcher.grid()->selectRow(0);
        click(&launcher, "btn_teacher");
        auto *w = statWindow<Tfrm_teacher_avg>(&launcher);
        QVERIFY(w);
        // This window has no class filter, unlike the band windows.
        QVERIFY(!w->findChild<QLineEdit *>("edit_class"));
        // Before the first run the chart and the designer do nothing.
        QList<QUrl> opened;
        frame::setDesktopOpener([&](const QUrl &u) {
            opened << u;
            return true;
        });
        click(w, "btn_chart");
        // The designer and the chart both need a run, so before the first preview neither does
        // anything.
        click(w, "btn_reportdesign");
        QVERIFY(!w->findChild<ChartWindow *>());
        QVERIFY(opened.isEmpty());
        chooseAll(w);
        click(w, "btn_preview");
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(previewShown(w));
        click(w, "btn_reportdesign");
        QCOMPARE(opened.size(), 1);
        frame::setDesktopOpener(nullptr);
        click(w, "btn_chart");
        QVERIFY(w->findChild<ChartWindow *>());
        w->findChild<ChartWindow *>()->close();
        w->close();

        // The launcher keeps its exam selection, so the second window opens for the same exam
        // without another selectRow.
        click(&launcher, "btn_student_avg");
        auto *s = statWindow<Tfrm_student_course_avg>(&launcher);
        QVERIFY(s);
        click(s, "btn_preview");
        QCOMPARE(MessageBox::last().text, QString("请选择课程！"));
        chooseAll(s);
        // Both groupings must preview without any message.
        for (const char *grouping : {"rad_student", "rad_course"}) {
            MessageBox::clear();
            child<QRadioButton>(s, grouping)->setChecked(true);
            click(s, "btn_preview");
            QVERIFY(MessageBox::shown().isEmpty());
            QVERIFY(previewShown(s));
        }
        s->close();
    }

    // No templates are copied because nothing is previewed: only list editing and its messages are
    // exercised.
    void listEditingMessages()
    {
        TempDatabase t("sqlite");
        fillExam(t.db());
        Tfrm_search launcher;
        launcher.show();
        launcher.grid()->selectRow(0);
        click(&launcher, "btn_print3");
        auto *bands = statWindow<Tfrm_Print3>(&launcher);
        click(&launcher, "btn_avg");
        auto *avg = statWindow<Tfrm_avg_Print>(&launcher);
        struct Case {
            QWidget *window;
            const char *button;
            const char *message;
        };
        // Nothing selected and nothing typed.
        for (const Case &c : {Case{bands, "btn_add", "范围不能为空！"}, Case{bands, "btn_del", "请选择要删除的项！"},
                              Case{bands, "btn_modi", "请选择要修改的项或修改值不能为空！"},
                              Case{avg, "btn_add", "内容不能为空！"}, Case{avg, "btn_del", "请选择要删除的项！"},
                              Case{avg, "btn_modi", "请选择要修改的项或修改值不能为空！"}}) {
            MessageBox::clear();
            // The text field is emptied before each case, so add and change cannot pick up text
            // left over from an earlier case.
            child<QLineEdit>(c.window, c.window == bands ? "edit_score_range" : "edit_fullscore")->clear();
            click(c.window, c.button);
            QCOMPARE(MessageBox::last().text, QString(c.message));
        }
        // Deleting selects the entry now at that place; changing replaces in place.
        auto *list = child<QListWidget>(bands, "list_score_range");
        // Row 1 of the nine preset bands is deleted. The entry that was at row 2, "120-129", moves
        // up and becomes current.
        list->setCurrentRow(1);
        click(bands, "btn_del");
        QCOMPARE(list->count(), 8);
        QCOMPARE(list->currentItem()->text(), QString("120-129"));
        child<QLineEdit>(bands, "edit_score_range")->setText("125-129");
        // The change replaces the current row's text and leaves the count at 8.
        click(bands, "btn_modi");
        QCOMPARE(list->item(1)->text(), QString("125-129"));
        auto *full = child<QListWidget>(avg, "list_score_range");
        full->setCurrentRow(0);
        // A real click on the first entry's rectangle puts its course into the course combo, so
        // the change below applies to 数学.
        QTest::mouseClick(full->viewport(), Qt::LeftButton, {}, full->visualItemRect(full->item(0)).center());
        QCOMPARE(child<QComboBox>(avg, "combo_course")->currentText(), QString("数学"));
        child<QLineEdit>(avg, "edit_fullscore")->setText("120");
        click(avg, "btn_modi");
        QCOMPARE(full->item(0)->text(), QString("数学-120"));
        bands->close();
        avg->close();
    }

    // The window opened by btn_print5 takes exactly one course. A second select is refused and the
    // chosen list keeps one entry.
    void courseListTakesOneCourseOfTheExam()
    {
        TempDatabase t("sqlite");
        copyTemplates(t.appDir());
        fillExam(t.db());
        Tfrm_search launcher;
        launcher.show();
        launcher.grid()->selectRow(0);
        click(&launcher, "btn_print5");
        auto *w = statWindow<Tfrm_Print5>(&launcher);
        QVERIFY(w);
        // This window has no class-group combo. Classes are typed into edit_class.
        QVERIFY(!w->findChild<QComboBox *>("combo_classgroup"));
        click(w, "btn_select");
        click(w, "btn_select");
        QCOMPARE(MessageBox::last().text, QString("不能选择多科！"));
        QCOMPARE(child<QListWidget>(w, "list_partcourse")->count(), 1);
        child<QLineEdit>(w, "edit_class")->setText("01");
        MessageBox::clear();
        click(w, "btn_preview");
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(previewShown(w));
        w->close();
    }
};

// Creates the application object the widgets need and runs every private slot of the class as a
// test.
QTEST_MAIN(StatWindowsTest)
#include "tst_statwindows.moc"
