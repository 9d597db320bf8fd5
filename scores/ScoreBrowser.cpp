/*
 * Builds SQL filters over one exam's rows of ac_current_score and changes those rows: exam_score
 * scaling and bool_absence marks set to "T", empty text or NULL. rows is the base filter; scale
 * reuses it without a class, reads the matching scores, computes every new value in C++ and only
 * then updates them by id inside one transaction, so a value out of range stops the scaling before
 * any row is written.
 */
#include "ScoreBrowser.h"
#include "Exams.h"
#include "Score.h"
#include "frame/Database.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace scores {

using frame::boundText;
using frame::exec;

namespace {

// The largest value of numeric(6,2).
constexpr double kMaxScore = 9999.99;

// Empty text or kAllCourses, after trimming, means no course condition.
bool allCourses(const QString &course)
{
    const QString c = course.trimmed();
    return c.isEmpty() || c == Exams::kAllCourses;
}

} // namespace

frame::SqlFilter ScoreBrowser::rows(qint64 examId, const QString &course, const QString &gradeCode,
                                    const std::optional<QString> &classNumber)
{
    frame::SqlFilter f("exam_id = ?", {examId});
    if (!allCourses(course))
        f.addValue("course_name", course.trimmed());
    // The class code is the grade code with the class number appended, both trimmed: "G1" and "03"
    // give "G103".
    if (classNumber)
        f.addValue("class_code", gradeCode.trimmed() + classNumber->trimmed());
    return f;
}

frame::SqlFilter ScoreBrowser::absentStudents(qint64 examId)
{
    // The inner query picks students with any row marked T in either case; the outer one then
    // takes all their rows in the exam, so examId is bound once per placeholder.
    return frame::SqlFilter("exam_id = ? AND stud_code IN (SELECT stud_code FROM ac_current_score "
                            "WHERE exam_id = ? AND upper(bool_absence) = 'T')",
                            {examId, examId});
}

std::optional<double> ScoreBrowser::totalOf(const QString &score1, const QString &score2)
{
    bool ok1 = false, ok2 = false;
    const std::optional<double> a = parseScore(score1, &ok1), b = parseScore(score2, &ok2);
    // Both parts must parse, and empty counts as 0: "45.5" and "" give 45.5, "0" and "" give
    // nothing, "4a" and "3" give nothing, while "-5" and "5" give 0 since not both are zero.
    if (!ok1 || !ok2)
        return std::nullopt;
    const double sum = a.value_or(0) + b.value_or(0);
    if (a.value_or(0) == 0 && b.value_or(0) == 0)
        return std::nullopt;
    return roundScore(sum);
}

std::optional<double> ScoreBrowser::parsePercent(const QString &typed)
{
    // Up to six digits, an optional point with one to six decimals, and no sign: "85.5" passes,
    // while "-5", "85." and ".5" give nothing.
    static const QRegularExpression number(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,6}(\\.[0-9]{1,6})?")));
    const QString text = typed.trimmed();
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return text.toDouble();
}

ScalingOutcome ScoreBrowser::scale(const QSqlDatabase &db, qint64 examId, const QString &course, const QString &percent)
{
    ScalingOutcome out;
    const std::optional<double> factor = parsePercent(percent);
    if (!factor) {
        out.refusal = QStringLiteral("折算比例“%1”不是有效的数字，请输入如 80 或 85.5 的百分数！").arg(percent.trimmed());
        return out;
    }
    // Computed here in decimals: SQLite would divide whole numbers as whole numbers.
    frame::SqlFilter f = rows(examId, course);
    f.add("exam_score IS NOT NULL");
    frame::Transaction tx(db);
    QList<QPair<qint64, double>> scaled;
    QSqlQuery q = exec(db, "SELECT id, exam_score FROM ac_current_score WHERE " + f.where(), f.binds());
    while (q.next()) {
        // Each value is rounded on its own: 77 at 85.5 percent gives 65.835 and is stored as
        // 65.84.
        const double value = roundScore(q.value(1).toDouble() * *factor / 100.0);
        // Returning here means no UPDATE has run yet and tx is never committed.
        if (std::abs(value) > kMaxScore) {
            out.refusal = QStringLiteral("折算后的成绩 %1 超出成绩的范围（最大 %2），没有折算！")
                              .arg(QString::number(value, 'f', 2), QString::number(kMaxScore, 'f', 2));
            return out;
        }
        scaled.append({q.value(0).toLongLong(), value});
    }
    // The SELECT's results are released before the updates run on the same connection.
    q.finish();
    QSqlQuery update(db);
    const QString sql = QStringLiteral("UPDATE ac_current_score SET exam_score = ? WHERE id = ?");
    // One prepared statement serves every row, with new values bound per id.
    update.prepare(sql);
    for (const auto &[id, value] : scaled) {
        update.bindValue(0, value);
        update.bindValue(1, id);
        if (!update.exec())
            throw frame::DbError(update.lastError().text(), sql);
    }
    tx.commit();
    out.rows = int(scaled.size());
    return out;
}

void ScoreBrowser::setRowAbsence(const QSqlDatabase &db, qint64 rowId, bool absent)
{
    // Unmarking writes empty text while clearAbsence writes NULL; neither matches the upper(...) =
    // 'T' test in absentStudents.
    exec(db, "UPDATE ac_current_score SET bool_absence = ? WHERE id = ?",
         {absent ? QStringLiteral("T") : QStringLiteral(""), rowId});
}

void ScoreBrowser::setStudentAbsence(const QSqlDatabase &db, qint64 examId, const QString &studCode, bool absent)
{
    exec(db, "UPDATE ac_current_score SET bool_absence = ? WHERE exam_id = ? AND stud_code = ?",
         {absent ? QStringLiteral("T") : QStringLiteral(""), examId, boundText(studCode)});
}

void ScoreBrowser::clearAbsence(const QSqlDatabase &db, qint64 examId)
{
    exec(db, "UPDATE ac_current_score SET bool_absence = NULL WHERE exam_id = ?", {examId});
}

} // namespace scores
