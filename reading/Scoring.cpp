/*
 * Scores read answer sheets against the keys and scoring standards of one ReadingScope and writes
 * the results back. Free functions do the text work: scoreSheet and analyse index a line by
 * position (card type at 0, the exam code in the next examCodeLength characters, question q at
 * examCodeLength + q), tallyScores cuts a subjective line into three-character scores, and
 * addToDigits, padDigits and compareDigits do arithmetic on digit text of any length.
 * ReadingResults methods load keys, standards and lines through m_db, call those functions and
 * replace the scope's rows of one table in a transaction, returning an empty string on success or
 * a message. merge reads what scoreObjective and scoreSubjective wrote, and addAbsentCodes works
 * on merge's rows.
 */
#include "Scoring.h"
#include "frame/Database.h"
#include "frame/InsertRows.h"

#include <QHash>
#include <QSqlQuery>

namespace reading {

using frame::exec;

namespace {

// Messages returned by scoreObjective and analyse when the scope has no key, no standard or no
// objective sheets.
const QString kNoKey = QStringLiteral("选中年级课程的答题卡标准答案不存在，请检查！");
const QString kNoStandard = QStringLiteral("选中年级课程的客观题评分标准数据不存在，请检查！");
const QString kNoSheets = QStringLiteral("选中年级课程的学生答题卡答案数据不存在，请检查！");

bool allDigits(const QString &s)
{
    // Empty text is not a number here, so an empty exam code is refused.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Compares two digit texts as numbers.
int compareDigits(const QString &a, const QString &b)
{
    // Leading zeros are dropped but a non-empty text keeps at least one character: "007" gives
    // "7", "000" gives "0".
    auto strip = [](const QString &s) {
        int i = 0;
        while (i < s.size() - 1 && s.at(i) == u'0')
            ++i;
        return s.mid(i);
    };
    const QString x = strip(a), y = strip(b);
    // After stripping, the longer text is the larger number; equal lengths compare by character,
    // which for digits is numeric order. Example: "0099" against "100" compares "99" with "100"
    // and gives -1.
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

// The keys that score a sheet of this card type.
QList<const KeyRow *> keysFor(const QString &line, const QList<KeyRow> &keys)
{
    QList<const KeyRow *> out;
    // With a single key every sheet is scored by it, whatever its first character.
    if (keys.size() == 1) {
        out << &keys.first();
        return out;
    }
    // With several keys the card type in the first character picks them; an empty line or key
    // matches none, and several keys of one type all apply.
    for (const KeyRow &k : keys)
        if (!line.isEmpty() && !k.line.isEmpty() && k.line.at(0) == line.at(0))
            out << &k;
    return out;
}

} // namespace

std::optional<Cents> scoreSheet(const QString &line, const QList<KeyRow> &keys, const QList<StandardRange> &ranges,
                                int examCodeLength, const CodeSet &codes)
{
    // Stays empty until a right or partial answer adds to it, so a sheet with no matching key or
    // no such answer gives no score rather than 0.
    std::optional<Cents> score;
    for (const KeyRow *key : keysFor(line, keys)) {
        for (const StandardRange &r : ranges) {
            // Example with examCodeLength 9: question 1 is at index 10, after the card type at 0
            // and the code at 1..9.
            for (int q = r.start; q <= r.end; ++q) {
                const int at = examCodeLength + q; // character L+1+q
                // A range starting below 1 is skipped whole; one running past the key stops there,
                // and the next range still runs.
                if (q < 1 || at >= key->line.size())
                    break; // the key ends here
                const QChar k = key->line.at(at);
                // Questions the key marks as skipped earn nothing, nor do those past the end of a
                // short sheet.
                if (codes.isSkipped(k) || at >= line.size())
                    continue;
                const QChar c = line.at(at);
                // Overlapping ranges and several matching keys each add their points again for the
                // same question.
                if (c == k)
                    score = score.value_or(0) + r.each;
                else if (codes.isMultiple(k) && r.partValid && r.part != 0 && codes.partialCodes(k).contains(c))
                    score = score.value_or(0) + r.part;
            }
        }
    }
    return score;
}

// Adds a positive step to a number held as digit text, keeping the width and leading zeros unless
// the sum needs more digits: "0199" + 1 gives "0200", "999" + 1 gives "1000".
QString addToDigits(const QString &digits, qint64 step)
{
    QString out = digits;
    qint64 carry = step;
    // Stops as soon as the carry is spent; each digit plus carry v writes v % 10 and passes v / 10
    // on.
    for (int i = out.size() - 1; i >= 0 && carry > 0; --i) {
        const qint64 v = (out.at(i).unicode() - u'0') + carry;
        out[i] = QChar(u'0' + static_cast<char16_t>(v % 10));
        carry = v / 10;
    }
    // A carry left after the first digit is prepended whole: "5" + 27 gives 32, writing 2 and
    // prepending "3".
    if (carry > 0)
        out.prepend(QString::number(carry));
    return out;
}

QString padDigits(const QString &digits, int width)
{
    // Pads on the left with zeros and never shortens: ("42", 5) gives "00042", while "123456"
    // stays as it is.
    return digits.size() >= width ? digits : QString(width - digits.size(), u'0') + digits;
}

// A subjective line holds the card type at 0, the first exam code at 1..examCodeLength, then up to
// 30 three-character scores, the i-th for the first code plus i.
QList<TallyScore> tallyScores(const QString &line, int examCodeLength, QString *refusal)
{
    QList<TallyScore> out;
    const QString first = line.mid(1, examCodeLength);
    // refusal is written only on failure; the caller passes an empty string and checks it.
    if (!allDigits(first)) {
        *refusal = QStringLiteral("主观卡的开始考号“%1”不是数字，主观成绩没有计算！").arg(first);
        return {};
    }
    // Spaces around the score block are dropped before it is cut into fields.
    const QString rest = line.mid(examCodeLength + 1).trimmed();
    for (int i = 0; i < 30; ++i) {
        QString field = rest.mid(3 * i, 3);
        // Dots are removed, so "..." is skipped while its code number is still used: first "101"
        // with fields "085", "...", "090" gives 101 with 85 and 103 with 90.
        field.remove(u'.');
        if (field.isEmpty())
            continue;
        // The code is padded back to examCodeLength, so "0099" plus 1 stays four characters as
        // "0100".
        const QString code = padDigits(addToDigits(first, i), examCodeLength);
        if (!allDigits(field)) {
            *refusal = QStringLiteral("考号%1的主观成绩“%2”不是数字，主观成绩没有计算！").arg(code, field);
            return {};
        }
        // At most three digits, so a score is 0..999 whole points.
        out.append({code, field.toInt()});
    }
    return out;
}

QList<AnalysisRow> analyse(const QList<QString> &lines, const QList<KeyRow> &keys, const QList<StandardRange> &ranges,
                           int examCodeLength, const CodeSet &codes)
{
    QList<AnalysisRow> out;
    // With one key all sheets count toward it; with several, each key counts only the sheets of
    // its card type.
    const bool byCardType = keys.size() > 1;
    for (const KeyRow &key : keys) {
        const QChar cardType = key.line.isEmpty() ? QChar() : key.line.at(0);
        QList<const QString *> sheets;
        for (const QString &l : lines)
            if (!byCardType || (!l.isEmpty() && l.at(0) == cardType))
                sheets << &l;
        for (const StandardRange &r : ranges) {
            for (int q = r.start; q <= r.end; ++q) {
                const int at = examCodeLength + q;
                if (q < 1 || at >= key.line.size())
                    break;
                const QChar k = key.line.at(at);
                if (codes.isSkipped(k))
                    continue;
                // Counts each character given at this position across the selected sheets.
                QHash<QChar, int> given;
                for (const QString *s : sheets)
                    if (at < s->size())
                        ++given[s->at(at)];
                AnalysisRow row;
                row.question = q;
                const bool multiple = codes.isMultiple(k);
                // The type text is the card type (only when keys are split by type) followed by
                // the multiple or single marker.
                row.type = (byCardType ? QString(cardType) : QString()) + (multiple ? "多" : "单");
                // total sums only the codes in codes.counted, whose order also fixes the order of
                // row.counts.
                qint64 total = 0;
                for (QChar c : codes.counted) {
                    row.counts << given.value(c);
                    total += given.value(c);
                }
                // Forced to 1 when no counted code was given, so percentText never divides by
                // zero.
                if (total == 0)
                    total = 1;
                // allRight counts sheets giving exactly the key's code, whether or not that code
                // is in codes.counted.
                row.allRight = given.value(k);
                row.partFlag = r.partValid ? QStringLiteral("T") : QStringLiteral("F");
                row.percentRight = percentText(row.allRight, total);
                if (multiple) {
                    row.answer = codes.spelled(k);
                    for (QChar c : codes.partialCodes(k))
                        row.part += given.value(c);
                    // With partial credit, right and partial answers count together: 30 right and
                    // 10 partial out of 80 give percentText(40, 80).
                    row.percentScored = r.partValid ? percentText(row.allRight + row.part, total) : row.percentRight;
                } else {
                    row.answer = k;
                    row.percentScored = row.percentRight;
                }
                out << row;
            }
        }
    }
    return out;
}

QList<StandardRange> ReadingResults::standards() const
{
    // Ranges come in stored id order; only "T" in bool_part enables partial credit.
    QSqlQuery q = exec(m_db,
                       "SELECT start_mark, end_mark, each_score, part_score, bool_part FROM ac_score_stand WHERE "
                           + m_scope.condition() + " ORDER BY id",
                       m_scope.binds());
    QList<StandardRange> out;
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toInt(), centsOf(q.value(2)).value_or(0), centsOf(q.value(3)).value_or(0),
                    q.value(4).toString().trimmed() == QLatin1String("T")});
    return out;
}

QList<QString> ReadingResults::objectiveLines(const std::optional<std::pair<QString, QString>> &range) const
{
    QString sql = "SELECT answer_result FROM ac_stud_answer1 WHERE " + m_scope.condition();
    QVariantList binds = m_scope.binds();
    if (range) {
        // Exam codes are compared as text here, and both bounds are included.
        sql += " AND exam_code >= ? AND exam_code <= ?";
        binds << range->first << range->second;
    }
    return frame::column(m_db, sql + " ORDER BY id", binds);
}

// Checks key, standard and sheets in that order and returns the first missing one's message;
// otherwise replaces the scope's ac_stud_score1 rows with one row per sheet and returns an empty
// string.
QString ReadingResults::scoreObjective()
{
    const QList<KeyRow> keys = AnswerStore(m_db, m_scope).keys();
    if (keys.isEmpty())
        return kNoKey;
    const QList<StandardRange> ranges = standards();
    if (ranges.isEmpty())
        return kNoStandard;
    QSqlQuery q = exec(m_db, "SELECT answer_result FROM ac_stud_answer1 WHERE " + m_scope.condition() + " ORDER BY id",
                       m_scope.binds());
    QList<QString> lines;
    while (q.next())
        lines << q.value(0).toString();
    if (lines.isEmpty())
        return kNoSheets;

    QList<QVariantList> rows;
    for (const QString &line : lines)
        rows << (m_scope.values() << line << line.mid(1, m_length)
                                  << centsValue(scoreSheet(line, keys, ranges, m_length, m_codes)));
    frame::Transaction tx(m_db);
    // The old scores are deleted only after every sheet is scored, in the same transaction as the
    // insert.
    exec(m_db, "DELETE FROM ac_stud_score1 WHERE " + m_scope.condition(), m_scope.binds());
    frame::insertRows(m_db, "ac_stud_score1",
                      {"grade_code", "course_name", "group_name", "answer_result", "exam_code", "score"}, rows);
    tx.commit();
    return {};
}

QString ReadingResults::scoreSubjective()
{
    const QStringList lines = frame::column(
        m_db, "SELECT answer_result FROM ac_stud_answer2 WHERE " + m_scope.condition() + " ORDER BY id", m_scope.binds());
    if (lines.isEmpty())
        return QStringLiteral("选中年级课程的学生主观成绩答案数据不存在，请检查！");
    QList<TallyScore> all;
    for (const QString &line : lines) {
        QString refusal;
        // A bad code or score in any line ends the method with that line's refusal before the
        // table is touched.
        all << tallyScores(line, m_length, &refusal);
        if (!refusal.isEmpty())
            return refusal;
    }
    QList<QVariantList> rows;
    for (const TallyScore &s : all)
        rows << (m_scope.values() << s.examCode << centsValue(Cents(s.score) * 100));
    frame::Transaction tx(m_db);
    exec(m_db, "DELETE FROM ac_stud_score2 WHERE " + m_scope.condition(), m_scope.binds());
    frame::insertRows(m_db, "ac_stud_score2", {"grade_code", "course_name", "group_name", "exam_code", "score"}, rows);
    tx.commit();
    return {};
}

// Combines, per exam code, the first stored objective and subjective score of the scope into
// ac_stud_allscore, replacing the scope's rows there.
void ReadingResults::merge()
{
    struct Merged {
        std::optional<Cents> objective, subjective;
    };
    // order keeps codes as first seen: objective codes in id order, then codes found only among
    // the subjective scores.
    QList<QString> order;
    QHash<QString, Merged> byCode;
    for (const char *table : {"ac_stud_score1", "ac_stud_score2"}) {
        const bool objective = QLatin1String(table) == QLatin1String("ac_stud_score1");
        QSqlQuery q = exec(m_db,
                           QStringLiteral("SELECT exam_code, score FROM %1 WHERE ").arg(table) + m_scope.condition()
                               + " ORDER BY id",
                           m_scope.binds());
        QSet<QString> seen;
        while (q.next()) {
            const QString code = q.value(0).toString();
            if (seen.contains(code))
                continue; // the first stored score of a code counts
            seen.insert(code);
            if (!byCode.contains(code))
                order << code;
            (objective ? byCode[code].objective : byCode[code].subjective) = centsOf(q.value(1));
        }
    }
    QList<QVariantList> rows;
    for (const QString &code : order) {
        const Merged &m = byCode[code];
        rows << (m_scope.values() << code << centsValue(m.objective) << centsValue(m.subjective)
                                  << centsValue(m.objective.value_or(0) + m.subjective.value_or(0)));
    }
    frame::Transaction tx(m_db);
    exec(m_db, "DELETE FROM ac_stud_allscore WHERE " + m_scope.condition(), m_scope.binds());
    frame::insertRows(m_db, "ac_stud_allscore",
                      {"grade_code", "course_name", "group_name", "exam_code", "score1", "score2", "all_score"}, rows);
    tx.commit();
}

namespace {

// A digit text as a number; exam codes have at most 20 digits.
unsigned __int128 digitsValue(const QString &digits)
{
    // Twenty decimal digits can exceed the 64-bit range (about 1.8e19), hence the 128-bit
    // accumulator.
    unsigned __int128 v = 0;
    for (QChar c : digits)
        v = v * 10 + (c.unicode() - u'0');
    return v;
}

} // namespace

// Counts the exam codes missing between the scope's merged codes without writing anything; refusal
// holds the message when a code is not all digits or the gaps exceed kMaxAbsentCodes.
AbsentCodePlan ReadingResults::planAbsentCodes() const
{
    // Codes come sorted as text, so gaps are measured between text neighbours.
    const QStringList codes = frame::column(
        m_db, "SELECT exam_code FROM ac_stud_allscore WHERE " + m_scope.condition() + " ORDER BY exam_code", m_scope.binds());
    AbsentCodePlan plan;
    for (const QString &c : codes)
        if (!allDigits(c)) {
            plan.refusal = QStringLiteral("考号“%1”不是数字，没有添加缺考考号！").arg(c);
            return plan;
        }
    unsigned __int128 total = 0, widest = 0;
    int widestAt = 0;
    // Fewer than two codes leave total at 0.
    for (int i = 1; i < codes.size(); ++i) {
        const unsigned __int128 prev = digitsValue(codes.at(i - 1)), cur = digitsValue(codes.at(i));
        // Neighbours that are equal or fall numerically give no gap: "1001" then "1004" give 2
        // (1002 and 1003), a duplicate gives 0, and "10" sorted before "9" gives 0.
        const unsigned __int128 gap = cur > prev ? cur - prev - 1 : 0;
        total += gap;
        if (gap > widest) {
            widest = gap;
            widestAt = i;
        }
    }
    // One gap past the bound points at the code read or typed wrong; gaps past
    // it only together are told by their sum.
    if (widest > kMaxAbsentCodes) {
        plan.refusal = QStringLiteral("考号%1与%2之间缺少的考号太多，超出了一次考试考号的范围，应是读错或录错了考号。"
                                      "请检查并改正考号后再添加缺考考号！没有添加缺考考号。")
                           .arg(codes.at(widestAt - 1), codes.at(widestAt));
        return plan;
    }
    if (total > kMaxAbsentCodes) {
        plan.refusal = QStringLiteral("各考号之间共缺少%1个考号，超出了一次考试考号的范围，应是读错或录错了考号。"
                                      "请检查并改正考号后再添加缺考考号！没有添加缺考考号。")
                           .arg(qint64(total));
        return plan;
    }
    plan.count = qint64(total);
    return plan;
}

// Inserts a row holding only the scope and an exam code for each missing code that planAbsentCodes
// counted; a refusal is returned and nothing is written.
QString ReadingResults::addAbsentCodes()
{
    const AbsentCodePlan plan = planAbsentCodes();
    if (!plan.refusal.isEmpty())
        return plan.refusal;
    // Read again with the same query and order as in the plan.
    const QStringList codes = frame::column(
        m_db, "SELECT exam_code FROM ac_stud_allscore WHERE " + m_scope.condition() + " ORDER BY exam_code", m_scope.binds());
    QStringList missing;
    for (int i = 1; i < codes.size(); ++i)
        for (QString n = addToDigits(codes.at(i - 1), 1); compareDigits(n, codes.at(i)) < 0; n = addToDigits(n, 1))
            missing << padDigits(n, m_length);
    QList<QVariantList> rows;
    for (const QString &code : missing)
        rows << (m_scope.values() << code);
    frame::Transaction tx(m_db);
    // The new rows carry no scores.
    frame::insertRows(m_db, "ac_stud_allscore", {"grade_code", "course_name", "group_name", "exam_code"}, rows);
    tx.commit();
    return {};
}

QString ReadingResults::analyse(const std::optional<std::pair<QString, QString>> &range)
{
    const QList<KeyRow> keys = AnswerStore(m_db, m_scope).keys();
    if (keys.isEmpty())
        return kNoKey;
    const QList<StandardRange> ranges = standards();
    if (ranges.isEmpty())
        return kNoStandard;
    const QList<QString> lines = objectiveLines(range);
    if (lines.isEmpty())
        return kNoSheets;
    const QList<AnalysisRow> rows = reading::analyse(lines, keys, ranges, m_length, m_codes);

    const QString table = m_codes.analysisTable;
    QStringList columns{"grade_code", "course_name", "group_name", "prob_code", "prob_answer", "prob_type"};
    // The values below follow this column order, so m_codes.countColumns needs as many names as
    // m_codes.counted has codes.
    columns << m_codes.countColumns
            << QStringList{"answ_allright", "answ_part", "bool_answ_part", "per_answ_allright", "per_answ_isscore"};
    QList<QVariantList> values;
    for (const AnalysisRow &r : rows) {
        QVariantList v = m_scope.values() << r.question << r.answer << r.type;
        for (int c : r.counts)
            v << c;
        v << r.allRight << r.part << r.partFlag << r.percentRight << r.percentScored;
        values << v;
    }
    frame::Transaction tx(m_db);
    // The table is chosen by m_codes, and only the scope's rows in it are replaced.
    exec(m_db, "DELETE FROM " + table + " WHERE " + m_scope.condition(), m_scope.binds());
    frame::insertRows(m_db, table, columns, values);
    tx.commit();
    return {};
}

} // namespace reading
