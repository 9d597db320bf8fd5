/*
 * Exercises the statistics layer. First come the pure helpers for rates, column scales, pass
 * lines, full scores, competition places, standard scores and ranking-table names. Then, on every
 * engine row, each statistic is run over exams built by makeExam, whose course rows are added one
 * at a time by score. Scores are read with ExamScores::load through a StatScope of exam, grade
 * 0103, class list and marked flag, and compared with worked values. Several tests also check that
 * the shared temp_score column stays empty, and that a failed build leaves the stored table name
 * and the schema as they were.
 */
#include "ScoreFixture.h"
#include "scores/BandStats.h"
#include "scores/ClassAverages.h"
#include "scores/TeacherStats.h"
#include "scores/CourseScoreList.h"
#include "scores/ExamScores.h"
#include "scores/Exams.h"
#include "scores/RankingTable.h"
#include "frame/RankingTableName.h"
#include "scores/StatMath.h"
#include "scores/StatReport.h"
#include "scores/StudentRanking.h"
#include "frame/Database.h"
#include "frame/Report.h"
#include "frame/Session.h"
#include "tests/support/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace scores;
using namespace scorestest;
using frame::exec;
using testsupport::TempDatabase;

namespace {

// Grade 0103, classes 01 and 02; the exam's course rows are written one by one.
qint64 makeExam(const QSqlDatabase &db, int classes = 2, int perClass = 0)
{
    // With perClass 0 no students are filed, so a second exam can be created on the roster that
    // already exists.
    if (perClass > 0)
        addGrade(db, "0103", classes, perClass);
    return Exams::create(db, {"0103", "期中考试", "第一学年", "上半学期", QDate(2026, 11, 5), {}}, 2).examId;
}

// A course row for a student of the exam (copied from the roster row, as posting does).
void score(const QSqlDatabase &db, qint64 examId, const QString &stud, const QString &course, const QVariant &value,
           const QString &absence = {})
{
    // Copies the identity columns from the student's roster row of this exam, so a student without
    // a roster row gets no course row. An empty absence is bound as NULL.
    exec(db,
         "INSERT INTO ac_current_score (exam_id, grade_code, class_code, stud_code, stud_name, stud_status, "
         "exam_code, course_name, exam_score, bool_absence) SELECT exam_id, grade_code, class_code, stud_code, "
         "stud_name, stud_status, exam_code, ?, ?, ? FROM ac_current_score WHERE exam_id = ? AND stud_code = ? "
         "AND (course_name IS NULL OR course_name = '')",
         {course, value, absence.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(absence), examId,
          stud});
}

void mark(const QSqlDatabase &db, const QStringList &studs)
{
    // Marks with a lowercase flag, one student at a time.
    for (const QString &s : studs)
        exec(db, "UPDATE xj_student_info SET if_stat = 't' WHERE stud_code = ?", {s});
}

StatScope scopeOf(qint64 examId, const QStringList &classes = {}, bool marked = false)
{
    return {examId, "0103", classes, marked};
}

QList<QVariant> columnOf(const StatTable &t, const QString &name)
{
    QList<QVariant> out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.value(r, name);
    return out;
}

// Returns the first matching row, or -1 when nothing matches, which lets tests assert that a
// student is absent from the result.
int rowOf(const StatTable &t, const QString &column, const QString &value)
{
    const QList<int> rows = t.rowsWhere(column, value);
    return rows.isEmpty() ? -1 : rows.first();
}

} // namespace

class StatsTest : public QObject {
    Q_OBJECT
private slots:
    void ratesAndNumbersAreWrittenAsTheReportsShowThem_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("participants");
        QTest::addColumn<QString>("rate");
        // Rates are percentages with up to two decimals, without a leading zero or trailing zeros.
        // For example, 1 of 200 is 0.5 %, written ".5", and 2 of 3 rounds to 66.67. Zero
        // participants gives "0" instead of dividing by zero.
        QTest::newRow("one in two hundred") << 1 << 200 << ".5";
        QTest::newRow("whole") << 17 << 20 << "85";
        QTest::newRow("two decimals") << 1 << 3 << "33.33";
        QTest::newRow("rounded up") << 2 << 3 << "66.67";
        QTest::newRow("none passed") << 0 << 25 << "0";
        QTest::newRow("no participants") << 0 << 0 << "0";
        QTest::newRow("all") << 4 << 4 << "100";
    }
    void ratesAndNumbersAreWrittenAsTheReportsShowThem()
    {
        QFETCH(int, count);
        QFETCH(int, participants);
        QFETCH(QString, rate);
        QCOMPARE(stats::rateText(count, participants), rate);
    }

    void valuesAreStoredAtTheirColumnsScale()
    {
        // Halves round away from zero at the given scale on both signs, even though 2.675 has no
        // exact binary form.
        QCOMPARE(stats::storeAt(2.675, 2), 2.68);
        QCOMPARE(stats::storeAt(-2.675, 2), -2.68);
        QCOMPARE(stats::storeAt(0.7071067, 6), 0.707107);
        // cutToWhole drops the fraction without rounding, so 85.9 gives 85.
        QCOMPARE(stats::cutToWhole(85.9), qint64(85));
        StatTable t;
        t.addInt("avg_score");
        t.addNum("mean", 2);
        // The third argument is a default: a new row reads 0 in pre_3, while mean, which has no
        // default, reads NULL.
        t.addNum("pre_3", 2, 0);
        const int r = t.addRow();
        QCOMPARE(t.value(r, "pre_3"), QVariant(0));
        QVERIFY(t.value(r, "mean").isNull());
        // Values are stored at the column's scale: the int column cuts 85.9 to 85, and the scale-2
        // column rounds 1.005 to 1.01.
        t.set(r, "avg_score", 85.9);
        t.set(r, "mean", 1.005);
        QCOMPARE(t.value(r, "avg_score").toLongLong(), 85);
        QCOMPARE(t.number(r, "mean"), 1.01);
    }

    void passLineIsComparedExactly_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("full");
        QTest::addColumn<bool>("reached");
        // reachesLine compares score against percent of full exactly at its edge, where a product
        // of binary fractions may not land exactly on 7.
        QTest::newRow("7 is 7 % of 100") << 7.0 << 7.0 << 100.0 << true;
        QTest::newRow("just below") << 6.99 << 7.0 << 100.0 << false;
        QTest::newRow("60 % of 150") << 90.0 << 60.0 << 150.0 << true;
        // 85 % of 120 is 102, so 102 reaches the line and 101.99 does not.
        QTest::newRow("85 % of 120") << 102.0 << 85.0 << 120.0 << true;
        QTest::newRow("under 85 % of 120") << 101.99 << 85.0 << 120.0 << false;
        QTest::newRow("line 0") << 0.0 << 0.0 << 100.0 << true;
    }
    void passLineIsComparedExactly()
    {
        QFETCH(double, score);
        QFETCH(double, percent);
        QFETCH(double, full);
        QFETCH(bool, reached);
        QCOMPARE(stats::reachesLine(score, percent, full), reached);
    }

    void fullScoreComesFromTheListOrTheBestScore_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("course");
        QTest::addColumn<double>("best");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<double>("byBest");
        // Without a listed entry, the full score is the best score rounded up to 100, 120 or 150:
        // 110 gives 120, 121 gives 150, and 98 gives 100.
        QTest::newRow("110 gives 120") << QStringList{} << "语文" << 110.0 << "" << 120.0;
        QTest::newRow("121 gives 150") << QStringList{} << "语文" << 121.0 << "" << 150.0;
        QTest::newRow("100 gives 100") << QStringList{} << "语文" << 100.0 << "" << 100.0;
        QTest::newRow("120 gives 120") << QStringList{} << "语文" << 120.0 << "" << 120.0;
        // The first listed entry whose name before the dash equals the course wins, so 数学 gets
        // "120".
        QTest::newRow("first matching entry") << QStringList{"数学-120", "数学-150"} << "数学" << 98.0 << "120" << 100.0;
        // The name must match exactly: neither "数学A" nor "数" matches 数学, so nothing is listed.
        QTest::newRow("exact name before the dash")
            << QStringList{"数学A-150", "数-90"} << "数学" << 98.0 << "" << 100.0;
    }
    void fullScoreComesFromTheListOrTheBestScore()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, course);
        QFETCH(double, best);
        QFETCH(QString, listed);
        QFETCH(double, byBest);
        QCOMPARE(stats::listedFullScore(list, course), listed);
        QCOMPARE(stats::fullScoreByBest(best), byBest);
        // Entries with no dash or with a number that does not parse are returned; a decimal such
        // as 99.5 is accepted.
        QCOMPARE(stats::badFullScoreEntries({"语文-150", "数学-abc", "英语", "物理-99.5"}),
                 (QStringList{"数学-abc", "英语"}));
    }

    void competitionPlaces_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QList<int>>("places");
        // Competition places: tied values share a place, and the next place skips ahead by the
        // tie's size, so 90, 85, 85, 80 gives 1, 2, 2, 4.
        QTest::newRow("ties share, next skips") << QVariantList{90, 85, 85, 80} << QList<int>{1, 2, 2, 4};
        QTest::newRow("any order") << QVariantList{80, 85, 90, 85} << QList<int>{4, 2, 1, 2};
        QTest::newRow("all zero") << QVariantList{0, 0, 0} << QList<int>{1, 1, 1};
        // NULL is ranked as 0, so it ties with the 0 for place 2, behind 10.
        QTest::newRow("NULL ties with 0") << QVariantList{QVariant(), 10, 0} << QList<int>{2, 1, 2};
        QTest::newRow("fractions exact") << QVariantList{85.01, 85} << QList<int>{1, 2};
    }
    void competitionPlaces()
    {
        QFETCH(QVariantList, values);
        QFETCH(QList<int>, places);
        StatTable t;
        t.addNum("v");
        t.addInt("p");
        for (const QVariant &v : values)
            t.set(t.addRow(), "v", v);
        // rankInto writes the place of each listed row into column p, comparing by column v.
        stats::rankInto(t, t.allRows(), "v", "p");
        QList<int> got;
        for (int r = 0; r < t.rowCount(); ++r)
            got << t.value(r, "p").toInt();
        QCOMPARE(got, places);
    }

    void standardScoresUseTheStoredMeanAndDeviation()
    {
        // standardBlock fills the mean, the deviation, each row's standard score and pre_3 over
        // the given rows of one value column.
        auto table = [](const QVariantList &values) {
            StatTable t;
            t.addNum("v");
            t.addNum("all_avg_score");
            t.addNum("stand_dis");
            t.addNum("stand_score");
            t.addNum("pre_3", 2, 0);
            for (const QVariant &v : values)
                t.set(t.addRow(), "v", v);
            stats::standardBlock(t, t.allRows(), "v");
            return t;
        };
        const StatTable three = table({60, 80, 100});
        // For 60, 80 and 100 the mean is 80 and the sample deviation is √(800 / 2) = 20, so the
        // standard scores are (v − 80) / 20. pre_3 reads 25, matching 20 / 80 × 100.
        QCOMPARE(columnOf(three, "stand_score"), (QList<QVariant>{-1.0, 0.0, 1.0}));
        QCOMPARE(three.number(0, "all_avg_score"), 80.0);
        QCOMPARE(three.number(0, "stand_dis"), 20.0);
        QCOMPARE(three.number(0, "pre_3"), 25.0);
        const StatTable one = table({70});
        // With one value, a sample deviation cannot be computed, so the deviation and the standard
        // score are NULL, and pre_3 keeps its default of 0.
        QVERIFY(one.value(0, "stand_score").isNull());
        QVERIFY(one.value(0, "stand_dis").isNull());
        QCOMPARE(one.value(0, "pre_3"), QVariant(0));
        // Equal values: no deviation, so no standard score, but the mean is kept.
        const StatTable flat = table({50, 50});
        QVERIFY(flat.value(0, "stand_score").isNull());
        QCOMPARE(flat.number(0, "all_avg_score"), 50.0);
        // NULL counts as 0 in mean and deviation.
        const StatTable withNull = table({QVariant(), 100});
        QCOMPARE(withNull.number(0, "all_avg_score"), 50.0);
    }

    void rankingTableNamesHaveOneShape_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        // Valid names start with temp_ and have three parts after it; letters are allowed in the
        // grade part.
        QTest::newRow("drawn") << "temp_0103_17_9999" << true;
        QTest::newRow("letters in grade") << "temp_G3a_0_0" << true;
        // A numeric part of five digits is refused.
        QTest::newRow("five digits") << "temp_0103_12345_1" << false;
        QTest::newRow("pasted statement") << "temp_0103_1_1;drop table ac_exam_list" << false;
        QTest::newRow("another table") << "ac_exam_list" << false;
        QTest::newRow("quote") << "temp_01\"03_1_1" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("missing part") << "temp_0103_1" << false;
    }
    void rankingTableNamesHaveOneShape()
    {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        QCOMPARE(frame::isRankingTableName(name), ok);
        // A seeded generator makes the drawn names reproducible. Every drawn name must pass the
        // shape check, and a grade with a blank in it gives no name.
        QRandomGenerator random(7);
        for (int i = 0; i < 50; ++i)
            QVERIFY(frame::isRankingTableName(frame::drawRankingTableName("0103", random)));
        QVERIFY(frame::drawRankingTableName("01 03", random).isEmpty());
    }

    // --- on both engines ---

    void classAveragesOfTheBestScores_data() { testsupport::addEngineRows(); }
    void classAveragesOfTheBestScores()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // Three classes of four students each.
        const qint64 exam = makeExam(db, 3, 4);
        // Class 01: 90, 80, 70, absent (any course). Class 02: 100, 60, 60, 7. Class 03: all absent.
        const QList<std::pair<QString, double>> lang = {{"01030101", 90}, {"01030102", 80}, {"01030103", 70},
                                                         {"01030104", 95}, {"01030201", 100}, {"01030202", 60},
                                                         {"01030203", 60}, {"01030204", 7}};
        for (const auto &[stud, value] : lang)
            score(db, exam, stud, "语文", value);
        // The lowercase absence in 数学 removes 01030104 from class 01 altogether, taking its 95 in
        // 语文 with it.
        score(db, exam, "01030104", "数学", 50, "t"); // absent in another course: left out of 语文 too
        for (const QString &s : {"01030301", "01030302"})
            score(db, exam, s, "语文", 0, "T");
        exec(db, "INSERT INTO ac_class (grade_code, class_code, class_name, charge_teacher) VALUES "
                 "('0103', '010301', '一班', '王老师')");
        exec(db, "INSERT INTO ac_course_teacher (teacher, grade_code, class_code, course_name) VALUES "
                 "('李老师', '0103', '010302', '语文')");

        ClassAverageRun run;
        // The duplicate course yields one 语文 column.
        run.courses = {"语文", "语文"}; // chosen twice, counted once
        const ExamScores scores = ExamScores::load(db, scopeOf(exam));
        const ClassDirectory classes = ClassDirectory::load(db);
        const StatTable all = classAverages(scores, run, classes);
        QCOMPARE(all.rowCount(), 3);
        QCOMPARE(all.fields().count("语文"), 1);
        const int a = rowOf(all, "class_code", "010301"), b = rowOf(all, "class_code", "010302"),
                  c = rowOf(all, "class_code", "010303");
        QCOMPARE(all.text(a, "class_name"), QString("一班"));
        QCOMPARE(all.text(a, "charge_teacher"), QString("王老师"));
        QCOMPARE(all.text(b, "语文教师"), QString("李老师"));
        // Class 01 has 4 students on the roster but 3 participants, whose average is (90 + 80 +
        // 70) / 3 = 80. Class 02 averages (100 + 60 + 60 + 7) / 4 = 56.75.
        QCOMPARE(all.value(a, "prsnum").toInt(), 4);
        QCOMPARE(all.value(a, "top_prsnum").toInt(), 3);
        QCOMPARE(all.number(a, "语文"), 80.0);
        QCOMPARE(all.number(b, "语文"), 56.75);
        // Class 02's best is 100: full score 100, pass line 60, excellent 85.
        QCOMPARE(all.number(b, "语文pre_1"), 75.0);
        QCOMPARE(all.number(b, "语文pre_2"), 25.0);
        // Class 01's best is 90, which also gives a full score of 100: all three pass, and only 90
        // reaches 85, so 1 of 3 gives 33.33.
        QCOMPARE(all.number(a, "语文pre_1"), 100.0);
        QCOMPARE(all.number(a, "语文pre_2"), 33.33);
        // Everyone absent: N = 0, average 0, rates 0.
        QCOMPARE(all.value(c, "top_prsnum").toInt(), 0);
        QCOMPARE(all.number(c, "语文"), 0.0);
        QCOMPARE(all.number(c, "语文pre_1"), 0.0);
        // Places follow the class averages 80, 56.75 and 0.
        QCOMPARE(all.value(c, "place").toInt(), 3);
        QCOMPARE(all.value(a, "place").toInt(), 1);
        // The block runs on the class totals with the grade mean; then all_avg_score is SA / n.
        QCOMPARE(all.number(a, "all_avg_score"), 80.0);
        // 41.15 is the sample deviation of the three class averages 80, 56.75 and 0 around their
        // mean of 45.58.
        QCOMPARE(all.number(a, "stand_dis"), 41.15);
        QVERIFY(!all.value(a, "stand_score").isNull());

        // N typed: the best 2; 30 with fewer participants averages all of them.
        run.topCount = 2;
        const StatTable two = classAverages(scores, run, classes);
        // With the best 2, class 01 averages 90 and 80 to 85, and class 02 averages 100 and 60 to
        // 80. With a best count of 30 and only 4 participants, class 02 keeps 56.75.
        QCOMPARE(two.number(rowOf(two, "class_code", "010301"), "语文"), 85.0);
        QCOMPARE(two.number(rowOf(two, "class_code", "010302"), "语文"), 80.0);
        run.topCount = 30;
        const StatTable thirty = classAverages(scores, run, classes);
        QCOMPARE(thirty.number(rowOf(thirty, "class_code", "010302"), "语文"), 56.75);

        // A listed full score of 120: the pass line is 72.
        run.topCount = 0;
        run.fullScores = {"语文-120"};
        const StatTable listed = classAverages(scores, run, classes);
        // With a full score of 120 the pass line is 72: 90 and 80 pass and 70 does not, so 2 of 3
        // gives 66.67.
        QCOMPARE(listed.number(rowOf(listed, "class_code", "010301"), "语文pre_1"), 66.67);

        // One class: no deviation, standard score NULL, pre_3 0.
        const StatTable one = classAverages(ExamScores::load(db, scopeOf(exam, {"010301"})), run, classes);
        QCOMPARE(one.rowCount(), 1);
        QVERIFY(one.value(0, "stand_score").isNull());
        QCOMPARE(one.value(0, "pre_3").toDouble(), 0.0);

        // Marked students only: class 01 counts 01030101 and 01030102.
        mark(db, {"01030101", "01030102", "01030201"});
        const StatTable marked = classAverages(ExamScores::load(db, scopeOf(exam, {}, true)), run, classes);
        const int m = rowOf(marked, "class_code", "010301");
        // Marking 01030101 and 01030102 leaves class 01 with those two students, whose average is
        // (90 + 80) / 2 = 85.
        QCOMPARE(marked.value(m, "prsnum").toInt(), 2);
        QCOMPARE(marked.value(m, "top_prsnum").toInt(), 2);
        QCOMPARE(marked.number(m, "语文"), 85.0);

        // Nothing was written to the shared scratch column.
        QCOMPARE(count(db, "SELECT count(*) FROM ac_current_score WHERE temp_score IS NOT NULL"), 0);
    }

    void classesAcrossCarryTheClassFigures_data() { testsupport::addEngineRows(); }
    // classesAcross turns the class table into one row per course, with per-class columns suffixed
    // by the class code.
    void classesAcrossCarryTheClassFigures()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        const qint64 exam = makeExam(db, 2, 1);
        score(db, exam, "01030101", "语文", 80);
        score(db, exam, "01030201", "语文", 90);
        score(db, exam, "01030101", "数学", 70);
        ClassAverageRun run;
        run.courses = {"语文", "数学"};
        const StatTable byClass = classAverages(ExamScores::load(db, scopeOf(exam)), run, ClassDirectory::load(db));
        const StatTable across = classesAcross(byClass, run.courses);
        QCOMPARE(across.rowCount(), 2);
        QCOMPARE(across.text(0, "course_name"), QString("语文"));
        QCOMPARE(across.number(0, "course_score010301"), 80.0);
        QCOMPARE(across.number(0, "course_score010302"), 90.0);
        // 语文 averages (80 + 90) / 2 = 85, and 数学 averages (70 + 0) / 2 = 35.
        QCOMPARE(across.number(0, "course_avg_score"), 85.0);
        // Class 02 has no 数学 rows: its average is 0 and the mean counts it.
        QCOMPARE(across.number(1, "course_avg_score"), 35.0);
        // The place and standard score columns carry the class's overall figures from the class
        // table. Class 01 leads on the courses taken together (80 + 70 against 90 + 0), so it has
        // place 1 and a positive score of 0.71.
        QCOMPARE(across.value(0, "place010301").toInt(), 1);
        QCOMPARE(across.number(0, "stand_score010301"), 0.71);
        // NULL stays NULL: one class has no standard score.
        const StatTable one =
            classAverages(ExamScores::load(db, scopeOf(exam, {"010301"})), run, ClassDirectory::load(db));
        QVERIFY(classesAcross(one, run.courses).value(0, "stand_score010301").isNull());
    }

    void studentRankingByTotals_data() { testsupport::addEngineRows(); }
    void studentRankingByTotals()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        const qint64 exam = makeExam(db, 2, 3);
        // Totals: 0101 170, 0102 170, 0103 absent; 0201 180, 0202 90 (no 数学 row), 0203 160.
        for (const auto &[stud, a, b] : QList<std::tuple<QString, double, double>>{
                 {"01030101", 90, 80}, {"01030102", 85, 85}, {"01030201", 90, 90}, {"01030203", 80, 80}})
        {
            score(db, exam, stud, "语文", a);
            score(db, exam, stud, "数学", b);
        }
        score(db, exam, "01030202", "语文", 90);
        score(db, exam, "01030103", "语文", 100, "T");
        const ExamScores scores = ExamScores::load(db, scopeOf(exam));
        // The duplicate 语文 counts once. The absent 01030103 gets no row, so 5 of the 6 students
        // are ranked.
        const StatTable r = studentRanking(scores, {"语文", "数学", "语文"}, ClassDirectory::load(db));
        QCOMPARE(r.rowCount(), 5);
        QCOMPARE(rowOf(r, "stud_code", "01030103"), -1);
        auto place = [&](const QString &stud, const QString &column) {
            return r.value(rowOf(r, "stud_code", stud), column).toInt();
        };
        // Grade places by total: 180 is first, the two totals of 170 share place 2, 160 is 4th,
        // and 90 is 5th.
        QCOMPARE(place("01030201", "grade_place"), 1);
        QCOMPARE(place("01030101", "grade_place"), 2);
        QCOMPARE(place("01030102", "grade_place"), 2);
        QCOMPARE(place("01030203", "grade_place"), 4);
        QCOMPARE(place("01030202", "grade_place"), 5);
        // Class places restart in each class: both students of class 01 share place 1.
        QCOMPARE(place("01030101", "class_place"), 1);
        QCOMPARE(place("01030102", "class_place"), 1);
        QCOMPARE(place("01030203", "class_place"), 2);
        const int missing = rowOf(r, "stud_code", "01030202");
        // A course without a row stays NULL. The total is 90, and the average over the two chosen
        // courses is 90 / 2 = 45.
        QVERIFY(r.value(missing, "数学").isNull());
        QCOMPARE(r.number(missing, "all_score"), 90.0);
        QCOMPARE(r.number(missing, "avg_score"), 45.0);
        // rankedClasses lists the classes that appear in the ranking.
        QCOMPARE(rankedClasses(r), (QStringList{"010301", "010302"}));

        mark(db, {"01030101", "01030201"});
        const StatTable marked =
            studentRanking(ExamScores::load(db, scopeOf(exam, {}, true)), {"语文"}, ClassDirectory::load(db));
        QCOMPARE(marked.rowCount(), 2);
        const StatTable oneClass =
            studentRanking(ExamScores::load(db, scopeOf(exam, {"010302"})), {"语文"}, ClassDirectory::load(db));
        // The class list keeps all three students of 010302, although 01030202 has no 数学 row.
        QCOMPARE(oneClass.rowCount(), 3);
    }

    void rankingTableIsRebuiltSafely_data() { testsupport::addEngineRows(); }
    // RankingTable::build writes each student's ranking into a new table under a randomly drawn
    // name and stores that name in temp_table1 of the exam row. The tests check that name's life
    // cycle: replacement, refusal and rollback.
    void rankingTableIsRebuiltSafely()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        const qint64 exam = makeExam(db, 2, 2);
        score(db, exam, "01030101", "语文", 90);
        // The average is stored as a whole number, cut rather than rounded.
        score(db, exam, "01030101", "数学", 81.8); // total 171.8, average 85.9 -> 85
        score(db, exam, "01030102", "语文", QVariant(QMetaType::fromType<double>()));
        score(db, exam, "01030201", "语文", 100);
        score(db, exam, "01030202", "语文", 60, "T");
        QRandomGenerator random(1);
        auto stored = [&] {
            return frame::scalar(db, "SELECT temp_table1 FROM ac_exam_list WHERE exam_id = ?", {exam}).toString();
        };
        const QString first = RankingTable::build(db, exam, random);
        QCOMPARE(stored(), first);
        QVERIFY(frame::tableExists(db, first));
        const QString q = frame::quoteName(first);
        // Three rows, because the absent 01030202 is left out.
        QCOMPARE(count(db, "SELECT count(*) FROM " + q), 3);
        QCOMPARE(count(db, "SELECT avg_score FROM " + q + " WHERE stud_code = '01030101'"), 85);
        // A NULL score counts 0; no row of a course stays NULL.
        QCOMPARE(count(db, "SELECT count(*) FROM " + q + " WHERE stud_code = '01030102' AND 语文 = 0"), 1);
        QCOMPARE(count(db, "SELECT count(*) FROM " + q + " WHERE stud_code = '01030102' AND 数学 IS NULL"), 1);
        QCOMPARE(count(db, "SELECT grade_place FROM " + q + " WHERE stud_code = '01030101'"), 1);
        QCOMPARE(count(db, "SELECT class_place FROM " + q + " WHERE stud_code = '01030201'"), 1);
        // Standard scores from the stored whole-number averages 85, 0 and 50.
        QCOMPARE(frame::scalar(db, "SELECT all_avg_score FROM " + q + " WHERE stud_code = '01030101'").toDouble(),
                 45.0);

        // Built twice: one table, the new one.
        const QString second = RankingTable::build(db, exam, random);
        QVERIFY(second != first);
        QVERIFY(!frame::tableExists(db, first));
        QVERIFY(frame::tableExists(db, second));
        QCOMPARE(stored(), second);

        // A tampered name drops nothing and is replaced.
        exec(db, "UPDATE ac_exam_list SET temp_table1 = 'ac_class' WHERE exam_id = ?", {exam});
        // A stored name that fails the name shape is never dropped: ac_class survives, and the
        // older table named before it is left in place.
        const QString third = RankingTable::build(db, exam, random);
        QVERIFY(frame::tableExists(db, "ac_class"));
        QVERIFY(frame::tableExists(db, second)); // no longer named: left for the operator
        QCOMPARE(stored(), third);

        // An old table that is gone is no error.
        exec(db, "DROP TABLE " + frame::quoteName(third));
        // Dropping a table that no longer exists is not an error, and the build still stores its
        // new name.
        const QString fourth = RankingTable::build(db, exam, random);
        QCOMPARE(stored(), fourth);

        // A failure mid-build (the old name is a view, which DROP TABLE refuses) leaves the old name,
        // and the new table is gone with the transaction.
        exec(db, "CREATE VIEW temp_0103_1_1 AS SELECT 1 AS x");
        exec(db, "UPDATE ac_exam_list SET temp_table1 = 'temp_0103_1_1' WHERE exam_id = ?", {exam});
        // Counts every table and view in the current schema, so the count after the failed build
        // shows no new table was left behind.
        const int tables = count(db, t.isPostgres() ? "SELECT count(*) FROM information_schema.tables WHERE "
                                                      "table_schema = current_schema()"
                                                    : "SELECT count(*) FROM sqlite_master");
        QVERIFY_THROWS_EXCEPTION(frame::DbError, RankingTable::build(db, exam, random));
        QCOMPARE(stored(), QString("temp_0103_1_1"));
        QCOMPARE(count(db, t.isPostgres() ? "SELECT count(*) FROM information_schema.tables WHERE "
                                            "table_schema = current_schema()"
                                          : "SELECT count(*) FROM sqlite_master"),
                 tables);
        QVERIFY(frame::tableExists(db, fourth));

        // A course name that cannot be a column is refused before anything runs.
        score(db, exam, "01030201", "all_score", 1);
        // A course called all_score would clash with a fixed column, so the build refuses it with
        // StatError before running anything.
        QVERIFY_THROWS_EXCEPTION(StatError, RankingTable::build(db, exam, random));
        QCOMPARE(stored(), QString("temp_0103_1_1"));
        QCOMPARE(count(db, "SELECT count(*) FROM ac_current_score WHERE temp_score IS NOT NULL"), 0);
    }

    void rankingTableExport_data() { testsupport::addEngineRows(); }
    void rankingTableExport()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        const qint64 exam = makeExam(db, 1, 2);
        // Exporting before any build throws StatError.
        QVERIFY_THROWS_EXCEPTION(StatError, RankingTable::exportRows(db, exam));
        score(db, exam, "01030101", "语文", 90);
        score(db, exam, "01030102", "语文", 80);
        QRandomGenerator random(3);
        RankingTable::build(db, exam, random);
        const QList<QStringList> rows = RankingTable::exportRows(db, exam);
        // One header row plus one row per participant.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].mid(0, 3), (QStringList{"学籍号", "班级号", "班级名称"}));
        // From the 13th column on, the header ends with the difference coefficient, the total and
        // then each course.
        QCOMPARE(rows[0].mid(12), (QStringList{"差异系数", "总分", "语文"}));
        QCOMPARE(rows[1][4], QString("01030101"));
        // A course added after the build: the table is stale.
        score(db, exam, "01030101", "数学", 70);
        try {
            RankingTable::exportRows(db, exam);
            QFAIL("a stale table was exported");
        } catch (const StatError &e) {
            QCOMPARE(e.message(), QString("数据不正确，请重新生成查询数据，再次导出！"));
        }
    }

    // Course names become columns of the ranking table as they are, brackets
    // included; a name with a dot, which no backup may carry, is refused
    // before anything runs, like any other name that cannot be a column.
    void rankingTableCourseNames_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("course");
        QTest::addColumn<bool>("built");
        for (const QString &engine : testsupport::engines()) {
            QTest::addRow("%s: brackets", qPrintable(engine)) << engine << "物理[实验]" << true;
            QTest::addRow("%s: bracketed", qPrintable(engine)) << engine << "[语文]" << true;
            QTest::addRow("%s: dot", qPrintable(engine)) << engine << "数学.A" << false;
            QTest::addRow("%s: quoted", qPrintable(engine)) << engine << "\"语文\"" << false;
        }
    }
    void rankingTableCourseNames()
    {
        QFETCH(QString, engine);
        QFETCH(QString, course);
        QFETCH(bool, built);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        const qint64 exam = makeExam(db, 1, 2);
        score(db, exam, "01030101", course, 90);
        score(db, exam, "01030102", course, 80);
        QRandomGenerator random(5);
        // A refused course name throws StatError with the course in the message, and no table name
        // is stored.
        if (!built) {
            try {
                RankingTable::build(db, exam, random);
                QFAIL("the course became a column");
            } catch (const StatError &e) {
                QCOMPARE(e.message(), QString("课程名“%1”不能用作统计表的列名，请在课程设置中修改后再统计！").arg(course));
            }
            QVERIFY(frame::scalar(db, "SELECT temp_table1 FROM ac_exam_list WHERE exam_id = ?", {exam}).toString().isEmpty());
            return;
        }
        // Accepted names become column names of the built table as they are, and the export's last
        // header cell repeats the name.
        const QString table = RankingTable::build(db, exam, random);
        QVERIFY(frame::columnExists(db, table, course));
        const QList<QStringList> rows = RankingTable::exportRows(db, exam);
        QCOMPARE(rows[0].last(), course);
        QCOMPARE(rows[1].last().toDouble(), 90.0);
        QCOMPARE(rows[2].last().toDouble(), 80.0);
    }

    void courseListReadsTheExamsRows_data() { testsupport::addEngineRows(); }
    void courseListReadsTheExamsRows()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        const qint64 exam = makeExam(db, 2, 2);
        // A second exam with the same attributes must not mix in.
        const qint64 other = makeExam(db);
        score(db, other, "01030101", "物理", 10);
        score(db, exam, "01030102", "语文", 70);
        score(db, exam, "01030101", "语文", 60, "T");
        score(db, exam, "01030201", "语文", 80);
        QCOMPARE(examCourses(db, exam), QStringList{"语文"});
        // All three course rows come back, the absent 01030101 among them, and it is the first
        // row.
        const StatTable all = courseScoreList(db, exam, {}, "语文", false);
        QCOMPARE(all.rowCount(), 3);
        QCOMPARE(all.text(0, "stud_code"), QString("01030101"));
        // The class list narrows the rows to the two students of class 010301.
        const StatTable one = courseScoreList(db, exam, {"010301"}, "语文", true);
        QCOMPARE(one.rowCount(), 2);
    }

    void bandsAreParsedAndCounted_data()
    {
        QTest::addColumn<QString>("band");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("score");
        QTest::addColumn<bool>("inside");
        // A band from a to b holds scores from a up to but not including b + 1, so 149.5 is inside
        // 140-149 and 150 is not.
        QTest::newRow("149.5 in 140-149") << "140-149" << true << 149.5 << true;
        QTest::newRow("150 above 140-149") << "140-149" << true << 150.0 << false;
        QTest::newRow("low edge") << "140-149" << true << 140.0 << true;
        // Students left out are given -1, which lies outside every band because bands start at 0
        // or above.
        QTest::newRow("left out -1 outside 0-69") << "0-69" << true << -1.0 << false;
        // A single number n holds scores from n up to but not including n + 1.
        QTest::newRow("one number") << "100" << true << 100.99 << true;
        QTest::newRow("one number, next") << "100" << true << 101.0 << false;
        // Blanks around the band are trimmed.
        QTest::newRow("blanks") << " 90-99 " << true << 99.99 << true;
        // Both ends must be whole numbers of 0 or more; a fraction, letters, a minus sign and an
        // empty string are all refused.
        QTest::newRow("not whole") << "90.5-99" << false << 95.0 << false;
        QTest::newRow("letters") << "a-b" << false << 0.0 << false;
        QTest::newRow("negative") << "-5-3" << false << 0.0 << false;
        QTest::newRow("empty") << "" << false << 0.0 << false;
    }
    void bandsAreParsedAndCounted()
    {
        QFETCH(QString, band);
        QFETCH(bool, valid);
        QFETCH(double, score);
        QFETCH(bool, inside);
        const std::optional<Band> b = parseBand(band);
        QCOMPARE(bool(b), valid);
        if (b)
            QCOMPARE(inScoreBand(*b, score), inside);
    }

    void bandPresetsFollowTheFullScore()
    {
        // The preset for 120 has a pass score of 72 and ends with the band 0-39. The full score is
        // trimmed before lookup, and values with no preset, such as 130 or "150.0", return
        // nothing.
        QCOMPARE(scoreBandPreset("120")->passScore, QString("72"));
        QCOMPARE(scoreBandPreset("120")->bands.last(), QString("0-39"));
        QCOMPARE(scoreBandPreset(" 300 ")->bands.first(), QString("280-299"));
        QVERIFY(!scoreBandPreset("130"));
        QVERIFY(!scoreBandPreset("150.0"));
        // The band's column name joins its two ends with an underscore.
        QCOMPARE(parseBand("140-149")->column(), QString("range140_149"));
    }

    void scoreBandsOfOneCourse_data() { testsupport::addEngineRows(); }
    void scoreBandsOfOneCourse()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        const qint64 exam = makeExam(db, 3, 3);
        // Class 01: 149.5, 150, 60 (absent in 数学 only). Class 02: 90, 0, absent. Class 03: all absent.
        score(db, exam, "01030101", "语文", 149.5);
        score(db, exam, "01030102", "语文", 150);
        score(db, exam, "01030103", "语文", 60);
        score(db, exam, "01030103", "数学", 0, "T");
        score(db, exam, "01030201", "语文", 90);
        score(db, exam, "01030202", "语文", 0);
        score(db, exam, "01030203", "语文", 0, "T");
        for (const QString &s : {"01030301", "01030302", "01030303"})
            score(db, exam, s, "语文", 0, "T");
        ScoreBandRun run;
        run.course = "语文";
        run.fullScore = 150;
        const BandPreset preset = *scoreBandPreset("150");
        for (const QString &b : preset.bands)
            run.bands << *parseBand(b);
        const ExamScores scores = ExamScores::load(db, scopeOf(exam));
        const StatTable chosen = scoreBands(scores, run, ClassDirectory::load(db));
        QCOMPARE(chosen.rowCount(), 3);
        const int a = rowOf(chosen, "class_code", "010301"), b = rowOf(chosen, "class_code", "010302"),
                  c = rowOf(chosen, "class_code", "010303");
        // Absent only in another course: counted in this one.
        QCOMPARE(chosen.value(a, "fact_prsnum").toInt(), 3);
        QCOMPARE(chosen.number(a, "range140_149"), 1.0);
        QCOMPARE(chosen.value(a, "full_score_prsnum").toInt(), 1);
        QCOMPARE(chosen.number(a, "max_score"), 150.0);
        QCOMPARE(chosen.number(a, "min_score"), 60.0);
        QCOMPARE(chosen.number(a, "avg_score"), 119.83);
        QCOMPARE(chosen.value(a, "pre_1num").toInt(), 2);
        QCOMPARE(chosen.number(a, "pre_1"), 66.67);
        // The absent student is left out with -1: not in 0-69, though a present 0 is.
        QCOMPARE(chosen.value(b, "fact_prsnum").toInt(), 2);
        QCOMPARE(chosen.number(b, "range0_69"), 1.0);
        QCOMPARE(chosen.number(b, "min_score"), 0.0);
        // All absent: participants 0, rates and figures 0.
        QCOMPARE(chosen.value(c, "fact_prsnum").toInt(), 0);
        QCOMPARE(chosen.number(c, "avg_score"), 0.0);
        QCOMPARE(chosen.number(c, "pre_1"), 0.0);
        QCOMPARE(chosen.number(c, "range0_69"), 0.0);

        // Absent in any course: 01030103 is left out too.
        run.absentAnyCourse = true;
        const StatTable any = scoreBands(scores, run, ClassDirectory::load(db));
        const int a2 = rowOf(any, "class_code", "010301");
        // Leaving out 01030103, who is absent in 数学, leaves 149.5 and 150. The minimum becomes
        // 149.5, and the 0-69 band is empty.
        QCOMPARE(any.value(a2, "fact_prsnum").toInt(), 2);
        QCOMPARE(any.number(a2, "min_score"), 149.5);
        QCOMPARE(any.number(a2, "range0_69"), 0.0);
        QCOMPARE(count(db, "SELECT count(*) FROM ac_current_score WHERE temp_score IS NOT NULL"), 0);
    }

    // A statistic's statement runs again and again on one connection (kept
    // prepared on a server): each run sees its own values and the rows as they
    // are now, also inside a transaction, after a failure, and after the server
    // ended the session.
    void statementsRunAgainWithTheirOwnValues_data() { testsupport::addEngineRows(); }
    void statementsRunAgainWithTheirOwnValues()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        const qint64 exam = makeExam(db, 2, 2);
        score(db, exam, "01030101", "语文", 90);
        score(db, exam, "01030102", "语文", 80);
        score(db, exam, "01030201", "数学", 70);
        const auto studentsOf = [&](const QString &course) {
            // The same statement text is run with different bound values, so a statement kept
            // prepared must take fresh values on every run.
            return BoundSql("SELECT stud_code FROM ac_current_score WHERE exam_id = ? AND course_name = ? "
                            "ORDER BY stud_code",
                            {exam, course});
        };
        const auto read = [&](const QString &course) {
            QStringList out;
            studentsOf(course).forEachRow(db, [&](const frame::RowValues &q) { out << q.value(0).toString(); });
            return out;
        };
        const QStringList chinese{"01030101", "01030102"}, maths{"01030201"};
        // More runs than a server takes before it plans the statement for any values.
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(read("语文"), chinese);
            QCOMPARE(read("数学"), maths);
        }

        {
            // The transaction object is never committed. The row written inside it is seen by a
            // read in the same transaction and is gone once the scope ends.
            frame::Transaction tx(db);
            score(db, exam, "01030202", "数学", 60);
            QCOMPARE(read("数学"), QStringList({"01030201", "01030202"}));
        }
        QCOMPARE(read("数学"), maths);

        bool failed = false;
        try {
            // An exception thrown from the row callback reaches the caller. A failing statement
            // throws DbError, and the same statement still works afterwards.
            studentsOf("语文").forEachRow(db, [](const frame::RowValues &) { throw std::runtime_error("stop"); });
        } catch (const std::runtime_error &) {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY_THROWS_EXCEPTION(frame::DbError,
                                 BoundSql("SELECT no_such_column FROM ac_current_score WHERE exam_id = ?", {exam})
                                     .forEachRow(db, [](const frame::RowValues &) {}));
        QCOMPARE(read("语文"), chinese);

        // Ending the server session is only possible on PostgreSQL.
        if (engine != QLatin1String("postgres"))
            return;
        // Ends this connection's own server process through a separate admin connection; the next
        // reads must still get their rows.
        const int pid = frame::scalar(db, "SELECT pg_backend_pid()").toInt();
        testsupport::postgresAdmin({QString("SELECT pg_terminate_backend(%1, 5000)").arg(pid)});
        // A read outside a transaction loses nothing by running again on a new connection.
        QCOMPARE(read("语文"), chinese);
        QCOMPARE(read("数学"), maths);
    }

    void placeBandsCountGradePlaces_data() { testsupport::addEngineRows(); }
    void placeBandsCountGradePlaces()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        const qint64 exam = makeExam(db, 2, 3);
        // Totals 300 (A), 290 (B), 290 (A), 280 (B); 01030103 has no 数学 row; 01030203 is absent.
        const QList<std::tuple<QString, double, double>> marks = {
            {"01030101", 150, 150}, {"01030201", 140, 150}, {"01030102", 150, 140}, {"01030202", 140, 140}};
        for (const auto &[stud, a, b] : marks) {
            score(db, exam, stud, "语文", a);
            score(db, exam, stud, "数学", b);
        }
        score(db, exam, "01030103", "语文", 150);
        score(db, exam, "01030203", "语文", 150, "T");
        const ExamScores scores = ExamScores::load(db, scopeOf(exam));
        const PlaceBandResult r = placeBands(scores, {"语文", "数学"}, {"1-2", "1-3", "5-9"}, ClassDirectory::load(db));
        QVERIFY(!r.bandError);
        auto place = [&](const QString &stud) {
            return r.students.value(rowOf(r.students, "stud_code", stud), "grade_place").toInt();
        };
        // Grade places by total: 300 is first, the two totals of 290 share place 2, and 280 is
        // 4th.
        QCOMPARE(place("01030101"), 1);
        QCOMPARE(place("01030201"), 2);
        QCOMPARE(place("01030102"), 2);
        QCOMPARE(place("01030202"), 4);
        // No total: last, ranked as 0.
        QVERIFY(r.students.value(rowOf(r.students, "stud_code", "01030103"), "all_score").isNull());
        QCOMPARE(place("01030103"), 5);
        QCOMPARE(rowOf(r.students, "stud_code", "01030203"), -1);
        const int a = rowOf(r.classes, "class_code", "010301"), b = rowOf(r.classes, "class_code", "010302");
        // Places 1 and 2 give class 01 two students and class 02 one. No one holds place 3, so 1-3
        // counts the same, and only class 01 has a student in 5-9.
        QCOMPARE(r.classes.number(a, "range1_2"), 2.0);
        QCOMPARE(r.classes.number(b, "range1_2"), 1.0);
        QCOMPARE(r.classes.number(a, "range1_3"), 2.0);
        QCOMPARE(r.classes.number(b, "range1_3"), 1.0);
        QCOMPARE(r.classes.number(a, "range5_9"), 1.0);
        // A class with no student in a band reads NULL, not 0.
        QVERIFY(r.classes.value(b, "range5_9").isNull());

        // A band without "-" stops the count after the earlier bands.
        const PlaceBandResult bad = placeBands(scores, {"语文"}, {"1-20", "5", "1-3"}, ClassDirectory::load(db));
        // "5" has no dash, which sets the error after 1-20 has been counted: class 01 has three
        // students with 语文 rows. The band after it is never filled.
        QVERIFY(bad.bandError);
        QCOMPARE(bad.classes.number(rowOf(bad.classes, "class_code", "010301"), "range1_20"), 3.0);
        QVERIFY(bad.classes.value(0, "range1_3").isNull());
    }

    void teacherStatisticsPerCourse_data() { testsupport::addEngineRows(); }
    void teacherStatisticsPerCourse()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        const qint64 exam = makeExam(db, 3, 2);
        // 语文: 王 teaches 01 and 03 (average 80), 李 teaches 02 (average 90). 数学: only 张 (one teacher).
        for (const auto &[stud, value] : QList<std::pair<QString, double>>{
                 {"01030101", 70}, {"01030102", 90}, {"01030201", 90}, {"01030202", 90}, {"01030301", 80}})
            score(db, exam, stud, "语文", value);
        score(db, exam, "01030302", "语文", 0, "T");
        score(db, exam, "01030101", "长名字的课程", 80);
        for (const auto &[teacher, cls, course] : QList<std::tuple<QString, QString, QString>>{
                 {"王", "010301", "语文"}, {"王", "010303", "语文"}, {"李", "010302", "语文"},
                 {"张", "010301", "长名字的课程"}, {"赵", "010302", "长名字的课程"}})
            exec(db, "INSERT INTO ac_course_teacher (teacher, grade_code, class_code, course_name) VALUES (?, '0103', ?, ?)",
                 {teacher, cls, course});
        const ExamScores scores = ExamScores::load(db, scopeOf(exam));
        const QList<CourseTeacher> teachers = courseTeachers(db, "0103", {"语文", "长名字的课程"});
        // The five course-teacher rows give four entries, because the teacher of 01 and 03 in 语文
        // forms one entry.
        QCOMPARE(teachers.size(), 4);
        const StatTable r = teacherStats(scores, teachers, TeacherRun{});
        // 赵's classes have no rows of the course: both rates "0", no row. Courses by name descending.
        QCOMPARE(r.rowCount(), 3);
        QCOMPARE(r.text(0, "course_name"), QString("长名字的课程"));
        const int wang = rowOf(r, "charge_teacher", "王"), li = rowOf(r, "charge_teacher", "李");
        // The class list joins the two-digit class numbers 01 and 03.
        QCOMPARE(r.text(wang, "class_list"), QString("0103"));
        QCOMPARE(r.value(wang, "should_prsnum").toInt(), 4);
        // Sat counts course rows (4), absent counts students absent anywhere (1).
        QCOMPARE(r.value(wang, "fact_prsnum").toInt(), 3);
        // The teacher of 01 and 03 averages (70 + 90 + 80) / 3 = 80, leaving out the absent
        // 01030302. The other 语文 teacher averages 90, and the mean of the two averages is 85.
        QCOMPARE(r.number(wang, "avg_score"), 80.0);
        QCOMPARE(r.number(li, "avg_score"), 90.0);
        QCOMPARE(r.number(wang, "all_avg_score"), 85.0);
        // With two teachers, the standard scores mirror each other around the mean.
        QCOMPARE(r.number(wang, "stand_score"), -r.number(li, "stand_score"));
        QVERIFY(r.number(li, "stand_score") > 0);
        // One teacher of the course: no deviation.
        QVERIFY(r.value(rowOf(r, "charge_teacher", "张"), "stand_score").isNull());
    }

    void studentStandardScoresPerCourse_data() { testsupport::addEngineRows(); }
    void studentStandardScoresPerCourse()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        const qint64 exam = makeExam(db, 1, 4);
        for (const auto &[stud, value] :
             QList<std::pair<QString, double>>{{"01030101", 60}, {"01030102", 80}, {"01030103", 100}})
            score(db, exam, stud, "语文", value);
        score(db, exam, "01030101", "数学", 90);
        score(db, exam, "01030104", "数学", 70, "T");
        const ExamScores scores = ExamScores::load(db, scopeOf(exam));
        const StatTable r = studentStandardScores(scores, {"语文", "数学"}, ClassDirectory::load(db), false);
        // 5 rows: three for 语文 and two for 数学, including the absent student.
        QCOMPARE(r.rowCount(), 5);
        QList<QVariant> lang;
        for (int row : r.rowsWhere("course_name", "语文"))
            lang << r.value(row, "stand_score");
        // 60, 80 and 100 have a mean of 80 and a sample deviation of 20, which gives -1, 0 and 1.
        QCOMPARE(lang, (QList<QVariant>{-1.0, 0.0, 1.0}));
        // The absent student stays with 0 and a negative standard score.
        const QList<int> math = r.rowsWhere("course_name", "数学");
        QCOMPARE(r.number(math.last(), "exam_score"), 0.0);
        QVERIFY(r.number(math.last(), "stand_score") < 0);
        // With true the rows are grouped by course in the order the courses were given, so 语文
        // comes first and 数学 last.
        const StatTable byCourse = studentStandardScores(scores, {"语文", "数学"}, ClassDirectory::load(db), true);
        QCOMPARE(byCourse.text(0, "course_name"), QString("语文"));
        QCOMPARE(byCourse.text(4, "course_name"), QString("数学"));
    }

    void reportsMapQuotedValuesAndColumns()
    {
        StatTable t;
        t.addText("class_code");
        t.addNum("语文");
        t.addNum("数学");
        t.addNum("语文pre_1");
        t.addNum("数学pre_1");
        int r = t.addRow();
        t.set(r, "class_code", "010301");
        t.set(r, "语文", 80);
        t.set(r, "数学", 90.5);
        t.set(r, "语文pre_1", 75);
        t.set(r, "数学pre_1", 100);
        // numberedVar names a variable by its prefix and index. A value quoted in single quotes is
        // written as text without the quotes; an unquoted value names a column, and each row shows
        // that column's value.
        QList<ReportVar> vars = commonReportVars("上半学期", "期中考试", "2026-11-05", "0103");
        vars << numberedVar("course_title", 1, "'语文'") << numberedVar("course_name", 1, "语文")
             << numberedVar("course_title", 2, "'数学'") << numberedVar("course_name", 2, "数学")
             // course_pre1 + 1 reads like course_pre + 11: the list is still course_pre1_list.
             << numberedVar("course_pre1", 1, "语文pre_1") << numberedVar("course_pre1", 2, "数学pre_1");
        QTemporaryDir dir;
        // statReport looks for report/<name>.html under the application directory set below, so
        // the template is written there.
        QDir(dir.path()).mkpath("report");
        {
            QFile f(dir.filePath("report/rep_test.html"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{{termname}}|{{#course_title_list}}[{{value}}]{{/course_title_list}}|"
                    "{{#rows}}{{class_code}}:{{course_name1}}:{{#course_name_list}}<{{value}}>{{/course_name_list}}"
                    "{{#course_pre1_list}}({{value}}){{/course_pre1_list}}{{/rows}}");
        }
        frame::Session::setAppDir(dir.path());
        const auto report = statReport("rep_test", t, t.allRows(), vars);
        QVERIFY(report);
        QCOMPARE(report->html(), QString("上半学期|[语文][数学]|010301:80:<80><90.5>(75)(100)"));
        // A variable naming a missing column, and an index leaving the folder, give no report.
        QVERIFY(!statReport("rep_test", t, t.allRows(), {{"course_name1", "英语"}}));
        QVERIFY(!reportTemplateName("rep_test", "../x"));
        QCOMPARE(*reportTemplateName("rep_test", " 2 "), QString("rep_test2"));
    }
};

QTEST_MAIN(StatsTest)
#include "tst_stats.moc"
