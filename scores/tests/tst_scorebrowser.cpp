/*
 * Tests ScoreBrowser's two-part totals, percentage parsing, scaling, row filters and absence
 * marks, and ThreeYearSheet's per-term means, on each engine supplied by addEngineRows. The
 * helpers build an exam of grade 2006 whose roster and course rows all live in ac_current_score.
 * Totals are read back as two-decimal text, so both engines compare alike. Scaling and absence
 * calls write to the database, and later assertions in the same test depend on those earlier
 * writes.
 */
#include "ScoreFixture.h"
#include "scores/Exams.h"
#include "scores/ScoreBrowser.h"
#include "scores/ThreeYearSheet.h"
#include "scores/Score.h"
#include "frame/Database.h"
#include "tests/support/TempDatabase.h"

#include <QTest>

using namespace scores;
using namespace scorestest;
using frame::exec;
using testsupport::TempDatabase;

namespace {

// An exam of grade 2006 over two classes of two students, with course rows.
qint64 examWithScores(const QSqlDatabase &db)
{
    // Two classes of two plus a third student in class 200603 make five students. That gives five
    // roster rows and five rows per course, fifteen in all.
    addGrade(db, "2006", 2, 2);
    addStudent(db, "2006", "200603", "20060301", "丙");
    const ExamCreation exam =
        Exams::create(db, {"2006", "期中考试", "第一学年", "上半学期", QDate(2026, 11, 5), {}}, 2);
    // Every 语文 total is 77 and every 数学 total is 90, the bases for the scaling examples.
    addCourseRows(db, exam.examId, "语文", 77);
    addCourseRows(db, exam.examId, "数学", 90);
    return exam.examId;
}

QStringList totalsOf(const QSqlDatabase &db, qint64 examId, const QString &course)
{
    QStringList out;
    // COALESCE makes an empty course name select the roster rows, whose course may be NULL.
    QSqlQuery q = exec(db, "SELECT exam_score FROM ac_current_score WHERE exam_id = ? AND COALESCE(course_name, '') = ? "
                           "ORDER BY id",
                       {examId, course});
    while (q.next())
        out << scoreText(q.value(0));
    return out;
}

int rowCount(const QSqlDatabase &db, const frame::SqlFilter &f)
{
    // The filter supplies both its WHERE clause and the values bound to it, so they must come from
    // the same SqlFilter.
    return count(db, "SELECT count(*) FROM ac_current_score" + f.whereClause(), f.binds());
}

// One student's score rows: term index (0..5), exam type, course, total (invalid = NULL).
void addScore(const QSqlDatabase &db, int term, const QString &type, const QString &course, const QVariant &total)
{
    // The term index picks a study year and half-term pair from ThreeYearSheet's term list. All
    // rows belong to exam 1 and student S1.
    const auto [year, half] = ThreeYearSheet::terms().at(term);
    exec(db,
         "INSERT INTO ac_current_score (exam_id, stud_status, stud_year, term, exam_type, course_name, exam_score) "
         "VALUES (1, 'S1', ?, ?, ?, ?, ?)",
         {year, half, type, course, total});
}

QStringList sheetText(const QList<ThreeYearLine> &lines)
{
    QStringList out;
    for (const ThreeYearLine &l : lines) {
        QStringList cells{l.course};
        for (const auto &v : l.terms)
            cells << (v ? QString::number(*v, 'f', 2) : QString());
        out << cells.join('|');
    }
    return out;
}

} // namespace

class ScoreBrowserTest : public QObject {
    Q_OBJECT
private slots:
    void totals_data()
    {
        QTest::addColumn<QString>("score1");
        QTest::addColumn<QString>("score2");
        QTest::addColumn<QString>("total"); // "" = row left alone
        QTest::newRow("one part") << "45" << "" << "45.00";
        // Surrounding spaces are ignored: 45.5 + 30 = 75.50.
        QTest::newRow("both parts") << "45.5" << " 30 " << "75.50";
        QTest::newRow("both empty") << "" << "" << "";
        // Two zeros give no total, whatever decimals they are written with.
        QTest::newRow("zero written with decimals") << "0.00" << "0" << "";
        // A zero first part with a non-zero second still gives a total.
        QTest::newRow("second only") << "0" << "12.25" << "12.25";
    }
    void totals()
    {
        QFETCH(QString, score1);
        QFETCH(QString, score2);
        QFETCH(QString, total);
        const auto sum = ScoreBrowser::totalOf(score1, score2);
        QCOMPARE(sum ? QString::number(*sum, 'f', 2) : QString(), total);
    }

    void percentages_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::newRow("whole") << "80" << true;
        QTest::newRow("decimal") << " 85.5 " << true;
        QTest::newRow("empty") << "" << false;
        // Only plain non-negative decimals count. A trailing point, sign, exponent or stray quote
        // is refused.
        QTest::newRow("trailing point") << "80." << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("negative") << "-5" << false;
        QTest::newRow("exponent") << "1e2" << false;
        QTest::newRow("quote") << "80'" << false;
    }
    void percentages()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QCOMPARE(ScoreBrowser::parsePercent(typed).has_value(), valid);
    }

    // "所有" scales every total of the exam in decimals (77 × 80% = 61.60, not
    // SQLite's whole-number 61); roster rows keep their empty total; one course
    // scales that course alone; bad percentages and results too large change nothing.
    void scaling_data() { testsupport::addEngineRows(); }
    void scaling()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const qint64 exam = examWithScores(t.db());
        const ScalingOutcome all = ScoreBrowser::scale(t.db(), exam, Exams::kAllCourses, "80");
        QVERIFY(all.done());
        // Ten rows are scaled, five per course; the five roster rows are left alone.
        QCOMPARE(all.rows, 10);
        QCOMPARE(totalsOf(t.db(), exam, "语文"), QStringList(5, "61.60"));
        QCOMPARE(totalsOf(t.db(), exam, "数学"), QStringList(5, "72.00"));
        QCOMPARE(totalsOf(t.db(), exam, ""), QStringList(5, ""));

        QVERIFY(ScoreBrowser::scale(t.db(), exam, "数学", "110.5").done());
        // 72 × 110.5% = 79.56, and 语文 keeps its earlier 61.60.
        QCOMPARE(totalsOf(t.db(), exam, "数学"), QStringList(5, "79.56"));
        QCOMPARE(totalsOf(t.db(), exam, "语文"), QStringList(5, "61.60"));

        for (const QString bad : {"", "80.", "abc"})
            QVERIFY(!ScoreBrowser::scale(t.db(), exam, Exams::kAllCourses, bad).done());
        exec(t.db(), "UPDATE ac_current_score SET exam_score = 9000 WHERE course_name = '语文' AND stud_code = '20060101'");
        // 9000 × 200% = 18000.00, which the refusal quotes. 数学 staying at 79.56 shows nothing was
        // written.
        const ScalingOutcome tooLarge = ScoreBrowser::scale(t.db(), exam, Exams::kAllCourses, "200");
        QVERIFY(tooLarge.refusal.contains("18000.00"));
        QCOMPARE(totalsOf(t.db(), exam, "数学"), QStringList(5, "79.56"));
    }

    // Filters: course, class number after the grade code; absence marks by row
    // or by student.
    void rowsAndAbsence_data() { testsupport::addEngineRows(); }
    void rowsAndAbsence()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const qint64 exam = examWithScores(t.db());
        // Fifteen rows: five roster rows plus five for each of the two courses.
        QCOMPARE(rowCount(t.db(), ScoreBrowser::rows(exam, Exams::kAllCourses)), 15);
        QCOMPARE(rowCount(t.db(), ScoreBrowser::rows(exam, "语文")), 5);
        // The class number is appended to the grade code, so 03 matches student 20060301's single
        // 语文 row, or his three rows across all courses.
        QCOMPARE(rowCount(t.db(), ScoreBrowser::rows(exam, "语文", "2006", QString("03"))), 1);
        QCOMPARE(rowCount(t.db(), ScoreBrowser::rows(exam, Exams::kAllCourses, "2006", QString("03"))), 3);
        // An unpadded 3 or an empty class number matches no rows.
        QCOMPARE(rowCount(t.db(), ScoreBrowser::rows(exam, "语文", "2006", QString("3"))), 0);
        QCOMPARE(rowCount(t.db(), ScoreBrowser::rows(exam, "语文", "2006", QString(""))), 0);
        QCOMPARE(rowCount(t.db(), ScoreBrowser::absentStudents(exam)), 0);

        const qint64 courseRow = frame::scalar(t.db(), "SELECT id FROM ac_current_score WHERE stud_code = '20060101' "
                                                       "AND course_name = '语文'").toLongLong();
        ScoreBrowser::setRowAbsence(t.db(), courseRow, true);
        QCOMPARE(count(t.db(), "SELECT count(*) FROM ac_current_score WHERE bool_absence = 'T'"), 1);
        // One marked course row makes all three of that student's rows count as absent.
        QCOMPARE(rowCount(t.db(), ScoreBrowser::absentStudents(exam)), 3);
        ScoreBrowser::setRowAbsence(t.db(), courseRow, false);
        // Clearing a row's mark stores an empty string, not NULL.
        QCOMPARE(count(t.db(), "SELECT count(*) FROM ac_current_score WHERE bool_absence = ''"), 1);

        // Marks every row of student 20060201 for the exam, three in all.
        ScoreBrowser::setStudentAbsence(t.db(), exam, "20060201", true);
        QCOMPARE(frame::column(t.db(), "SELECT DISTINCT stud_code FROM ac_current_score WHERE bool_absence = 't' "
                                       "OR bool_absence = 'T'"),
                 QStringList{"20060201"});
        QCOMPARE(count(t.db(), "SELECT count(*) FROM ac_current_score WHERE bool_absence = 'T'"), 3);
        ScoreBrowser::clearAbsence(t.db(), exam);
        // clearAbsence leaves no mark at all, turning even the empty string back to NULL.
        QCOMPARE(count(t.db(), "SELECT count(*) FROM ac_current_score WHERE bool_absence IS NOT NULL"), 0);
    }

    // Per course and term the mean of the totals (or the final exam's),
    // NULL totals left out, two decimals half away from zero.
    void threeYearSheet_data() { testsupport::addEngineRows(); }
    void threeYearSheet()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        // With no rows there are no lines.
        QVERIFY(ThreeYearSheet::lines(t.db(), "S1", ThreeYearSheet::Basis::AllExams).isEmpty());
        addScore(t.db(), 0, "期中考试", "语文", 80);
        addScore(t.db(), 0, "月考", "语文", 85);
        // Term 0 语文: the mean of all exams is (80 + 85 + 86) / 3 = 83.67, while the final exam
        // alone gives 86.00.
        addScore(t.db(), 0, "期末考试", "语文", 86);
        // A course whose only total is NULL still gets a line, and its cell shows 0.00.
        addScore(t.db(), 0, "期末考试", "数学", QVariant());
        addScore(t.db(), 1, "期中考试", "语文", 70.5);
        addScore(t.db(), 1, "期中考试", "数学", QVariant());
        // The NULL total is left out of the mean, giving 90.00 rather than 45.00.
        addScore(t.db(), 1, "期中考试", "数学", 90);
        // 66.665 rounds to 66.67.
        addScore(t.db(), 2, "期末考试", "物理", 66.665);
        addScore(t.db(), 2, "期末考试", "语文", 75);
        // A row without a course and a row of another student, S2, must not change S1's sheet.
        exec(t.db(), "INSERT INTO ac_current_score (exam_id, stud_status, stud_year, term, exam_type, course_name, "
                     "exam_score) VALUES (1, 'S1', '第一学年', '上半学期', '期末考试', '', 100), "
                     "(1, 'S2', '第一学年', '上半学期', '期末考试', '语文', 10)");

        QCOMPARE(sheetText(ThreeYearSheet::lines(t.db(), "S1", ThreeYearSheet::Basis::AllExams)),
                 (QStringList{"数学|0.00|90.00||||", "语文|83.67|70.50|75.00|||", "物理|||66.67|||"}));
        // In FinalExam mode term 1 is empty, since it only has a mid-term exam.
        QCOMPARE(sheetText(ThreeYearSheet::lines(t.db(), "S1", ThreeYearSheet::Basis::FinalExam)),
                 (QStringList{"数学|0.00|||||", "语文|86.00||75.00|||", "物理|||66.67|||"}));
        QCOMPARE(ThreeYearSheet::title("S1"), QString("学籍号为S1的同学三年成绩清单表"));
    }
};

QTEST_GUILESS_MAIN(ScoreBrowserTest)
#include "tst_scorebrowser.moc"
