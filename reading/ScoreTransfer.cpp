#include "ScoreTransfer.h"
#include "Cents.h"
#include "frame/ColumnLimit.h"
#include "frame/Database.h"
#include "frame/InsertRows.h"

#include <QHash>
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
    if (t.isEmpty())
        return QStringLiteral("0.00");
    static const QRegularExpression number(QStringLiteral("^\\d{1,4}(\\.\\d+)?$"));
    if (!number.match(t).hasMatch())
        return {};
    const std::optional<Cents> c = centsOf(QVariant(t));
    if (!c || *c >= 1000000)
        return {};
    return centsText(*c);
}

QStringList importSubjectiveScores(const QSqlDatabase &db, const ReadingScope &target, const QList<QStringList> &rows)
{
    QStringList errors;
    QList<std::pair<QString, QString>> good;
    for (int r = 1; r < rows.size(); ++r) {
        const QString code = rows[r].value(0).trimmed();
        const QString typed = rows[r].value(1).trimmed();
        if (code.isEmpty() && typed.isEmpty())
            continue;
        const QString score = importedScore(typed);
        // A code its column cannot hold is refused with the row, as a bad score is.
        const bool codeFits = frame::ColumnLimit::of("ac_stud_score2", "exam_code").refusal({}, code).isEmpty();
        if (code.isEmpty() || score.isEmpty() || !codeFits)
            errors << code + "\t" + typed;
        else
            good.append({code, score});
    }
    frame::Transaction tx(db);
    exec(db, "DELETE FROM ac_stud_score2 WHERE " + target.condition(), target.binds());
    QList<QVariantList> stored;
    for (const auto &[code, score] : good)
        stored << (target.values() << code << score);
    frame::insertRows(db, "ac_stud_score2", kScoreColumns, stored);
    tx.commit();
    return errors;
}

int copyObjectiveSheets(const QSqlDatabase &db, const ReadingScope &source, const ReadingScope &target)
{
    // Read first: the source may be the target.
    QList<QVariantList> sheets, keys;
    QSqlQuery q = exec(db,
                       "SELECT num_code, term, exam_code, answer_result, card_type FROM ac_stud_answer1 WHERE "
                           + source.condition() + " ORDER BY id",
                       source.binds());
    while (q.next())
        sheets << (target.values() << q.value(0) << q.value(1) << q.value(2) << q.value(3) << q.value(4));
    QSqlQuery k = exec(db, "SELECT term, true_result, card_type FROM ac_answer_stand WHERE " + source.condition() + " ORDER BY id",
                       source.binds());
    while (k.next())
        keys << (target.values() << k.value(0) << k.value(1) << k.value(2));

    frame::Transaction tx(db);
    exec(db, "DELETE FROM ac_stud_answer1 WHERE " + target.condition(), target.binds());
    frame::insertRows(db, "ac_stud_answer1",
                      {"grade_code", "course_name", "group_name", "num_code", "term", "exam_code", "answer_result",
                       "card_type"},
                      sheets);
    exec(db, "DELETE FROM ac_answer_stand WHERE " + target.condition(), target.binds());
    frame::insertRows(db, "ac_answer_stand",
                      {"grade_code", "course_name", "group_name", "term", "true_result", "card_type"}, keys);
    tx.commit();
    return sheets.size();
}

int sumSubjectiveScores(const QSqlDatabase &db, const QString &sourceGrade, const QString &sourceGroup,
                        const QStringList &courses, const ReadingScope &target)
{
    QStringList distinct;
    for (const QString &c : courses)
        if (!distinct.contains(c.trimmed()))
            distinct << c.trimmed();
    if (distinct.isEmpty())
        return 0;
    QVariantList binds{sourceGrade.trimmed(), sourceGroup.trimmed()};
    QStringList marks;
    for (const QString &c : distinct) {
        marks << "?";
        binds << c;
    }
    // Summed here, per exam code only (the group may be NULL or '' for the same student).
    QList<QString> order;
    QHash<QString, Cents> sums;
    QSqlQuery q = exec(db,
                       "SELECT exam_code, score FROM ac_stud_score2 WHERE grade_code = ? AND COALESCE(group_name, '') = ? "
                       "AND course_name IN (" + marks.join(", ") + ") ORDER BY exam_code, id",
                       binds);
    while (q.next()) {
        const QString code = q.value(0).toString();
        if (!sums.contains(code))
            order << code;
        sums[code] += centsOf(q.value(1)).value_or(0);
    }
    frame::Transaction tx(db);
    exec(db, "DELETE FROM ac_stud_score2 WHERE " + target.condition(), target.binds());
    QList<QVariantList> rows;
    for (const QString &code : order)
        rows << (target.values() << code << centsText(sums.value(code)));
    frame::insertRows(db, "ac_stud_score2", kScoreColumns, rows);
    tx.commit();
    return order.size();
}

} // namespace reading
