/*
 * Reads one course's rows of an exam straight from ac_current_score into a StatTable, and lists an
 * exam's course names. Every column of the row is kept. Score columns are typed as numbers and all
 * others as text.
 */
#include "CourseScoreList.h"
#include "frame/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace scores {

StatTable courseScoreList(const QSqlDatabase &db, qint64 examId, const QStringList &classCodes, const QString &course,
                          bool byExamCode)
{
    QString sql = QStringLiteral("SELECT * FROM ac_current_score WHERE exam_id = ? AND course_name = ?");
    QVariantList binds{examId, course};
    // An empty class list adds no class filter, so the rows of every class are returned.
    if (!classCodes.isEmpty()) {
        QStringList marks;
        for (const QString &c : classCodes) {
            marks << QStringLiteral("?");
            binds << c;
        }
        sql += QStringLiteral(" AND class_code IN (") + marks.join(',') + ')';
    }
    // Student code breaks ties when the rows are sorted by exam code.
    sql += byExamCode ? QStringLiteral(" ORDER BY exam_code, stud_code") : QStringLiteral(" ORDER BY stud_code");
    QSqlQuery q = frame::exec(db, sql, binds);
    StatTable t;
    const QSqlRecord rec = q.record();
    const int scoreColumn = rec.indexOf("exam_score");
    for (int c = 0; c < rec.count(); ++c) {
        const QString name = rec.fieldName(c);
        // score1, score2, exam_score and temp_score become number columns, matched by name or by
        // exam_score's index.
        if (name == QLatin1String("score1") || name == QLatin1String("score2") || c == scoreColumn ||
            name == QLatin1String("temp_score"))
            t.addNum(name);
        else
            t.addText(name);
    }
    while (q.next()) {
        const int row = t.addRow();
        for (int c = 0; c < rec.count(); ++c)
            t.set(row, rec.fieldName(c), q.value(c).isNull() ? QVariant() : QVariant(q.value(c).toString()));
    }
    return t;
}

QStringList examCourses(const QSqlDatabase &db, qint64 examId)
{
    return frame::column(db,
                         "SELECT DISTINCT course_name FROM ac_current_score WHERE exam_id = ? "
                         "AND course_name IS NOT NULL AND course_name <> '' ORDER BY course_name",
                         {examId});
}

} // namespace scores
