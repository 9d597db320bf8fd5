/*
 * Builds one student's three-year score sheet from ac_current_score. A single grouped query
 * returns a count and a sum of exam scores for each year, term and course. A first pass folds
 * these into per-term totals and remembers the order in which each term's courses arrive. A second
 * pass walks the six term columns from terms() and emits one line per course, with a rounded mean
 * in each column.
 */
#include "ThreeYearSheet.h"
#include "Score.h"
#include "frame/Database.h"

#include <QHash>
#include <QSqlQuery>

namespace scores {

QList<QPair<QString, QString>> ThreeYearSheet::terms()
{
    return {{"第一学年", "上半学期"}, {"第一学年", "下半学期"}, {"第二学年", "上半学期"},
            {"第二学年", "下半学期"}, {"第三学年", "上半学期"}, {"第三学年", "下半学期"}};
}

QString ThreeYearSheet::title(const QString &statusNumber)
{
    return QStringLiteral("学籍号为%1的同学三年成绩清单表").arg(statusNumber);
}

QList<ThreeYearLine> ThreeYearSheet::lines(const QSqlDatabase &db, const QString &statusNumber, Basis basis)
{
    // One grouped query for all six terms; each total read as text keeps the
    // stored decimals on both engines.
    QString sql = QStringLiteral(
        "SELECT stud_year, term, course_name, count(exam_score), sum(exam_score) FROM ac_current_score "
        "WHERE stud_status = ? AND course_name <> ''");
    // Only the final-exam basis adds a second bound value; AllExams keeps rows of every exam type.
    QVariantList binds{frame::boundText(statusNumber)};
    if (basis == Basis::FinalExam) {
        sql += QStringLiteral(" AND exam_type = ?");
        binds << QStringLiteral("期末考试");
    }
    sql += QStringLiteral(" GROUP BY stud_year, term, course_name ORDER BY course_name");

    struct Cell {
        qint64 count;
        double sum;
    };
    QHash<QString, QHash<QString, Cell>> byTerm; // "year\nterm" → course → totals
    QSqlQuery q = frame::exec(db, sql, binds);
    QHash<QString, QStringList> coursesOfTerm;
    while (q.next()) {
        // Year and term are trimmed before keying, so groups the database kept apart over stray
        // blanks merge here; that is why counts and sums are added rather than assigned.
        const QString term = q.value(0).toString().trimmed() + u'\n' + q.value(1).toString().trimmed();
        const QString course = q.value(2).toString().trimmed();
        Cell &cell = byTerm[term][course];
        if (!coursesOfTerm[term].contains(course))
            coursesOfTerm[term] << course;
        cell.count += q.value(3).toLongLong();
        cell.sum += q.value(4).toDouble();
    }

    QList<ThreeYearLine> out;
    QHash<QString, qsizetype> lineOf;
    const auto columns = terms();
    // Terms outside the six fixed pairs are never visited, so their rows reach no line; a course
    // first seen in a later term is appended after the earlier ones.
    for (int t = 0; t < columns.size(); ++t) {
        const QString term = columns[t].first + u'\n' + columns[t].second;
        for (const QString &course : coursesOfTerm.value(term)) {
            if (!lineOf.contains(course)) {
                lineOf.insert(course, out.size());
                out.append({course, {}});
            }
            const Cell cell = byTerm[term][course];
            // Rows of 80 and 91 give 171 / 2 = 85.5; a group whose scores are all NULL has count 0
            // and shows 0.0, while a term with no row leaves its column empty.
            out[lineOf.value(course)].terms[t] = cell.count ? roundScore(cell.sum / double(cell.count)) : 0.0;
        }
    }
    return out;
}

} // namespace scores
