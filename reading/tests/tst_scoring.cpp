// Objective scoring, tallies, merge, absent codes and question analysis: the
// cases of the scoring rules as tables, then the database operations on both
// engines, with scoring checked against the per-question updates it replaces.
#include "reading/Scoring.h"
#include "frame/Database.h"
#include "tests/support/TempDatabase.h"

#include <QRandomGenerator>
#include <QTest>

using namespace reading;
using frame::exec;
using testsupport::TempDatabase;

namespace {

// Width of the exam code that follows the one-character card type; the answer to question q
// therefore sits at index L + q of a line, and the same L is passed to every scoring call.
const int L = 9;
const QString kCode = "000000001";

// A line with the given answers from question 1 on.
QString line(const QString &answers, QChar cardType = u'A', const QString &code = kCode)
{
    // For example, line("AB") is "A000000001AB": the card type is at index 0, the code is at 1..9,
    // question 1 is at index 10 and question 2 is at index 11.
    return QString(cardType) + code + answers;
}

StandardRange range(int start, int end, double each, double part = 0, bool partValid = false)
{
    // Amounts are given in yuan and stored as whole cents through qRound, so 2.5 becomes 250 and
    // 1.25 becomes 125. By default part is 0 and invalid, so range(1, 1, 2) scores only a full
    // match.
    return {start, end, Cents(qRound(each * 100)), Cents(qRound(part * 100)), partValid};
}

// Turns an absent score into "NULL" so table rows can tell a sheet that scored nothing apart from
// one that scored 0.00.
QString scored(const std::optional<Cents> &c) { return c ? centsText(*c) : QStringLiteral("NULL"); }

void addStandard(const QSqlDatabase &db, const ReadingScope &s, const StandardRange &r)
{
    // The three scope values (grade, course, group) fill the first placeholders and the range
    // fills the other five. Amounts are written as cents text and the part flag as "T" or "F", as
    // the scoring code reads them back.
    exec(db,
         "INSERT INTO ac_score_stand (grade_code, course_name, group_name, start_mark, end_mark, each_score, part_score, "
         "bool_part) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
         s.values() << r.start << r.end << centsText(r.each) << centsText(r.part) << (r.partValid ? "T" : "F"));
}

void addSheet(const QSqlDatabase &db, const ReadingScope &s, int n, const QString &table, const QString &l)
{
    // The exam code column is cut from the line itself (l.mid(1, L)), so it always matches the
    // code inside answer_result.
    exec(db,
         "INSERT INTO " + table
             + " (num_code, grade_code, course_name, group_name, exam_code, answer_result) VALUES (?, ?, ?, ?, ?, ?)",
         QVariantList{n} << s.values() << l.mid(1, L) << l);
}

} // namespace

// The first slots call the pure scoring functions directly. Slots whose _data calls addEngineRows
// run once per engine row, each on its own TempDatabase.
class ScoringTest : public QObject {
    Q_OBJECT
private slots:
    void sheetScores_data()
    {
        // Each row is one question (or a few) with the key letters, the standard ranges, the
        // sheet's answers and the expected total as text.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<StandardRange>>("ranges");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("score");
        // A single-answer key worth 2.00: only the exact letter scores. A wrong answer gives NULL,
        // not 0, because the sheet then has no scoring question.
        const QList<StandardRange> b2{range(1, 1, 2)};
        QTest::newRow("B right") << "B" << b2 << "B" << "2.00";
        QTest::newRow("B wrong A") << "B" << b2 << "A" << "NULL";
        QTest::newRow("B wrong F") << "B" << b2 << "F" << "NULL";
        // A multiple-answer key G, worth 4 in full and 2 in part. H and P earn the part and K
        // earns nothing, following readerCodes().partialCodes('G').
        const QList<StandardRange> g{range(1, 1, 4, 2, true)};
        QTest::newRow("G full") << "G" << g << "G" << "4.00";
        QTest::newRow("G part H") << "G" << g << "H" << "2.00";
        QTest::newRow("G part P") << "G" << g << "P" << "2.00";
        QTest::newRow("G not K") << "G" << g << "K" << "NULL";
        // O has a part of 1.50. Its partial list excludes G and H (partialCodeLists checks this),
        // so those earn nothing even though they are multiple codes themselves.
        const QList<StandardRange> o{range(1, 1, 4, 1.5, true)};
        QTest::newRow("O not H") << "O" << o << "H" << "NULL";
        QTest::newRow("O not G") << "O" << o << "G" << "NULL";
        QTest::newRow("O part K") << "O" << o << "K" << "1.50";
        QTest::newRow("O part N") << "O" << o << "N" << "1.50";
        // A multiple key whose partial list does not hold the answer gives nothing, even with a
        // valid part.
        QTest::newRow("other multiple Q: full only") << "Q" << QList<StandardRange>{range(1, 1, 4, 2, true)} << "A"
                                                     << "NULL";
        // A "." key is skipped, so a matching "." answer still leaves the sheet unscored.
        QTest::newRow("point not scored") << "." << b2 << "." << "NULL";
        // Partial credit needs both the flag and a non-zero part. Either one missing leaves full
        // marks only.
        QTest::newRow("flag F: full only") << "G" << QList<StandardRange>{range(1, 1, 4, 2, false)} << "H" << "NULL";
        QTest::newRow("part 0: full only") << "G" << QList<StandardRange>{range(1, 1, 4, 0, true)} << "H" << "NULL";
        QTest::newRow("X single") << "X" << QList<StandardRange>{range(1, 1, 3, 1, true)} << "Y" << "NULL";
        // A match in a range worth 0 still makes the sheet scored, giving 0.00 rather than NULL.
        QTest::newRow("matching 0 gives 0") << "B" << QList<StandardRange>{range(1, 1, 0)} << "B" << "0.00";
        // Question 2 lies in both ranges and collects both: 1 (q1) + 1 (q2, first range) + 0.5
        // (q2, second range) = 2.50.
        QTest::newRow("overlap twice") << "AB" << QList<StandardRange>{range(1, 2, 1), range(2, 2, 0.5)} << "AB"
                                       << "2.50";
        // Question 2 is in no range and adds nothing: 1 + 1 = 2.00.
        QTest::newRow("gap") << "ABC" << QList<StandardRange>{range(1, 1, 1), range(3, 3, 1)} << "ABC" << "2.00";
        // A range whose end is before its start covers no question.
        QTest::newRow("end before start") << "AB" << QList<StandardRange>{range(2, 1, 1)} << "AB" << "NULL";
        // Questions past the end of the sheet's line are not matched, so only question 1 counts
        // here.
        QTest::newRow("short line") << "AB" << QList<StandardRange>{range(1, 2, 1)} << "A" << "1.00";
        QTest::newRow("short line, other multiple key") << "AQ" << QList<StandardRange>{range(1, 2, 1, 1, true)} << "A"
                                                       << "1.00";
        // Questions past the end of the key are not scored either: the range reaches question 3
        // but the key has only question 1.
        QTest::newRow("short key") << "A" << QList<StandardRange>{range(1, 3, 1)} << "AAA" << "1.00";
    }
    void sheetScores()
    {
        QFETCH(QString, key);
        QFETCH(QList<StandardRange>, ranges);
        QFETCH(QString, answers);
        // An empty card type in the KeyRow makes the key apply to sheets of any type.
        const QList<KeyRow> keys{{{}, line(key)}};
        QTEST(scored(scoreSheet(line(answers), keys, ranges, L, readerCodes())), "score");
    }

    void cardTypes()
    {
        // Sheets are matched to the key whose card type equals their first character. A 'B' sheet
        // answering "AB" is checked against "BA" and scores nothing, and a 'C' sheet has no key at
        // all.
        const QList<KeyRow> keys{{"A", line("AB", 'A')}, {"B", line("BA", 'B')}};
        const QList<StandardRange> r{range(1, 2, 1)};
        QCOMPARE(scored(scoreSheet(line("AB", 'A'), keys, r, L, readerCodes())), QString("2.00"));
        QCOMPARE(scored(scoreSheet(line("AB", 'B'), keys, r, L, readerCodes())), QString("NULL"));
        QCOMPARE(scored(scoreSheet(line("BA", 'B'), keys, r, L, readerCodes())), QString("2.00"));
        QCOMPARE(scored(scoreSheet(line("AB", 'C'), keys, r, L, readerCodes())), QString("NULL"));
        // One key scores every sheet whatever its card type.
        QCOMPARE(scored(scoreSheet(line("AB", 'C'), {keys.first()}, r, L, readerCodes())), QString("2.00"));
    }

    void vendorCodeSet_data()
    {
        // Single-question cases for the vendor code set, all worth 4 in full and 2 in part.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("score");
        QTest::newRow("7 full") << "7" << "7" << "4.00";
        QTest::newRow("7 part 3") << "7" << "3" << "2.00";
        QTest::newRow("7 part 1") << "7" << "1" << "2.00";
        QTest::newRow("7 not 8") << "7" << "8" << "NULL";
        // The test expects neither "0" nor "+" to score, even when the answer matches the key
        // exactly.
        QTest::newRow("0 scores nobody") << "0" << "0" << "NULL";
        QTest::newRow("+ scores nobody") << "+" << "+" << "NULL";
        QTest::newRow("1 single") << "1" << "1" << "4.00";
        QTest::newRow("? part >") << "?" << ">" << "2.00";
    }
    void vendorCodeSet()
    {
        QFETCH(QString, key);
        QFETCH(QString, answer);
        // This is the same call as sheetScores, but with vendorCodes() as the code set.
        QTEST(scored(scoreSheet(line(answer), {{{}, line(key)}}, {range(1, 1, 4, 2, true)}, L, vendorCodes())), "score");
    }

    // Pins the partial lists and spellings that both scoring and analysis read.
    void partialCodeLists()
    {
        QCOMPARE(readerCodes().partialCodes('O').size(), 12);
        QVERIFY(!readerCodes().partialCodes('O').contains('G'));
        QVERIFY(!readerCodes().partialCodes('O').contains('H'));
        QCOMPARE(vendorCodes().partialCodes('?'), QString("123456789:;<=>"));
        QCOMPARE(vendorCodes().partialCodes('7'), QString("123456"));
        QCOMPARE(vendorCodes().partialCodes(';'), QString("12389:"));
        QCOMPARE(vendorCodes().partialCodes('='), QString("14589<"));
        QCOMPARE(vendorCodes().partialCodes('>'), QString("2468:<"));
        QCOMPARE(vendorCodes().partialCodes('3'), QString("12"));
        QCOMPARE(vendorCodes().spelled(';'), QString("ABD"));
        QCOMPARE(readerCodes().spelled('M'), QString("ACD"));
        // Both vendor lists must have the same length, 27, since the test requires them to stay
        // aligned.
        QCOMPARE(vendorCodes().counted.size(), vendorCodes().countColumns.size());
        QCOMPARE(vendorCodes().counted.size(), 27);
    }

    void tallies()
    {
        // L = 6 from 000101: thirty codes; ".85" is 85, "..." nothing.
        QString fields = ".85...";
        for (int i = 2; i < 30; ++i)
            fields += QString("%1").arg(i, 3, 10, QChar('0'));
        QString refusal;
        // The test expects 30 three-character fields, scored from the starting code 000101 onward.
        // The empty second field is dropped but still uses up 000102, so the second score belongs
        // to 000103, and the 30th field lands on 000101 + 29 = 000130.
        const QList<TallyScore> s = tallyScores("A000101 " + fields + "  ", 6, &refusal);
        QVERIFY(refusal.isEmpty());
        QCOMPARE(s.size(), 29);
        QCOMPARE(s.first().examCode, QString("000101"));
        QCOMPARE(s.first().score, 85);
        QCOMPARE(s.at(1).examCode, QString("000103"));
        QCOMPARE(s.last().examCode, QString("000130"));
        QCOMPARE(s.last().score, 29);

        // A field with a space inside is refused, and the refusal text names both the exam code
        // and the field.
        tallyScores("A0001019 5", 6, &refusal);
        QCOMPARE(refusal, QString("考号000101的主观成绩“9 5”不是数字，主观成绩没有计算！"));
        refusal.clear();
        // A starting exam code holding a letter is refused too, and the refusal quotes it.
        tallyScores("A00A101085", 6, &refusal);
        QVERIFY(refusal.contains("00A101"));
    }

    void digitTexts_data()
    {
        // addToDigits adds a step to a text of digits, keeping leading zeros and growing by one
        // digit on a carry.
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("next");
        QTest::newRow("0099") << "0099" << 1 << "0100";
        QTest::newRow("999") << "999" << 1 << "1000";
        // Twenty nines exceed the 64-bit unsigned range (about 1.8e19), so the addition must work
        // on the text itself.
        QTest::newRow("twenty nines") << QString(20, '9') << 1 << "1" + QString(20, '0');
        QTest::newRow("plus 29") << "000101" << 29 << "000130";
    }
    void digitTexts()
    {
        QFETCH(QString, digits);
        QFETCH(int, step);
        QTEST(addToDigits(digits, step), "next");
    }

    void percentages()
    {
        // percentText gives two decimals and pads the whole part to two digits. For example, 30/36
        // = 83.333 gives "83.33", 2/3 gives "66.67", and 5/100 gives "05.00".
        QCOMPARE(percentText(30, 36), QString("83.33"));
        QCOMPARE(percentText(5, 100), QString("05.00"));
        QCOMPARE(percentText(100, 100), QString("100.00"));
        QCOMPARE(percentText(0, 1), QString("00.00"));
        QCOMPARE(percentText(2, 3), QString("66.67"));
        // Text is rounded half up to cents: 2.675 becomes 267.5 cents and then 268. Integers and
        // doubles are scaled by 100, and a null variant gives no value.
        QCOMPARE(centsOf(QVariant("2.675")), std::optional<Cents>(268));
        QCOMPARE(centsOf(QVariant(77)), std::optional<Cents>(7700));
        QCOMPARE(centsOf(QVariant(77.5)), std::optional<Cents>(7750));
        QVERIFY(!centsOf(QVariant()).has_value());
    }

    void analysisCounts()
    {
        // There are 40 sheets on one single-answer question C: 30 right, 6 wrong and 4 blank. The
        // percentage is 30/36 = 83.33, so blank answers are left out of the base.
        QList<QString> lines;
        for (int i = 0; i < 30; ++i)
            lines << line("C");
        for (int i = 0; i < 6; ++i)
            lines << line("B");
        for (int i = 0; i < 4; ++i)
            lines << line(".");
        QList<AnalysisRow> rows = analyse(lines, {{{}, line("C")}}, {range(1, 1, 2)}, L, readerCodes());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().allRight, 30);
        QCOMPARE(rows.first().percentRight, QString("83.33"));
        QCOMPARE(rows.first().type, QString("单"));
        // The per-code counter at index 2 holds the 30 C answers.
        QCOMPARE(rows.first().counts.at(2), 30);

        lines.clear();
        // On a multiple key G with part 2, there are 10 G, 5 H, 3 A and 2 K. The part count is 8
        // (H 5 + A 3, since K is not partial for G), and the scored share is (10 + 8)/20.
        for (const auto &[code, n] : {std::pair{"G", 10}, {"H", 5}, {"A", 3}, {"K", 2}})
            for (int i = 0; i < n; ++i)
                lines << line(code);
        rows = analyse(lines, {{{}, line("G")}}, {range(1, 1, 4, 2, true)}, L, readerCodes());
        QCOMPARE(rows.first().part, 8);
        // G is reported by its spelling, "ABC".
        QCOMPARE(rows.first().answer, QString("ABC"));
        QCOMPARE(rows.first().type, QString("多"));
        QCOMPARE(rows.first().percentScored, percentText(18, 20));
        QCOMPARE(rows.first().partFlag, QString("T"));

        // Nothing counted: N = 1.
        rows = analyse({line(".")}, {{{}, line("A")}}, {range(1, 1, 1)}, L, readerCodes());
        QCOMPARE(rows.first().percentRight, QString("00.00"));

        // Card types: each key counts its own sheets, the mark before the type.
        rows = analyse({line("A", 'A'), line("A", 'B'), line("B", 'B')}, {{"A", line("A", 'A')}, {"B", line("B", 'B')}},
                       {range(1, 1, 1)}, L, readerCodes());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).type, QString("B单"));
        QCOMPARE(rows.at(1).allRight, 1);
        QCOMPARE(rows.at(1).percentRight, QString("50.00"));

        // Vendor set: "?" sums all fourteen codes, "7" the codes 1..6.
        lines.clear();
        // There are fifteen sheets, one per vendor code including "?" itself. The exact "?" match
        // counts as fully right, so the part count for "?" is the other 14.
        for (QChar c : QString("123456789:;<=>?"))
            lines << line(c);
        QCOMPARE(analyse(lines, {{{}, line("?")}}, {range(1, 1, 1, 1, true)}, L, vendorCodes()).first().part, 14);
        QCOMPARE(analyse(lines, {{{}, line("7")}}, {range(1, 1, 1, 1, true)}, L, vendorCodes()).first().part, 6);
    }

    void objectiveScoresInTheDatabase_data() { testsupport::addEngineRows(); }
    // Each missing input is reported in order (key, then standard, then sheets), and an empty
    // string means scoring ran.
    void objectiveScoresInTheDatabase()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const ReadingScope s = ReadingScope::trimmed("0101", "数学", "");
        ReadingResults results(t.db(), s, L);
        QCOMPARE(results.scoreObjective(), QString("选中年级课程的答题卡标准答案不存在，请检查！"));
        AnswerStore(t.db(), s).storeKey(line("BG"), false);
        QCOMPARE(results.scoreObjective(), QString("选中年级课程的客观题评分标准数据不存在，请检查！"));
        // Both questions are worth 2.50 in full and 1.25 in part.
        addStandard(t.db(), s, range(1, 2, 2.5, 1.25, true));
        QCOMPARE(results.scoreObjective(), QString("选中年级课程的学生答题卡答案数据不存在，请检查！"));
        addSheet(t.db(), s, 1, "ac_stud_answer1", line("BG", 'A', "000000001"));
        addSheet(t.db(), s, 2, "ac_stud_answer1", line("BH", 'A', "000000002"));
        // Against the key BG: BG gives 2.50 + 2.50 = 5.00; BH gives 2.50 + 1.25 (H is partial for
        // G) = 3.75; AK matches nothing and keeps a NULL score but still gets a row.
        addSheet(t.db(), s, 3, "ac_stud_answer1", line("AK", 'A', "000000003"));
        QCOMPARE(results.scoreObjective(), QString());
        QCOMPARE(frame::column(t.db(), "SELECT exam_code || '=' || COALESCE(CAST(score AS varchar(20)), 'NULL') FROM "
                                       "ac_stud_score1 ORDER BY exam_code")
                     .size(),
                 3);
        QStringList got;
        QSqlQuery q = exec(t.db(), "SELECT exam_code, score FROM ac_stud_score1 ORDER BY exam_code");
        while (q.next())
            got << q.value(0).toString() + "=" + scored(centsOf(q.value(1)));
        QCOMPARE(got, (QStringList{"000000001=5.00", "000000002=3.75", "000000003=NULL"}));
        // Scoring again replaces the rows.
        QCOMPARE(results.scoreObjective(), QString());
        QCOMPARE(frame::scalar(t.db(), "SELECT count(*) FROM ac_stud_score1").toInt(), 3);
    }

    void scoresEqualThePerQuestionUpdates_data() { testsupport::addEngineRows(); }
    // A randomised cross-check between scoreSheet in the database and a plain SQL sum built
    // question by question.
    void scoresEqualThePerQuestionUpdates()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const ReadingScope s = ReadingScope::trimmed("0101", "理综", "");
        // The fixed seed makes the random keys and sheets the same on every run.
        QRandomGenerator rng(20261213);
        const QString codes = "ABCDEFGHIJKLMNOPXY.>";
        auto randomAnswers = [&](int n) {
            QString a;
            for (int i = 0; i < n; ++i)
                a += codes.at(rng.bounded(codes.size()));
            return a;
        };
        // Key A covers 40 questions and key B covers 35, so the ranges run past the end of key B.
        const int questions = 40;
        AnswerStore keys(t.db(), s);
        keys.storeKey(line(randomAnswers(questions), 'A'), true);
        keys.storeKey(line(randomAnswers(questions - 5), 'B'), true);
        // The ranges overlap on 15..20, run past both keys on 31..45 with the part flag off, and
        // the range 10..5 is reversed and covers nothing.
        const QList<StandardRange> ranges{range(1, 20, 2, 1, true), range(15, 30, 1.5, 0.5, true), range(31, 45, 3, 1, false),
                                          range(10, 5, 9)};
        for (const StandardRange &r : ranges)
            addStandard(t.db(), s, r);
        // There are 300 sheets of 30 to 42 answers (bounded's upper limit is exclusive), with card
        // type A, B or C. Type C has no key, so those sheets must stay NULL.
        for (int i = 0; i < 300; ++i)
            addSheet(t.db(), s, i + 1, "ac_stud_answer1",
                     line(randomAnswers(rng.bounded(30, questions + 3)), QChar(u'A' + rng.bounded(3)),
                          QString("%1").arg(i + 1, L, 10, QChar('0'))));
        ReadingResults results(t.db(), s, L);
        QCOMPARE(results.scoreObjective(), QString());

        // The per-question updates, written portably, into a second column of the same rows.
        exec(t.db(), "CREATE TEMP TABLE reference_scores (exam_code varchar(30), answer_result text, score numeric(6,2))");
        exec(t.db(), "INSERT INTO reference_scores SELECT exam_code, answer_result, NULL FROM ac_stud_answer1");
        for (const KeyRow &key : keys.keys()) {
            const QString ct = key.line.left(1);
            for (const StandardRange &r : ranges)
                for (int q = r.start; q <= r.end && L + q < key.line.size(); ++q) {
                    const QChar k = key.line.at(L + q);
                    if (readerCodes().isSkipped(k))
                        continue;
                    // SQL substr is 1-based, so the character at index L + q is at position L + 1
                    // + q.
                    const QString at = QString::number(L + 1 + q);
                    exec(t.db(),
                         "UPDATE reference_scores SET score = COALESCE(score, 0) + ? WHERE substr(answer_result, 1, 1) = ? "
                         "AND substr(answer_result, " + at + ", 1) = ?",
                         {centsText(r.each), ct, QString(k)});
                    const QString partial = readerCodes().partialCodes(k);
                    // Partial credit goes only to a multiple key with a valid, non-zero part and a
                    // non-empty partial list. It is added as a separate update over the partial
                    // codes.
                    if (readerCodes().isMultiple(k) && r.partValid && r.part != 0 && !partial.isEmpty()) {
                        QStringList marks;
                        QVariantList binds{centsText(r.part), ct};
                        for (QChar c : partial) {
                            marks << "?";
                            binds << QString(c);
                        }
                        exec(t.db(),
                             "UPDATE reference_scores SET score = COALESCE(score, 0) + ? WHERE substr(answer_result, 1, 1) "
                             "= ? AND substr(answer_result, " + at + ", 1) IN (" + marks.join(",") + ")",
                             binds);
                    }
                }
        }
        QSqlQuery q = exec(t.db(), "SELECT r.exam_code, r.score, s.score FROM reference_scores r JOIN ac_stud_score1 s "
                                   "ON s.exam_code = r.exam_code ORDER BY r.exam_code");
        int compared = 0, scoredSheets = 0;
        while (q.next()) {
            // The two scores are compared as text, so NULL must match NULL and amounts must match
            // to the cent.
            QCOMPARE(scored(centsOf(q.value(2))), scored(centsOf(q.value(1))));
            ++compared;
            scoredSheets += q.value(2).isNull() ? 0 : 1;
        }
        QCOMPARE(compared, 300);
        QVERIFY(scoredSheets > 100); // the cases are not all empty
    }

    void tallyMergeAndAbsentCodes_data() { testsupport::addEngineRows(); }
    void tallyMergeAndAbsentCodes()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const ReadingScope s = ReadingScope::trimmed("0101", "语文", "一组");
        // Exam codes are three digits wide here.
        ReadingResults results(t.db(), s, 3);
        QCOMPARE(results.scoreSubjective(), QString("选中年级课程的学生主观成绩答案数据不存在，请检查！"));
        // Objective scores for 101 and 105 (105 twice: the first stored counts), subjective for 101, 102 and 105.
        for (const auto &[code, score] : {std::pair{"101", "50.5"}, {"105", "30"}, {"105", "99"}})
            exec(t.db(), "INSERT INTO ac_stud_score1 (grade_code, course_name, group_name, exam_code, score) VALUES (?, ?, ?, ?, ?)",
                 s.values() << code << score);
        // A single tally line starting at 101 gives the fields 20 (101), 15 (102), two empty
        // fields (103 and 104) and 40 (105).
        exec(t.db(), "INSERT INTO ac_stud_answer2 (num_code, grade_code, course_name, group_name, exam_code, answer_result) "
                     "VALUES (1, ?, ?, ?, '101', ?)",
             s.values() << "A101 " + QStringList{"20.", "15.", "...", "...", "40."}.join(""));
        QCOMPARE(results.scoreSubjective(), QString());
        QCOMPARE(frame::column(t.db(), "SELECT exam_code FROM ac_stud_score2 ORDER BY exam_code"),
                 (QStringList{"101", "102", "105"}));
        results.merge();
        // Each merge sums score1 and score2 per code. A missing score1 leaves the total as score2
        // alone, so 102 totals 15.00. For 105, the first stored objective score, 30, is used
        // instead of 99.
        results.merge(); // reruns replace
        QStringList merged;
        QSqlQuery q = exec(t.db(), "SELECT exam_code, score1, score2, all_score FROM ac_stud_allscore ORDER BY exam_code");
        while (q.next())
            merged << QStringList{q.value(0).toString(), scored(centsOf(q.value(1))), scored(centsOf(q.value(2))),
                                  scored(centsOf(q.value(3)))}
                          .join('/');
        QCOMPARE(merged, (QStringList{"101/50.50/20.00/70.50", "102/NULL/15.00/15.00", "105/30.00/40.00/70.00"}));

        // The absent codes are the gaps 103 and 104 inside the merged range of codes. They are
        // added with a NULL total.
        QCOMPARE(results.addAbsentCodes(), QString());
        QCOMPARE(frame::column(t.db(), "SELECT exam_code FROM ac_stud_allscore WHERE all_score IS NULL ORDER BY exam_code"),
                 (QStringList{"103", "104"}));
        results.merge();
        // The rerun of merge leaves three rows, dropping the absent-code rows added before it.
        QCOMPARE(frame::scalar(t.db(), "SELECT count(*) FROM ac_stud_allscore").toInt(), 3);

        // A tally field that is no number stops before any write.
        exec(t.db(), "UPDATE ac_stud_answer2 SET answer_result = 'A101 2x'");
        QVERIFY(results.scoreSubjective().contains("101"));
        // The three subjective rows from the last run remain.
        QCOMPARE(frame::scalar(t.db(), "SELECT count(*) FROM ac_stud_score2").toInt(), 3);
        // So does an exam code that is no number for the absent codes.
        exec(t.db(), "INSERT INTO ac_stud_allscore (grade_code, course_name, group_name, exam_code) VALUES (?, ?, ?, '10A')",
             s.values());
        QVERIFY(results.addAbsentCodes().contains("10A"));
        // The count is still the three merged rows plus the "10A" row.
        QCOMPARE(frame::scalar(t.db(), "SELECT count(*) FROM ac_stud_allscore").toInt(), 4);
    }

    void analysisInTheDatabase_data() { testsupport::addEngineRows(); }
    // The key is CG, with both questions worth 2 in full and 1 in part. Six sheets answer CG and
    // four answer BH.
    void analysisInTheDatabase()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const ReadingScope s = ReadingScope::trimmed("0101", "数学", "");
        AnswerStore(t.db(), s).storeKey(line("CG"), false);
        addStandard(t.db(), s, range(1, 2, 2, 1, true));
        for (int i = 0; i < 10; ++i)
            addSheet(t.db(), s, i + 1, "ac_stud_answer1", line(i < 6 ? "CG" : "BH", 'A', QString("%1").arg(i + 1, L, 10, QChar('0'))));
        ReadingResults results(t.db(), s, L);
        // No sheet has a code in this range, so the missing-sheets message is returned.
        QCOMPARE(results.analyse(std::pair{QString("000000100"), QString("000000200")}),
                 QString("选中年级课程的学生答题卡答案数据不存在，请检查！"));
        QCOMPARE(results.analyse(std::pair{QString("000000001"), QString("000000005")}), QString());
        QSqlQuery q = exec(t.db(), "SELECT prob_code, prob_answer, prob_type, answ_c, answ_allright, answ_part, "
                                   "per_answ_allright, per_answ_isscore FROM ac_stud_answer_analyse ORDER BY prob_code");
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < 8; ++c)
                cells << q.value(c).toString();
            rows << cells.join('/');
        }
        // The range counts its five sheets only.
        QCOMPARE(rows, (QStringList{"1/C/单/5/5/0/100.00/100.00", "2/ABC/多/0/5/0/100.00/100.00"}));
        // Without a range all ten sheets count. Question 1 has 6 of 10 right, giving 60.00.
        // Question 2 has 6 G and 4 H (partial), so 10 of 10 are scored.
        QCOMPARE(results.analyse(), QString());
        QCOMPARE(frame::column(t.db(), "SELECT per_answ_isscore FROM ac_stud_answer_analyse ORDER BY prob_code"),
                 (QStringList{"60.00", "100.00"}));
    }
};

QTEST_GUILESS_MAIN(ScoringTest)
#include "tst_scoring.moc"
