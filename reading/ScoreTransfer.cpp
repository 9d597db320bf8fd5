/*
 * Moves scores and sheets between reading scopes. Each writer validates or counts first, then
 * inside one frame::Transaction puts new rows in and takes the target scope's old rows out.
 * copyObjectiveSheets and sumSubjectiveScores insert first and then delete only target rows whose
 * id is at most the maximum taken before the insert (lastRowId), because the source may be the
 * target; importSubjectiveScores, whose rows come from a workbook, deletes first. Scope filters
 * come from ReadingScope::condition and binds, and sourceScores builds the same kind of filter for
 * a list of courses.
 */
#include "ScoreTransfer.h"
#include "Cents.h"
#include "frame/ColumnLimit.h"
#include "frame/Database.h"
#include "frame/InsertRows.h"
#include "frame/SqlDecimal.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace reading {

using frame::exec;

namespace {

// The columns of a subjective score row: the scope's three, then exam code and score.
const QStringList kScoreColumns{"grade_code", "course_name", "group_name", "exam_code", "score"};

} // namespace

QString importedScore(const QString &typed)
{
    const QString t = typed.trimmed();
    // A blank cell counts as a score of 0.
    if (t.isEmpty())
        return QStringLiteral("0.00");
    // Up to four integer digits and an optional fraction; signs, commas, inner spaces and
    // exponents do not match.
    static const QRegularExpression number(QStringLiteral("^\\d{1,4}(\\.\\d+)?$"));
    if (!number.match(t).hasMatch())
        return {};
    const std::optional<Cents> c = centsOf(QVariant(t));
    // 1000000 hundredths is 10000.00, above 9999.99, the largest numeric(6,2) value; a failed
    // conversion is refused too.
    if (!c || *c >= 1000000)
        return {};
    return centsText(*c);
}

bool hasScoreRows(const QList<QStringList> &rows)
{
    // Row 0 is the heading; value() gives an empty string for a missing cell, so short rows read
    // as empty.
    for (int r = 1; r < rows.size(); ++r)
        if (!rows[r].value(0).trimmed().isEmpty() || !rows[r].value(1).trimmed().isEmpty())
            return true;
    return false;
}

ScoreImport importSubjectiveScores(const QSqlDatabase &db, const ReadingScope &target, const QList<QStringList> &rows)
{
    QStringList errors;
    QList<std::pair<QString, QString>> good;
    // Starting at 1 skips the heading row.
    for (int r = 1; r < rows.size(); ++r) {
        const QString code = rows[r].value(0).trimmed();
        const QString typed = rows[r].value(1).trimmed();
        if (code.isEmpty() && typed.isEmpty())
            continue;
        const QString score = importedScore(typed);
        // A code its column cannot hold is refused with the row, as a bad score is.
        const bool codeFits = frame::ColumnLimit::of("ac_stud_score2", "exam_code").refusal({}, code).isEmpty();
        // A refused row is reported with its trimmed cells joined by a tab, e.g. "A12\tabc".
        if (code.isEmpty() || score.isEmpty() || !codeFits)
            errors << code + "\t" + typed;
        else
            good.append({code, score});
    }
    // With nothing valid nothing is deleted either; the refused rows still come back.
    if (good.isEmpty())
        return {0, errors};
    frame::Transaction tx(db);
    // Old scores go first, then the valid rows in workbook order; a code given twice is stored
    // twice.
    exec(db, "DELETE FROM ac_stud_score2 WHERE " + target.condition(), target.binds());
    QList<QVariantList> stored;
    for (const auto &[code, score] : good)
        stored << (target.values() << code << score);
    frame::insertRows(db, "ac_stud_score2", kScoreColumns, stored);
    tx.commit();
    return {int(good.size()), errors};
}

int objectiveSourceRows(const QSqlDatabase &db, const ReadingScope &source)
{
    // Sheets and keys are counted together, so a source with only one of the two still counts as
    // non-empty.
    return frame::scalar(db, "SELECT count(*) FROM ac_stud_answer1 WHERE " + source.condition(), source.binds()).toInt()
        + frame::scalar(db, "SELECT count(*) FROM ac_answer_stand WHERE " + source.condition(), source.binds()).toInt();
}

namespace {

// The highest row number of a table: rows written after it are this operation's.
qint64 lastRowId(const QSqlDatabase &db, const QString &table)
{
    // COALESCE makes an empty table give 0, so the later delete with id <= 0 removes nothing.
    return frame::scalar(db, "SELECT COALESCE(MAX(id), 0) FROM " + table).toLongLong();
}

} // namespace

int copyObjectiveSheets(const QSqlDatabase &db, const ReadingScope &source, const ReadingScope &target)
{
    // An empty source leaves the target as it is.
    if (objectiveSourceRows(db, source) == 0)
        return 0;
    // The copies go in before the target's old rows go out: the source may be the target.
    frame::Transaction tx(db);
    // Example: the target's rows have ids 3..5 and the table's maximum id is 9; the copies get new
    // ids, and the delete below removes target rows with id <= 9, i.e. 3..5, keeping the copies
    // even when source and target are one scope.
    const qint64 lastSheet = lastRowId(db, "ac_stud_answer1");
    // target.values() fill the three placeholders of the SELECT list and source.binds() those of
    // the WHERE; ORDER BY id keeps the source's reading order.
    const int copied = exec(db,
                            "INSERT INTO ac_stud_answer1 (grade_code, course_name, group_name, num_code, term, exam_code, "
                            "answer_result, card_type) SELECT ?, ?, ?, num_code, term, exam_code, answer_result, card_type "
                            "FROM ac_stud_answer1 WHERE " + source.condition() + " ORDER BY id",
                            target.values() + source.binds())
                           .numRowsAffected();
    exec(db, "DELETE FROM ac_stud_answer1 WHERE " + target.condition() + " AND id <= ?", target.binds() << lastSheet);
    // Keys get the same insert-then-delete handling with their own maximum id; their count is not
    // part of the returned number.
    const qint64 lastKey = lastRowId(db, "ac_answer_stand");
    exec(db,
         "INSERT INTO ac_answer_stand (grade_code, course_name, group_name, term, true_result, card_type) "
         "SELECT ?, ?, ?, term, true_result, card_type FROM ac_answer_stand WHERE " + source.condition() + " ORDER BY id",
         target.values() + source.binds());
    exec(db, "DELETE FROM ac_answer_stand WHERE " + target.condition() + " AND id <= ?", target.binds() << lastKey);
    tx.commit();
    return copied;
}

namespace {

// The subjective scores of the courses under a grade and group: the condition and its values.
std::pair<QString, QVariantList> sourceScores(const QString &grade, const QString &group, const QStringList &courses)
{
    // Course names are trimmed and deduplicated, so "Math" and " Math " bind once.
    QStringList distinct;
    for (const QString &c : courses)
        if (!distinct.contains(c.trimmed()))
            distinct << c.trimmed();
    // Binds follow the condition: grade, group, then one per course in the IN list; the group is
    // compared through COALESCE as in ReadingScope::condition.
    QVariantList binds{grade.trimmed(), group.trimmed()};
    QStringList marks;
    for (const QString &c : distinct) {
        marks << "?";
        binds << c;
    }
    // With no courses the IN list would be empty, so both callers return before calling this on an
    // empty list.
    return {"grade_code = ? AND COALESCE(group_name, '') = ? AND course_name IN (" + marks.join(", ") + ")", binds};
}

} // namespace

int subjectiveScoreCount(const QSqlDatabase &db, const QString &sourceGrade, const QString &sourceGroup,
                         const QStringList &courses)
{
    if (courses.isEmpty())
        return 0;
    const auto [condition, binds] = sourceScores(sourceGrade, sourceGroup, courses);
    return frame::scalar(db, "SELECT count(*) FROM ac_stud_score2 WHERE " + condition, binds).toInt();
}

int sumSubjectiveScores(const QSqlDatabase &db, const QString &sourceGrade, const QString &sourceGroup,
                        const QStringList &courses, const ReadingScope &target)
{
    // With no source rows the target keeps its scores.
    if (subjectiveScoreCount(db, sourceGrade, sourceGroup, courses) == 0)
        return 0;
    const auto [condition, sourceBinds] = sourceScores(sourceGrade, sourceGroup, courses);
    // Summed in hundredths, per exam code only (the group may be NULL or '' for the same student).
    // Rows without an exam code sum into one row without a code, apart from those whose code is ''.
    const QString cents = "SUM(" + frame::scaledSql(frame::Database::engine(db), "COALESCE(score, 0)", 2) + ")";
    frame::Transaction tx(db);
    // The target may be one of the summed scopes, so its old rows go only after the sums are in,
    // selected by id as in copyObjectiveSheets.
    const qint64 last = lastRowId(db, "ac_stud_score2");
    // Example: code 001 with 40.50 and 30.00 in two courses gives one row 001 with 70.50; the
    // return value counts these grouped rows.
    const int written =
        exec(db,
             "INSERT INTO ac_stud_score2 (grade_code, course_name, group_name, exam_code, score) "
             "SELECT ?, ?, ?, exam_code, " + frame::decimalSql(frame::Database::engine(db), cents, 2) +
                 " FROM ac_stud_score2 WHERE " + condition + " GROUP BY exam_code ORDER BY exam_code NULLS FIRST",
             target.values() + sourceBinds)
            .numRowsAffected();
    exec(db, "DELETE FROM ac_stud_score2 WHERE " + target.condition() + " AND id <= ?", target.binds() << last);
    tx.commit();
    return written;
}

} // namespace reading
