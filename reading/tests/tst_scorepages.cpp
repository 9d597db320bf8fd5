// The scoring standard, analysis and score pages of the reading window, offscreen on both engines.
#include "WindowHelpers.h"
#include "reading/AnswerStore.h"
#include "reading/Scoring.h"
#include "reading/windows/ReadWindow.h"
#include "frame/Database.h"
#include "frame/FileDialog.h"
#include "frame/GridModel.h"
#include "frame/MessageBox.h"
#include "frame/windows/Grid.h"
#include "tests/support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace reading;
using namespace readingtest;
using frame::MessageBox;
using frame::exec;
using testsupport::TempDatabase;

namespace {

// Passed by address to the window, so it must outlive every window a test opens.
bool sortAscending = false;

// Sets up one class and one course for grade 0101, opens the window without a driver and reloads
// its pages. It then clears messages, which also drops the driver warning that type 0 produces.
std::unique_ptr<Tfrm_read> openWindow(const TempDatabase &t)
{
    exec(t.db(), "INSERT INTO ac_class (grade_code, class_code, class_name) VALUES ('0101', '010101', '一班')");
    exec(t.db(), "INSERT INTO ac_course_list (course_name, grade_code, term, group_name) VALUES ('数学', '0101', '上半学期', '')");
    auto w = std::make_unique<Tfrm_read>(0, &sortAscending); // no driver: scoring needs none
    w->show();
    // The result is not checked; reader type 0 needs no binding to succeed.
    QTest::qWaitFor([&] { return w->driverSettled(); }, 10000);
    w->refresh_all();
    MessageBox::clear();
    return w;
}

// Returns the displayed text of one column on every row, formatted the way the grid shows it (for
// example "0.00").
QStringList gridTexts(QWidget *w, const QString &grid, const QString &field)
{
    auto *g = child<frame::Grid>(w, grid);
    QStringList out;
    // The column is looked up by field name, so this works whatever the column order.
    const int c = g->gridModel()->columnOf(field);
    for (int r = 0; r < g->gridModel()->rowCount(); ++r)
        out << g->gridModel()->index(r, c).data().toString();
    return out;
}

// The exam code is characters 1 to 9 of the line: "A000000101BB" gives "000000101".
void addSheet(const TempDatabase &t, int n, const QString &table, const QString &line)
{
    exec(t.db(),
         "INSERT INTO " + table
             + " (num_code, grade_code, course_name, group_name, exam_code, answer_result) VALUES (?, '0101', '数学', '', ?, ?)",
         {n, line.mid(1, 9), line});
}

} // namespace

class ScorePagesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { MessageBox::clear(); }

    void standardRanges_data() { testsupport::addEngineRows(); }
    void standardRanges()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        auto w = openWindow(t);
        // Tab 3 is the scoring-standard page, and its start question defaults to 1.
        w->pages()->setCurrentIndex(3);
        QCOMPARE(child<QLineEdit>(w.get(), "edit_start")->text(), QString("1"));

        // Each tuple holds start, end, each-question score and part score, followed by the
        // expected refusal. A lone dot or "1.2.3" as the score counts as empty.
        const QList<std::tuple<QString, QString, QString, QString, QString>> refusals{
            {"", "5", "2", "", "开始题号不可为空！"},
            {"1", "", "2", "", "终止题号不可为空！"},
            {"1", "5", "", "", "每题分数不可为空！"},
            {"1", "5", ".", "", "每题分数不可为空！"},
            {"1", "5", "1.2.3", "", "每题分数不可为空！"},
            {"1", "5", "2", ".", "部分分数必须是数值！"}};
        for (const auto &[start, end, each, part, message] : refusals) {
            type(w.get(), "edit_start", start);
            type(w.get(), "edit_end", end);
            type(w.get(), "edit_eachscore", each);
            type(w.get(), "edit_partscore", part);
            click(w.get(), "btn_add_stand");
            QCOMPARE(MessageBox::last().text, message);
        }
        // None of the refused ranges was stored.
        QCOMPARE(frame::scalar(t.db(), "SELECT count(*) FROM ac_score_stand").toInt(), 0);

        type(w.get(), "edit_start", "1");
        type(w.get(), "edit_end", "20");
        type(w.get(), "edit_eachscore", "2.5");
        type(w.get(), "edit_partscore", "");
        // Part scoring is ticked while the part score is left empty.
        child<QCheckBox>(w.get(), "che_bool_part")->setChecked(true);
        click(w.get(), "btn_add_stand");
        // The next range is prepared.
        QCOMPARE(child<QLineEdit>(w.get(), "edit_start")->text(), QString("21"));
        QCOMPARE(child<QLineEdit>(w.get(), "edit_end")->text(), QString());
        QVERIFY(!child<QCheckBox>(w.get(), "che_bool_part")->isChecked());
        QCOMPARE(child<QLineEdit>(w.get(), "edit_eachscore")->text(), QString("2.5"));
        type(w.get(), "edit_end", "30");
        type(w.get(), "edit_partscore", "1");
        click(w.get(), "btn_add_stand");
        QCOMPARE(gridTexts(w.get(), "grid4", "start_mark"), (QStringList{"1", "21"}));
        // The empty part score was stored as 0 and is shown as "0.00"; part scoring is shown as T
        // or F.
        QCOMPARE(gridTexts(w.get(), "grid4", "part_score"), (QStringList{"0.00", "1.00"}));
        QCOMPARE(gridTexts(w.get(), "grid4", "bool_part"), (QStringList{"T", "F"}));

        // "删除" takes the current row's start question.
        child<frame::Grid>(w.get(), "grid4")->selectRow(1);
        click(w.get(), "btn_del_stand");
        QCOMPARE(gridTexts(w.get(), "grid4", "start_mark"), QStringList{"1"});
        QCOMPARE(frame::scalar(t.db(), "SELECT count(*) FROM ac_score_stand").toInt(), 1);
    }

    // A range typed from question 0 was stored and then scored nothing.
    void standardFromQuestionZeroIsRefused_data() { testsupport::addEngineRows(); }
    void standardFromQuestionZeroIsRefused()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        auto w = openWindow(t);
        w->pages()->setCurrentIndex(3);
        // The typing below is sent to QApplication::focusWidget(), which needs the window to be
        // active.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto *start = child<QLineEdit>(w.get(), "edit_start");
        start->setFocus();
        // Selecting the default "1" first means the typed "0" replaces it rather than producing
        // "10".
        start->selectAll();
        QTest::keyClicks(start, "0");
        // Return is expected to move focus to the next field, from start question through to the
        // add button.
        QTest::keyClick(start, Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "2"); // 终止题号
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "2"); // 每题分数
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // 部分分数 left empty
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // past the check box to "增加"
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(w.get(), "btn_add_stand"));
        // Space presses the focused button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(MessageBox::last().text, QString("开始题号不能小于1！"));
        // After the refusal, focus returns to the start question.
        QCOMPARE(QApplication::focusWidget(), start);
        QCOMPARE(frame::scalar(t.db(), "SELECT count(*) FROM ac_score_stand").toInt(), 0);
    }

    void scoringMergeAndAbsentCodes_data() { testsupport::addEngineRows(); }
    void scoringMergeAndAbsentCodes()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        auto w = openWindow(t);
        // Tab 5 is the results page, where scoring, merging and absent codes are handled.
        w->pages()->setCurrentIndex(5);
        click(w.get(), "btn_score1");
        QCOMPARE(MessageBox::last().text, QString("选中年级课程的答题卡标准答案不存在，请检查！"));
        const ReadingScope s = ReadingScope::trimmed("0101", "数学", "");
        AnswerStore store(t.db(), s);
        // The key and standard are written directly through AnswerStore: questions 1–2 score 2
        // each, with no part scoring.
        store.storeKey("A000000000BB", false);
        store.addStandard(1, 2, "2", "0", false);
        // Sheet 101 answers BB and matches the key for 2 + 2 = 4; sheet 104 answers BA and gets
        // only question 1 right, for 2.
        addSheet(t, 1, "ac_stud_answer1", "A000000101BB");
        addSheet(t, 2, "ac_stud_answer1", "A000000104BA");
        // The subjective sheet for 101 has to add 10, giving the 14.00 total checked after
        // merging.
        addSheet(t, 1, "ac_stud_answer2", "A000000101 10.");
        click(w.get(), "btn_score1");
        QCOMPARE(MessageBox::last().text, QString("学生答题卡成绩计算完毕！"));
        click(w.get(), "btn_score2");
        QCOMPARE(MessageBox::last().text, QString("学生主观成绩卡计算完毕！"));
        click(w.get(), "btn_merge");
        QCOMPARE(MessageBox::last().text, QString("总分计算完毕！"));
        QCOMPARE(gridTexts(w.get(), "grid6", "all_score"), (QStringList{"14.00", "2.00"}));
        // Yes answers the question about the two codes missing between 101 and 104 (102 and 103).
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(w.get(), "btn_absent");
        // The confirmation is the second-to-last message, and the completion notice is the last.
        QCOMPARE(MessageBox::shown().at(MessageBox::shown().size() - 2).text,
                 QString("将在已有的考号之间添加2个缺考考号，确定要添加吗？"));
        QCOMPARE(MessageBox::last().text, QString("整理完毕！"));
        QCOMPARE(gridTexts(w.get(), "grid6", "exam_code"), (QStringList{"000000101", "000000102", "000000103", "000000104"}));
        // The added absent codes have no score and are shown as "--".
        QCOMPARE(gridTexts(w.get(), "grid6", "all_score"), (QStringList{"14.00", "--", "--", "2.00"}));

        // A missing template gives the report message; export writes the grid.
        click(w.get(), "btn_print");
        QCOMPARE(MessageBox::last().text, QString("报表错误，请检查文件是否存在和文件中的字段是否正确！"));
        const QString file = QDir(t.appDir()).filePath("scores.xlsx");
        frame::FileDialog::setNextFileName(file);
        // The grid's first action is triggered as the export, and it writes to the scripted file
        // name.
        child<frame::Grid>(w.get(), "grid6")->actions().first()->trigger();
        QCOMPARE(MessageBox::last().text, QString("导出成功！"));
        QVERIFY(QFile::exists(file));
    }

    // One mistyped code far from the rest would add every code between: the
    // clerk is told the number first, and an impossible gap is refused.
    void absentCodesAreCountedAndBounded_data() { testsupport::addEngineRows(); }
    void absentCodesAreCountedAndBounded()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        auto w = openWindow(t);
        w->pages()->setCurrentIndex(5);
        auto addCode = [&](const QString &code) {
            exec(t.db(), "INSERT INTO ac_stud_allscore (grade_code, course_name, group_name, exam_code, all_score) "
                         "VALUES ('0101', '数学', '', ?, 80)",
                 {code});
        };
        // 1001, 1002 and 1005 are close together, and 900701001 stands for the mistyped far code.
        for (const char *code : {"200701001", "200701002", "200701005", "900701001"})
            addCode(code);
        auto rows = [&] { return frame::scalar(t.db(), "SELECT count(*) FROM ac_stud_allscore").toInt(); };

        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(w.get(), "btn_absent");
        // The refusal is the only message; no question is asked before it, so the scripted Yes
        // goes unused.
        QCOMPARE(MessageBox::shown().size(), 1);
        const QString refusal = MessageBox::last().text;
        QVERIFY2(refusal.contains("200701005") && refusal.contains("900701001") && refusal.contains("没有添加缺考考号"),
                 qPrintable(refusal));
        QCOMPARE(rows(), 4);

        // The mistyped code corrected: the clerk is asked with the number; No adds nothing.
        exec(t.db(), "UPDATE ac_stud_allscore SET exam_code = '200701009' WHERE exam_code = '900701001'");
        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::No);
        click(w.get(), "btn_absent");
        QCOMPARE(MessageBox::last().text, QString("将在已有的考号之间添加5个缺考考号，确定要添加吗？"));
        QCOMPARE(rows(), 4);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(w.get(), "btn_absent");
        QCOMPARE(MessageBox::last().text, QString("整理完毕！"));
        // Yes adds the five missing codes: 4 + 5 = 9 rows.
        QCOMPARE(rows(), 9);
        // Nothing left to add: said, and nothing changes.
        MessageBox::clear();
        click(w.get(), "btn_absent");
        // With no gaps, a single notice is shown and no question is asked.
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().text, QString("考号之间没有空缺，没有要添加的缺考考号！"));
        QCOMPARE(rows(), 9);

        // The bound lies with the logic too: a gap just beyond it is refused, one at it is planned.
        ReadingResults results(t.db(), ReadingScope::trimmed("0101", "数学", ""), 9);
        // A gap from 200701009 to +kMaxAbsentCodes+2 leaves kMaxAbsentCodes + 1 codes missing,
        // which is one past the bound.
        addCode(QString::number(200701009LL + kMaxAbsentCodes + 2));
        QVERIFY(!results.planAbsentCodes().refusal.isEmpty());
        QVERIFY(results.addAbsentCodes().contains("没有添加缺考考号"));
        // The refused add left only the one code inserted here: 9 + 1 = 10 rows.
        QCOMPARE(rows(), 10);
        // Moving the far code to +1 leaves exactly kMaxAbsentCodes missing, which is allowed.
        exec(t.db(), "UPDATE ac_stud_allscore SET exam_code = ? WHERE exam_code = ?",
             {QString::number(200701009LL + kMaxAbsentCodes + 1), QString::number(200701009LL + kMaxAbsentCodes + 2)});
        QCOMPARE(results.planAbsentCodes().count, kMaxAbsentCodes);
    }

    // The bound is on all gaps together: several wide gaps, each within it, are refused as one wide gap is.
    // The refusal names the two codes of a gap that alone passes the bound, else the number missing in all.
    void absentCodeBoundCountsEveryGap_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("codes");
        // A planned count of 0 marks a row where the plan must be refused with the given text.
        QTest::addColumn<qint64>("planned"); // 0: refused
        QTest::addColumn<QString>("refusal");
        const QString oneGap = "考号%1与%2之间缺少的考号太多，超出了一次考试考号的范围，应是读错或录错了考号。"
                               "请检查并改正考号后再添加缺考考号！没有添加缺考考号。";
        const QString allGaps = "各考号之间共缺少%1个考号，超出了一次考试考号的范围，应是读错或录错了考号。"
                                "请检查并改正考号后再添加缺考考号！没有添加缺考考号。";
        for (const QString &e : testsupport::engines()) {
            // Each step of 60000 leaves 59999 missing, and three such gaps give 3 × 59999 = 179997
            // in total.
            QTest::addRow("%s: three gaps of 59,999", qPrintable(e))
                << e << QStringList{"200701001", "200761001", "200821001", "200881001"} << qint64(0)
                << allGaps.arg(179997);
            // Two steps of 50001 leave 50000 missing each, 100000 in all, which the row expects to
            // equal kMaxAbsentCodes.
            QTest::addRow("%s: two gaps together at the bound", qPrintable(e))
                << e << QStringList{"200701001", "200751002", "200801003"} << kMaxAbsentCodes << QString();
            // The second step grows by one, so 50000 + 50001 = 100001 codes are missing.
            QTest::addRow("%s: two gaps together one past it", qPrintable(e))
                << e << QStringList{"200701001", "200751002", "200801004"} << qint64(0) << allGaps.arg(100001);
            // The first gap is 1, and the second leaves 100001 missing on its own, so that gap's
            // two codes are named.
            QTest::addRow("%s: one gap alone one past it", qPrintable(e))
                << e << QStringList{"200701001", "200701003", "200801005"} << qint64(0)
                << oneGap.arg("200701003", "200801005");
            // The gaps leave 59999, 140001 and 1 missing; only the middle gap exceeds the bound
            // alone, so its codes are named.
            QTest::addRow("%s: one gap past it among others", qPrintable(e))
                << e << QStringList{"200701001", "200761001", "200901003", "200901005"} << qint64(0)
                << oneGap.arg("200761001", "200901003");
        }
    }
    void absentCodeBoundCountsEveryGap()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, codes);
        QFETCH(qint64, planned);
        QFETCH(QString, refusal);
        TempDatabase t(engine);
        auto w = openWindow(t);
        w->pages()->setCurrentIndex(5);
        for (const QString &code : codes)
            exec(t.db(), "INSERT INTO ac_stud_allscore (grade_code, course_name, group_name, exam_code, all_score) "
                         "VALUES ('0101', '数学', '', ?, 80)",
                 {code});
        const AbsentCodePlan plan =
            ReadingResults(t.db(), ReadingScope::trimmed("0101", "数学", ""), 9).planAbsentCodes();
        QCOMPARE(plan.count, planned);
        QCOMPARE(plan.refusal, refusal);

        // No is scripted in case the question is asked; either way exactly one message must appear
        // and no row may be added.
        MessageBox::setNextAnswer(QMessageBox::No);
        click(w.get(), "btn_absent");
        QCOMPARE(MessageBox::shown().size(), 1);
        if (planned > 0)
            QCOMPARE(MessageBox::last().text, QString("将在已有的考号之间添加%1个缺考考号，确定要添加吗？").arg(planned));
        else
            QCOMPARE(MessageBox::last().text, refusal);
        QCOMPARE(frame::scalar(t.db(), "SELECT count(*) FROM ac_stud_allscore").toInt(), int(codes.size()));
    }

    void analysisPage_data() { testsupport::addEngineRows(); }
    void analysisPage()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        auto w = openWindow(t);
        // Tab 4 is the analysis page, and with no standard stored yet the analysis is refused.
        w->pages()->setCurrentIndex(4);
        const ReadingScope s = ReadingScope::trimmed("0101", "数学", "");
        AnswerStore store(t.db(), s);
        store.storeKey("A000000000CG", false);
        click(w.get(), "btn_analyse");
        QCOMPARE(MessageBox::last().text, QString("选中年级课程的客观题评分标准数据不存在，请检查！"));
        // Questions 1–2 score 2 each, with a part score of "1" and part scoring allowed.
        store.addStandard(1, 2, "2", "1", true);
        addSheet(t, 1, "ac_stud_answer1", "A000000001CH");
        // Choosing a code range without typing one is refused before any analysis is done.
        child<QRadioButton>(w.get(), "radio_range")->setChecked(true);
        click(w.get(), "btn_analyse");
        QCOMPARE(MessageBox::last().text, QString("请输入考号范围！"));
        child<QRadioButton>(w.get(), "radio_all")->setChecked(true);
        click(w.get(), "btn_analyse");
        // One row per question, with the percentages formatted as the grid shows them.
        QCOMPARE(gridTexts(w.get(), "grid5", "prob_answer"), (QStringList{"C", "ABC"}));
        QCOMPARE(gridTexts(w.get(), "grid5", "per_answ_isscore"), (QStringList{"100.00", "100.00"}));
        QCOMPARE(gridTexts(w.get(), "grid5", "per_answ_allright"), (QStringList{"100.00", "00.00"}));
        // The preview follows; without the template beside the program it says so.
        QCOMPARE(MessageBox::last().text, QString("报表错误，请检查文件是否存在和文件中的字段是否正确！"));
    }
};

QTEST_MAIN(ScorePagesTest)
#include "tst_scorepages.moc"
