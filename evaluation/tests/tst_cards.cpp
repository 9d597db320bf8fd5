/*
 * Checks the evaluation chain from card reading to report: card layout boxes, reader commands and
 * settings files; CardCounter turning a card's class-teacher part and ordinary part into
 * per-teacher mark counts; analyse_cards writing one class's counts into eva_read_score; computer
 * and computeAll turning counts and item full scores into eva_teacher_score on each database
 * engine; milliText, taughtClasses and the HTML report. Cards are built with ordinaryPart and
 * group, which pad each group with points to the layout's group length, and find picks a counted
 * row by number and course. Database tests start from a fresh EvaluationDb per engine row.
 */
#include "EvaluationFixture.h"
#include "evaluation/CardAnalysis.h"
#include "evaluation/CardLayout.h"
#include "evaluation/EvaluationReport.h"
#include "evaluation/EvaluationSettings.h"
#include "evaluation/ScoreComputation.h"
#include "frame/Database.h"
#include "frame/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <tuple>

using namespace evaluation;
using namespace evaluationtest;

namespace {

// A card's ordinary part: column 1, then one group per (number, items) pair,
// each padded with points to the group length.
QString ordinaryPart(const CardLayout &layout, const QList<QPair<QString, QString>> &groups)
{
    // Column 1 is always A; with the default 15 groups of 19 the part is 1 + 14 * 19 = 267
    // columns, the width the defaults data command reads.
    QString out = "A";
    // One group fewer than GroupNum: the class teacher's part is handed to addCard separately.
    for (int g = 0; g < layout.GroupNum - 1; ++g) {
        const QString group = g < groups.size() ? groups[g].first + groups[g].second : QString();
        // Truncation keeps an overlong group from shifting the next one; groups past the list
        // become all points.
        out += group.leftJustified(layout.GroupLen, '.', true);
    }
    return out;
}

QString group(const CardLayout &layout, const QString &number, const QString &items)
{
    return (number + items).leftJustified(layout.GroupLen, '.', true);
}

const CountRow *find(const QList<CountRow> &rows, const QString &id, const std::optional<QString> &course)
{
    // The course is compared as an optional, so std::nullopt finds only a row without a course;
    // nullptr when nothing matches.
    for (const CountRow &r : rows)
        if (r.id == id && r.courseName == course)
            return &r;
    return nullptr;
}

// 0003 teaches two courses, to check that one number's groups reach both of his rows; 0009 holds
// the class-teacher course 班主任.
const QList<ClassRollEntry> kRoll = {
    {"0001", "王", QString("语文")},
    {"0002", "李", QString("数学")},
    {"0003", "张", QString("英语")},
    {"0003", "张", QString("物理")},
    {"0009", "赵", QString("班主任")},
};

} // namespace

class CardsTest : public QObject {
    Q_OBJECT
private slots:
    void readerCommands_data()
    {
        QTest::addColumn<int>("groupNum");
        QTest::addColumn<int>("groupLen");
        QTest::addColumn<int>("chargeGroup");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("classTeacher");
        // The data command is the start column in three digits, one space per column read, then a
        // slash. Defaults: 267 columns from 001 and the class teacher's group from 268; in group 5
        // it starts at 1 + 4 * 19 + 1 = 78; at 20 groups of 24, 457 columns and start 458. The
        // data command stays 267 wide whatever the class-teacher position, and with position 0
        // there is no class-teacher command.
        QTest::newRow("defaults") << 15 << 19 << 15 << "001" + QByteArray(267, ' ') + "/"
                                  << "268" + QByteArray(19, ' ') + "/";
        QTest::newRow("class teacher in group 5") << 15 << 19 << 5 << "001" + QByteArray(267, ' ') + "/"
                                                  << "078" + QByteArray(19, ' ') + "/";
        QTest::newRow("no class-teacher group") << 15 << 19 << 0 << "001" + QByteArray(267, ' ') + "/" << QByteArray();
        QTest::newRow("largest card") << 20 << 24 << 20 << "001" + QByteArray(457, ' ') + "/"
                                      << "458" + QByteArray(24, ' ') + "/";
    }
    void readerCommands()
    {
        QFETCH(int, groupNum);
        QFETCH(int, groupLen);
        QFETCH(int, chargeGroup);
        // Fields in box order: group count, group length, number length, class-teacher group.
        const CardLayout layout{groupNum, groupLen, 4, chargeGroup};
        QTEST(layout.dataCommand(), "data");
        QTEST(layout.classTeacherCommand(), "classTeacher");
        // Without a class-teacher group its part is GroupLen points, as cutVendorCard stores it.
        QCOMPARE(layout.noClassTeacherGroup(), QString(groupLen, '.'));
    }

    void cardParameterCheck_data()
    {
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("message");
        QTest::newRow("defaults") << QStringList{"15", "19", "4", "15"} << QString();
        // Number length 0 and class-teacher position 0 are both accepted.
        QTest::newRow("no class teacher, no numbers") << QStringList{"15", "19", "0", "0"} << QString();
        QTest::newRow("group length 25") << QStringList{"15", "25", "4", "15"} << QString("每组长度不能超过24位");
        QTest::newRow("21 groups") << QStringList{"21", "19", "4", "15"} << QString("最大使用组数不能超过20组");
        // Class-teacher position 0 here too, so only the group-count check can refuse.
        QTest::newRow("no group") << QStringList{"0", "19", "4", "0"} << QString("使用组数至少为1组");
        QTest::newRow("group shorter than its number") << QStringList{"15", "3", "4", "15"}
                                                       << QString("每组长度不能小于教师编号长度");
        QTest::newRow("number of 5") << QStringList{"15", "19", "5", "15"} << QString("教师编号最大长度不能超过4位");
        QTest::newRow("class teacher past the groups") << QStringList{"10", "19", "4", "11"}
                                                       << QString("班主任组位置不能超过使用组数");
        // An empty box and a value past int (99999999999) both give that box's not-an-integer
        // message.
        QTest::newRow("empty box") << QStringList{"15", "", "4", "15"} << QString("每组长度必须是整数！");
        QTest::newRow("too many digits") << QStringList{"15", "19", "4", "99999999999"}
                                         << QString("班主任组位置必须是整数！");
    }
    void cardParameterCheck()
    {
        QFETCH(QStringList, boxes);
        // Starts unlike every accepted row, so an untouched layout shows after a refusal.
        CardLayout out{1, 1, 0, 0};
        const QString message = checkCardLayout({boxes[0], boxes[1], boxes[2], boxes[3]}, &out);
        QTEST(message, "message");
        if (message.isEmpty())
            QCOMPARE(out, (CardLayout{boxes[0].toInt(), boxes[1].toInt(), boxes[2].toInt(), boxes[3].toInt()}));
        else
            QCOMPARE(out, (CardLayout{1, 1, 0, 0})); // nothing taken over
    }

    void settingsFilesTakeDefaultsForBadValues()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("card_para.ini");
        QStringList problems;
        // A missing file gives the defaults and reports no problem.
        QCOMPARE(CardParaFile::load(path, &problems), CardLayout{});
        QVERIFY(problems.isEmpty());

        // save writes the texts as they are, so x reaches the file.
        QVERIFY(CardParaFile::save(path, {"16", "20", "3", "x"}));
        const CardLayout loaded = CardParaFile::load(path, &problems);
        // Only the unreadable key falls back (ChargeGroup to 15); the others keep their values and
        // one problem names the key.
        QCOMPARE(loaded, (CardLayout{16, 20, 3, 15}));
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems[0].contains("ChargeGroup"));

        // Values no card can have fall back to the defaults as a whole.
        problems.clear();
        // Group length 2 is shorter than the number length 4, though each value reads as a number.
        QVERIFY(CardParaFile::save(path, {"12", "2", "4", "12"}));
        QCOMPARE(CardParaFile::load(path, &problems), CardLayout{});
        QCOMPARE(problems.size(), 1);

        // Only Score2 is written: b takes it, part falls back to 10.
        frame::IniFile(dir.filePath("pg_score2.ini")).writeString("Score", "Score2", "80");
        const RateTexts rates = RateFile::load(dir.filePath("pg_score2.ini"));
        QCOMPARE(rates.b, QString("80"));
        QCOMPARE(rates.part, QString("10"));
        QCOMPARE(RateFile::fileName(class_teacher_mode::classTeacher()), QString("pg_score2.ini"));
        // Zero, 21 and an empty text give 20; 7 is kept.
        QCOMPARE(partItems("0"), 20);
        QCOMPARE(partItems("21"), 20);
        QCOMPARE(partItems("7"), 7);
        QCOMPARE(partItems(""), 20);
    }

    void roleConditionLeavesCourselessRowsOut()
    {
        QVERIFY(class_teacher_mode::ordinary().includes("语文"));
        QVERIFY(!class_teacher_mode::ordinary().includes("班主任"));
        QVERIFY(!class_teacher_mode::ordinary().includes(QString()));
        QVERIFY(!class_teacher_mode::classTeacher().includes(QString()));
        QVERIFY(class_teacher_mode::classTeacher().includes("班主任"));
        // In SQL a NULL course makes the inequality unknown, so courseless rows stay out of the
        // ordinary role just as includes(QString()) is false.
        QCOMPARE(class_teacher_mode::ordinary().condition(), QString("course_name <> '班主任'"));
    }

    void countingMarks()
    {
        const CardLayout layout;
        // Empty options leave unknown numbers ignored.
        CardCounter counter(layout, {}, kRoll);
        // Group 3: number 0001, marks A, B, a, b and an empty fifth item.
        counter.addCard(group(layout, "0009", "CD"),
                        ordinaryPart(layout, {{"0002", "D"}, {"....", "AAAA"}, {"0001", "ABab."}, {"0003", "A"},
                                              {"0003", "B"}, {"0077", "A"}}));
        // 0003 appears in two groups, A in one and B in the other; the point-numbered group and
        // 0077 match no roll row; 0009's class-teacher part marks C on item 1 and D on item 2.
        const QList<CountRow> &rows = counter.rows();
        QCOMPARE(rows.size(), kRoll.size()); // the unknown 0077 is ignored by default

        const CountRow *first = find(rows, "0001", QString("语文"));
        QVERIFY(first);
        // marks[item][letter] with A at 0 up to D at 3; lower-case a and b land on A and B (items
        // 3 and 4).
        QCOMPARE(first->marks[0][0], 1);
        QCOMPARE(first->marks[1][1], 1);
        QCOMPARE(first->marks[2][0], 1);
        QCOMPARE(first->marks[3][1], 1);
        // marked[n] counts the cards marking item n + 1; the point in item 5 leaves it 0, and
        // total() is the four marked items.
        for (int n = 0; n < 4; ++n)
            QCOMPARE(first->marked[n], 1);
        QCOMPARE(first->marked[4], 0);
        QCOMPARE(first->total(), 4);

        // Both rows of the teacher of two courses get both of his groups.
        for (const QString &course : {"英语", "物理"}) {
            const CountRow *r = find(rows, "0003", course);
            QVERIFY(r);
            // Each of 0003's rows gets the A of one group and the B of the other on item 1.
            QCOMPARE(r->marks[0][0], 1);
            QCOMPARE(r->marks[0][1], 1);
            QCOMPARE(r->marked[0], 2);
        }
        const CountRow *head = find(rows, "0009", QString("班主任"));
        // C on item 1 and D on item 2 from the class-teacher part go to 0009's 班主任 row.
        QCOMPARE(head->marks[0][2], 1);
        QCOMPARE(head->marks[1][3], 1);
        QCOMPARE(find(rows, "0002", QString("数学"))->marks[0][3], 1);
    }

    void unknownNumbersWhenNotIgnored()
    {
        const CardLayout layout;
        AnalysisOptions options;
        // Numbers not on the roll now get rows of their own.
        options.ignoreUnknownNumbers = false;
        CardCounter counter(layout, options, kRoll);
        counter.addCard(group(layout, "0.08", "AB"), ordinaryPart(layout, {{"0077", "AAA"}, {"00.1", "B"}}));
        counter.addCard(group(layout, "0.08", "A"), ordinaryPart(layout, {{"0077", "C"}}));
        const QList<CountRow> &rows = counter.rows();
        // Three rows beyond the roll: 0077, 00.1 and the class-teacher 0.08.
        QCOMPARE(rows.size(), kRoll.size() + 3);
        // An ordinary number not in the roll: a row without course that counts nothing.
        const CountRow *unknown = find(rows, "0077", std::nullopt);
        QVERIFY(unknown);
        // Its A, A, A and C marks are not counted.
        QCOMPARE(unknown->total(), 0);
        // A partly marked number is used as read, points included.
        QVERIFY(find(rows, "00.1", std::nullopt));
        // In the class teacher's group it is a counted class-teacher row.
        const CountRow *head = find(rows, "0.08", QString("班主任"));
        QVERIFY(head);
        // Item 1's A on both cards gives 2; item 2's B comes from the first card only.
        QCOMPARE(head->marks[0][0], 2);
        QCOMPARE(head->marks[1][1], 1);
    }

    void fixedCourseOrder()
    {
        // Four groups of three, number length 0 so groups carry no numbers, the class teacher in
        // group 4.
        CardLayout layout{4, 3, 0, 4};
        AnalysisOptions options;
        options.fixedOrder = true;
        options.courseOrder = {"数学", "英语"}; // shorter than the three ordinary groups
        CardCounter counter(layout, options, kRoll);
        // Without numbers on the card the position decides; the third group has no course.
        counter.addCard("DDD", "AABCCAAAA");
        // Past column 1 the part splits into ABC for 数学, CAA for 英语 and AA for the courseless
        // third group; DDD is the class teacher's.
        const QList<CountRow> &rows = counter.rows();
        QCOMPARE(find(rows, "0002", QString("数学"))->marks[0][0], 1);
        // Item 1 A and item 2 B of the first group.
        QCOMPARE(find(rows, "0002", QString("数学"))->marks[1][1], 1);
        QCOMPARE(find(rows, "0003", QString("英语"))->marks[0][2], 1);
        // 0003's 物理 row gets the 英语 group's C as well.
        QCOMPARE(find(rows, "0003", QString("物理"))->marks[0][2], 1);
        QCOMPARE(find(rows, "0001", QString("语文"))->total(), 0);
        // The class teacher's D on item 3.
        QCOMPARE(find(rows, "0009", QString("班主任"))->marks[2][3], 1);
    }

    void itemsPastTwentyAreNotCounted()
    {
        // Two groups of 24 with no numbers and no class-teacher group: one ordinary group of 24
        // items.
        const CardLayout layout{2, 24, 0, 0};
        AnalysisOptions options;
        options.fixedOrder = true;
        options.courseOrder = {"语文"};
        CardCounter counter(layout, options, kRoll);
        counter.addCard(layout.noClassTeacherGroup(), "A" + QString(24, 'B'));
        const CountRow *r = find(counter.rows(), "0001", QString("语文"));
        // Of 24 B marks only the first 20 items count; marked[19] is item 20.
        QCOMPARE(r->total(), 20);
        QCOMPARE(r->marked[19], 1);
    }

    void analysisWritesOneClass_data() { testsupport::addEngineRows(); }
    void analysisWritesOneClass()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        const CardLayout layout;
        addCard(db, "010101", 1, group(layout, "0009", "A"), ordinaryPart(layout, {{"0001", "AB"}}));
        // A card but no class-roll rows for the class.
        QCOMPARE(analyse_cards(db, "010101", layout, {}), AnalysisResult::NoClassRoll);

        for (const ClassRollEntry &e : kRoll)
            addClassRollRow(db, "010101", e.id, e.teacherName, *e.courseName);
        // A row of another class, which the analysis of 010101 leaves alone.
        addClassRollRow(db, "010102", "0001", "王", "语文");
        // A number with a quote and a semicolon, stored as read and looked up with a bound value.
        addCard(db, "010101", 2, group(layout, "0009", "B"), ordinaryPart(layout, {{"0001", "A"}, {"0'1;", "A"}}));
        // Old counts: 010101's are replaced, 010102's stay.
        frame::exec(db, "INSERT INTO eva_read_score (id, class_code, course_name, x1a) VALUES ('0001', '010102', '语文', 5)");
        frame::exec(db, "INSERT INTO eva_read_score (id, class_code, course_name, x1a) VALUES ('0001', '010101', '语文', 5)");

        AnalysisOptions options;
        options.ignoreUnknownNumbers = false;
        // The class code's blanks are trimmed before it is used.
        QCOMPARE(analyse_cards(db, " 010101 ", layout, options), AnalysisResult::Done);
        // The five roll rows plus the unknown number's.
        QCOMPARE(count(db, "SELECT count(*) FROM eva_read_score WHERE class_code = '010101'"), kRoll.size() + 1);
        // A on item 1 on both cards: 2, replacing the old 5.
        QCOMPARE(count(db, "SELECT x1a FROM eva_read_score WHERE id = '0001' AND class_code = '010101'"), 2);
        QCOMPARE(count(db, "SELECT x2b FROM eva_read_score WHERE id = '0001' AND class_code = '010101'"), 1);
        // x1 counts the cards marking item 1; all_score below sums the marks, 2 + 1.
        QCOMPARE(count(db, "SELECT x1 FROM eva_read_score WHERE id = '0001' AND class_code = '010101'"), 2);
        QCOMPARE(count(db, "SELECT all_score FROM eva_read_score WHERE id = '0001' AND class_code = '010101'"), 3);
        // 0002 is on the class roll with no marks and still gets a row.
        QCOMPARE(count(db, "SELECT all_score FROM eva_read_score WHERE id = '0002'"), 0);
        // A letter no card marked stays NULL, not 0.
        QVERIFY(frame::scalar(db, "SELECT x1b FROM eva_read_score WHERE id = '0001' AND class_code = '010101'").isNull());
        // 0009 counts the second card's B in the class-teacher part.
        QCOMPARE(count(db, "SELECT x1b FROM eva_read_score WHERE id = '0009'"), 1);
        // The unknown number is stored without a course.
        QCOMPARE(count(db, "SELECT count(*) FROM eva_read_score WHERE id = ? AND course_name IS NULL", {"0'1;"}), 1);
        // Another class keeps its counts.
        QCOMPARE(count(db, "SELECT x1a FROM eva_read_score WHERE class_code = '010102'"), 5);
    }

    // One teacher's item in his class, on both engines: each mark worth its rate
    // of the full score, count * score * rate / 100 cut to a whole number when
    // the full score is whole, the average rounded half away to thousandths.
    void itemScores_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QString>("fullScore");
        QTest::addColumn<QString>("expected");
        // The cases fix the rates A 100, B 75, C 50 (4.5 with one B gives 3.375 exactly). One B on
        // 5: 1 * 5 * 75 / 100 = 3.75, cut to 3. A and B on 10: 10 + 7 = 17 over 2 marks, 8.500.
        // Two A and one C on 10: 20 + 5 = 25 over 3, 8.333. One A and two D on 1: the D marks add
        // nothing after the cut, 1 over 3, 0.333. A full score written 5.000 is still whole and
        // cut.
        const QList<std::tuple<const char *, QList<int>, QString, QString>> cases{
            {"one B of 5 is cut to 3", {0, 1, 0, 0}, "5", "3.000"},
            {"full score written 5.000", {0, 1, 0, 0}, "5.000", "3.000"},
            {"no marks", {0, 0, 0, 0}, "5", "0.000"},
            {"B of 10 is cut to 7", {1, 1, 0, 0}, "10", "8.500"},
            {"thirds round half away", {2, 0, 1, 0}, "10", "8.333"},
            {"fraction score is exact", {0, 1, 0, 0}, "4.5", "3.375"},
            {"two thirds", {1, 0, 0, 2}, "1", "0.333"},
        };
        // Every case runs on every engine.
        for (const QString &e : testsupport::engines())
            for (const auto &[name, counts, fullScore, expected] : cases)
                QTest::newRow(qPrintable(e + ": " + name)) << e << counts << fullScore << expected;
    }
    void itemScores()
    {
        QFETCH(QString, engine);
        QFETCH(QList<int>, counts);
        QFETCH(QString, fullScore);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        // Class list 01 in grade 0101, so the teacher teaches 010101.
        addRollRow(db, "0001", "王", "0101", "01", "语文");
        addItem(db, "0101", "语文", 1, fullScore);
        frame::exec(db, "INSERT INTO eva_read_score (id, class_code, teacher_name, course_name, x1a, x1b, x1c, x1d) "
                        "VALUES ('0001', '010101', '王', '语文', ?, ?, ?, ?)",
                    {counts[0], counts[1], counts[2], counts[3]});
        QCOMPARE(computer(db, "010101", class_teacher_mode::ordinary(), {}, {}), ComputeResult::Done);
        Milli score = -1;
        // toMilli reads the column into thousandths, so both engines are compared as the same
        // text.
        QVERIFY(toMilli(frame::scalar(db, "SELECT a1 FROM eva_teacher_score WHERE id = '0001'"), &score));
        QTEST(milliText(score), "expected");
    }

    // Thousandths as the decimal text the score columns are handed.
    void milliTexts_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "0.000";
        QTest::newRow("thousandths only") << qint64(5) << "0.005";
        QTest::newRow("whole") << qint64(3000) << "3.000";
        QTest::newRow("fraction") << qint64(3375) << "3.375";
        // A minus sign stays even when the whole part is 0.
        QTest::newRow("negative fraction") << qint64(-500) << "-0.500";
        QTest::newRow("negative") << qint64(-12345) << "-12.345";
        QTest::newRow("large") << qint64(97499990250) << "97499990.250";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "9223372036854775.807";
        // qint64's smallest value, whose negation overflows, still prints in full.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-9223372036854775.808";
    }
    void milliTexts()
    {
        QFETCH(qint64, value);
        QTEST(milliText(value), "expected");
    }

    // Computing again after the counts changed follows them, in the item
    // scores and in the counts row's sums; computing again without a change
    // keeps every value.
    void recomputationFollowsTheCounts_data() { testsupport::addEngineRows(); }
    void recomputationFollowsTheCounts()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        addRollRow(db, "0001", "王", "0101", "01", "语文");
        addRollRow(db, "0002", "李", "0101", "01", "数学");
        addItem(db, "0101", "语文", 1, "10");
        addItem(db, "0101", "数学", 1, "5");
        addItem(db, "0101", "数学", 2, "4.5");
        // 0001: one item of 10 with two A and one B, 20 + 7 = 27 over 3 marks, 9. 0002: three B on
        // 5, 3 * 5 * 75 / 100 = 11.25 cut to 11, over 3 = 3.667; two C on 4.5 give 4.5 exactly,
        // the fraction not cut.
        frame::exec(db, "INSERT INTO eva_read_score (id, class_code, teacher_name, course_name, x1a, x1b) "
                        "VALUES ('0001', '010101', '王', '语文', 2, 1)");
        frame::exec(db, "INSERT INTO eva_read_score (id, class_code, teacher_name, course_name, x1b, x2c) "
                        "VALUES ('0002', '010101', '李', '数学', 3, 2)");
        // Each teacher's score with all_score, and end1 with end2, as one text each, to compare
        // rows before and after.
        const auto values = [&] {
            return QStringList{text(db, "SELECT a1 || '/' || all_score FROM eva_teacher_score WHERE id = '0001'"),
                               text(db, "SELECT a2 || '/' || all_score FROM eva_teacher_score WHERE id = '0002'"),
                               text(db, "SELECT end1 || '/' || end2 FROM eva_read_score WHERE id = '0001'"),
                               text(db, "SELECT end1 || '/' || end2 FROM eva_read_score WHERE id = '0002'")};
        };
        QVERIFY(computeAll(db, class_teacher_mode::ordinary(), {}, {}).isEmpty());
        QCOMPARE(number(db, "SELECT a1 FROM eva_teacher_score WHERE id = '0001'"), 9.0);
        // end1 holds 27, the item's sum, and end2 the 3 marks.
        QCOMPARE(number(db, "SELECT end1 FROM eva_read_score WHERE id = '0001'"), 27.0);
        QCOMPARE(number(db, "SELECT end2 FROM eva_read_score WHERE id = '0001'"), 3.0);
        QCOMPARE(number(db, "SELECT a1 FROM eva_teacher_score WHERE id = '0002'"), 3.667);
        // 0002's end1 is 4.5, item 2's sum.
        QCOMPARE(number(db, "SELECT end1 FROM eva_read_score WHERE id = '0002'"), 4.5);
        const QStringList first = values();
        QVERIFY(computeAll(db, class_teacher_mode::ordinary(), {}, {}).isEmpty());
        QCOMPARE(values(), first);

        // Four D on 10: 4 * 10 * 25 / 100 = 10 over 4 marks, 2.5.
        frame::exec(db, "UPDATE eva_read_score SET x1a = 0, x1b = 0, x1d = 4 WHERE id = '0001'");
        QVERIFY(computeAll(db, class_teacher_mode::ordinary(), {}, {}).isEmpty());
        QCOMPARE(number(db, "SELECT a1 FROM eva_teacher_score WHERE id = '0001'"), 2.5);
        QCOMPARE(number(db, "SELECT end1 FROM eva_read_score WHERE id = '0001'"), 10.0);
        QCOMPARE(number(db, "SELECT end2 FROM eva_read_score WHERE id = '0001'"), 4.0);
        // The other teacher's values stay.
        QCOMPARE(values()[1], first[1]);
        QCOMPARE(values()[3], first[3]);
        // Recomputing keeps one score row per teacher.
        QCOMPARE(count(db, "SELECT count(*) FROM eva_teacher_score"), 2);

        // The same sum over fewer marks: only end2 changes.
        frame::exec(db, "UPDATE eva_read_score SET x1c = 2, x1d = 0 WHERE id = '0001'");
        QVERIFY(computeAll(db, class_teacher_mode::ordinary(), {}, {}).isEmpty());
        // Two C on 10: 2 * 10 * 50 / 100 = 10 over 2 marks, 5.
        QCOMPARE(number(db, "SELECT a1 FROM eva_teacher_score WHERE id = '0001'"), 5.0);
        QCOMPARE(number(db, "SELECT end1 FROM eva_read_score WHERE id = '0001'"), 10.0);
        QCOMPARE(number(db, "SELECT end2 FROM eva_read_score WHERE id = '0001'"), 2.0);
    }

    // A grade's items count for a course stored with blanks around its name,
    // for the ordinary teachers and for the class teachers alike.
    void itemsOfACourseStoredWithBlanks_data() { testsupport::addEngineRows(); }
    void itemsOfACourseStoredWithBlanks()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        // The roll names the course with a leading blank, the items with an ideographic space
        // (U+3000) after it or a tab and blank around 班主任; the counts rows use plain names.
        addRollRow(db, "0001", "王", "0101", "01", " 语文");
        addRollRow(db, "0009", "赵", "0101", "01", "班主任");
        addItem(db, "0101", QString(" 语文") + QChar(0x3000), 1, "5");
        addItem(db, "0101", QString("\t班主任 "), 1, "8");
        addItem(db, "0101", "班主任", 2, "10");
        addItem(db, "0101", "数学", 3, "10"); // another course's item
        frame::exec(db, "INSERT INTO eva_read_score (id, class_code, teacher_name, course_name, x1b) "
                        "VALUES ('0001', '010101', '王', '语文', 1)");
        frame::exec(db, "INSERT INTO eva_read_score (id, class_code, teacher_name, course_name, x2a) "
                        "VALUES ('0009', '010101', '赵', '班主任', 1)");
        QVERIFY(computeAll(db, class_teacher_mode::ordinary(), {}, {}).isEmpty());
        QVERIFY(computeAll(db, class_teacher_mode::classTeacher(), {}, {}).isEmpty());
        // One B on 5 cut to 3.
        QCOMPARE(number(db, "SELECT a1 FROM eva_teacher_score WHERE id = '0001'"), 3.0);
        // 数学's item is not given to 0001, so a3 is NULL.
        QCOMPARE(number(db, "SELECT a3 FROM eva_teacher_score WHERE id = '0001'"), -1.0);
        // A on item 2 of 10 for the class teacher.
        QCOMPARE(number(db, "SELECT a2 FROM eva_teacher_score WHERE id = '0009'"), 10.0);
        QCOMPARE(number(db, "SELECT all_score FROM eva_teacher_score WHERE id = '0009'"), 10.0);
    }

    // A count that is no whole number (typed into the file by hand) stops the
    // computation with a message, and the scores computed before stay.
    void countsThatAreNoNumberStopTheComputation()
    {
        // SQLite only: its dynamic typing lets the text abc into a count column.
        EvaluationDb t("sqlite");
        const QSqlDatabase db = t.db();
        addRollRow(db, "0001", "王", "0101", "01", "语文");
        addItem(db, "0101", "语文", 1, "5");
        frame::exec(db, "INSERT INTO eva_read_score (id, class_code, teacher_name, course_name, x1b) "
                        "VALUES ('0001', '010101', '王', '语文', 1)");
        // A first computation gives a1 3 and end2 1, the values checked to remain.
        QCOMPARE(computer(db, "010101", class_teacher_mode::ordinary(), {}, {}), ComputeResult::Done);
        frame::exec(db, "UPDATE eva_read_score SET x1a = 'abc'");
        try {
            computer(db, "010101", class_teacher_mode::ordinary(), {}, {});
            QFAIL("a count that is no number was taken");
        } catch (const frame::DbError &e) {
            // The message names the class, the teacher and 整数.
            QVERIFY2(e.message().contains("010101") && e.message().contains("0001") && e.message().contains("整数"),
                     qPrintable(e.message()));
        }
        QCOMPARE(number(db, "SELECT a1 FROM eva_teacher_score WHERE id = '0001'"), 3.0);
        QCOMPARE(number(db, "SELECT end2 FROM eva_read_score WHERE id = '0001'"), 1.0);
    }

    void classLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("classLen");
        QTest::addColumn<QString>("classCode");
        QTest::addColumn<bool>("teaches");
        QTest::newRow("first of two") << "0102" << 2 << "010101" << true;
        QTest::newRow("second of two") << "0102" << 2 << "010102" << true;
        QTest::newRow("not listed") << "0102" << 2 << "010103" << false;
        QTest::newRow("three wide, second") << "001002" << 3 << "0101002" << true;
        // 010 sits across 001 and 002 in the text but is not one of the pieces.
        QTest::newRow("three wide, across pieces") << "001002" << 3 << "0101010" << false;
        QTest::newRow("short rest is no piece") << "010" << 2 << "010110" << false;
        QTest::newRow("three characters, first piece") << "010" << 2 << "010101" << true;
        QTest::newRow("padded list") << " 03 " << 2 << "010103" << true;
    }
    void classLists()
    {
        QFETCH(QString, list);
        QFETCH(int, classLen);
        QFETCH(QString, classCode);
        // Each class code is the grade followed by one piece of the list.
        QTEST(taughtClasses(list, "0101", classLen).contains(classCode), "teaches");
    }

    void computationOfAClass_data() { testsupport::addEngineRows(); }
    void computationOfAClass()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        const CodeWidths widths;
        RateTexts rates;
        QCOMPARE(computer(db, "010101", class_teacher_mode::ordinary(), rates, widths), ComputeResult::NoTeachers);
        QCOMPARE(noTeachersMessage("0101"), QString("0101年级：选择的教师列表为空！此班不能继续！"));

        // 0001 teaches classes 01 and 02, 0002 only 03, and 0009 is class teacher of 01.
        addRollRow(db, "0001", "王", "0101", "0102", "语文");
        addRollRow(db, "0002", "李", "0101", "03", "数学");
        addRollRow(db, "0009", "赵", "0101", "01", "班主任");
        addItem(db, "0101", "语文", 1, "5");
        addItem(db, "0101", "语文", 2, "10");
        addItem(db, "0101", "语文", 3, "4.5");
        addItem(db, "0101", "班主任", 1, "10");
        addItem(db, "0101", "数学", 1, "5"); // 0002's course has items: only his classes keep him out of 010101
        frame::exec(db, "INSERT INTO eva_read_score (id, class_code, teacher_name, course_name, x1b, x2a, x2b, x3b) "
                        "VALUES ('0001', '010101', '王', '语文', 1, 1, 1, 1)");
        frame::exec(db, "INSERT INTO eva_read_score (id, class_code, teacher_name, course_name, x1a) "
                        "VALUES ('0009', '010101', '赵', '班主任', 3)");
        // Stale score rows: 0007 is not on the roll, 0009 belongs to the class-teacher role.
        frame::exec(db, "INSERT INTO eva_teacher_score (id, class_code, course_name, a1) VALUES ('0007', '010101', '语文', 1)");
        frame::exec(db, "INSERT INTO eva_teacher_score (id, class_code, course_name, a1) VALUES ('0009', '010101', '班主任', 1)");

        rates.b = ""; // an empty box counts with its default
        // Only the first two items go into part_score.
        rates.part = "2";
        // The trailing blank of the class code is trimmed.
        QCOMPARE(computer(db, "010101 ", class_teacher_mode::ordinary(), rates, widths), ComputeResult::Done);
        const QString row = "FROM eva_teacher_score WHERE id = '0001' AND class_code = '010101'";
        // a1: one B on 5 cut to 3; a2: A and B on 10, 10 + 7 over 2 = 8.5; a3: one B on 4.5, 3.375
        // exactly; no item 4, so NULL; all_score 3 + 8.5 + 3.375 = 14.875; part_score the first
        // two, 11.5.
        QCOMPARE(number(db, "SELECT a1 " + row), 3.0);
        QCOMPARE(number(db, "SELECT a2 " + row), 8.5);
        QCOMPARE(number(db, "SELECT a3 " + row), 3.375);
        QCOMPARE(number(db, "SELECT a4 " + row), -1.0);
        QCOMPARE(number(db, "SELECT all_score " + row), 14.875);
        QCOMPARE(number(db, "SELECT part_score " + row), 11.5);
        // The teacher's name comes from the roll.
        QCOMPARE(text(db, "SELECT teacher_name " + row), QString("王"));
        QCOMPARE(number(db, "SELECT end2 FROM eva_read_score WHERE id = '0001'"), 1.0);
        // The old row of the role is gone, the class teacher's stays.
        QCOMPARE(count(db, "SELECT count(*) FROM eva_teacher_score WHERE id = '0007'"), 0);
        // The ordinary role's run left the class-teacher row alone.
        QCOMPARE(number(db, "SELECT a1 FROM eva_teacher_score WHERE id = '0009'"), 1.0);
        // 0002 does not teach the class.
        QCOMPARE(count(db, "SELECT count(*) FROM eva_teacher_score WHERE id = '0002'"), 0);

        rates.part = "0"; // taken as 20
        const QStringList refused = computeAll(db, class_teacher_mode::classTeacher(), rates, widths);
        QVERIFY(refused.isEmpty());
        // Three A on item 1 of 10: 30 over 3, 10; with 20 items in part_score it equals the total.
        QCOMPARE(number(db, "SELECT a1 FROM eva_teacher_score WHERE id = '0009'"), 10.0);
        QCOMPARE(number(db, "SELECT part_score FROM eva_teacher_score WHERE id = '0009'"), 10.0);

        // A teacher without a counts row scores 0 on his items.
        frame::exec(db, "DELETE FROM eva_read_score WHERE id = '0001'");
        // 0001's list 0102 also names class 010102; its counts row holds no counts.
        frame::exec(db, "INSERT INTO eva_read_score (id, class_code, course_name) VALUES ('0001', '010102', '语文')");
        QVERIFY(computeAll(db, class_teacher_mode::ordinary(), rates, widths).isEmpty());
        // The item scores 0, not NULL.
        QCOMPARE(number(db, "SELECT a2 FROM eva_teacher_score WHERE class_code = '010102'"), 0.0);
    }

    // The intermediates hold any cards x full score: 60 cards marking A on an
    // item of 200 points sum to 12000, past what a seven-digit column held.
    void computationHoldsCardsTimesFullScore_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("fullScore");
        QTest::addColumn<int>("marksA");
        QTest::addColumn<int>("marksB");
        QTest::addColumn<double>("end1");
        QTest::addColumn<double>("end2");
        QTest::addColumn<double>("score");
        for (const QString &e : testsupport::engines()) {
            // 60 A on 200: 12000 over 60 marks, 200.
            QTest::addRow("%s: 60 cards x 200", qPrintable(e)) << e << "200" << 60 << 0 << 12000.0 << 60.0 << 200.0;
            QTest::addRow("%s: 10000 cards x 9999.999", qPrintable(e))
                << e << "9999.999" << 9000 << 1000 << 97499990.25 << 10000.0 << 9749.999;
        }
    }
    void computationHoldsCardsTimesFullScore()
    {
        QFETCH(QString, engine);
        QFETCH(QString, fullScore);
        QFETCH(int, marksA);
        QFETCH(int, marksB);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        addRollRow(db, "0001", "王", "0101", "01", "语文");
        addItem(db, "0101", "语文", 1, fullScore);
        frame::exec(db, "INSERT INTO eva_read_score (id, class_code, teacher_name, course_name, x1a, x1b) "
                        "VALUES ('0001', '010101', '王', '语文', ?, ?)",
                    {marksA, marksB});
        QCOMPARE(computer(db, "010101", class_teacher_mode::ordinary(), {}, {}), ComputeResult::Done);
        QTEST(number(db, "SELECT end1 FROM eva_read_score WHERE id = '0001'"), "end1");
        QTEST(number(db, "SELECT end2 FROM eva_read_score WHERE id = '0001'"), "end2");
        QTEST(number(db, "SELECT a1 FROM eva_teacher_score WHERE id = '0001' AND class_code = '010101'"), "score");
    }

    void reportPattern_data() { testsupport::addEngineRows(); }
    void reportPattern()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        for (int n : {1, 2, 21})
            frame::exec(db, "INSERT INTO eva_score_model (id, item_name, score) VALUES (?, ?, 5)", {n, QString("第<%1>项").arg(n)});
        // The template is read from report/<name>.html under appDir.
        QDir(t.appDir()).mkpath("report");
        QFile f(t.appDir() + "/report/rep_test.html");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // report_name, group_name, item1 to item3 and a rows section whose group_start part opens
        // each group.
        f.write("<p>{{report_name}}|{{group_name}}|{{item1}}|{{item2}}|{{item3}}</p>"
                "{{#rows}}{{#group_start}}<tr class=\"group\"><td colspan=\"2\"><b>{{value}}</b></td></tr>{{/group_start}}"
                "<i>{{id}}:{{x1a_pct}}</i>{{/rows}}");
        f.close();

        ReportRows rows{{"id", "x1a", "x1b", "x1c", "x1d", "x1"},
                        {{"0001", 1, 1, 0, 0, 2}, {"0001", 3, QVariant(), QVariant(), 1, 4}, {"0002", 0, 0, 0, 0, 0}}};
        // Adds x1a_pct as x1a of x1 in percent: 1 of 2 is 50.0, 3 of 4 is 75.0, and x1 of 0 leaves
        // it empty.
        addMarkPercentages(rows);
        // Template name, title, grouping columns and whether item names are filled.
        ReportRequest request{"rep_test", "一班 语文 教师评估结果", {"id"}, true};
        const QString html = evaluationReport(db, rows, request).html();
        // Names are HTML-escaped; item3 is empty, there being no item 3.
        QVERIFY2(html.contains("<p>一班 语文 教师评估结果|id|第&lt;1&gt;项|第&lt;2&gt;项|</p>"), qPrintable(html));
        // A header row for each change of id: two for 0001, 0001, 0002.
        QCOMPARE(html.count("<tr class=\"group\">"), 2);
        QVERIFY(html.contains("<b>0001</b></td></tr><i>0001:50.0</i><i>0001:75.0</i><tr"));
        QVERIFY(html.contains("<i>0002:</i>"));

        // Without the tick the item names keep what the template holds.
        request.itemNames = false;
        QVERIFY(evaluationReport(db, rows, request).html().contains("|id|||</p>"));
    }
};

// Runs the tests without a GUI application; the moc include supplies the Q_OBJECT code.
QTEST_GUILESS_MAIN(CardsTest)
#include "tst_cards.moc"
