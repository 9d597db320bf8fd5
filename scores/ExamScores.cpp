/*
 * Builds SQL conditions that statistics splice into their own queries over ac_current_score, plus
 * helpers for scores, pass lines and class names. ExamScores::load only keeps the connection and
 * scope. Each condition method then turns the scope's exam id, grade code and class list into
 * bound values inside a BoundSql fragment. Only inScope takes an alias: counted, unmarked and
 * markedAnywhere name "a.stud_code" directly, so the caller must alias the score table "a".
 * shouldSit alone runs a query of its own; readPassLines and ClassDirectory::load each read their
 * table once.
 */
#include "ExamScores.h"
#include "frame/Database.h"

#include <QSqlQuery>
#include <cmath>

namespace scores {

QString isMarkedT(const QString &column) { return "upper(trim(" + column + ")) = 'T'"; }

double scoreOf(const QVariant &score)
{
    if (score.isNull())
        return 0.0;
    // A finite binary number (or a whole one) reads back as itself through its shortest text,
    // so only text needs the parse.
    switch (score.typeId()) {
    case QMetaType::Double:
        if (const double d = score.toDouble(); std::isfinite(d))
            return d;
        // A NaN or infinite double breaks out here and goes through its text like any other type.
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        return score.toDouble();
    default: break;
    }
    return score.toString().toDouble();
}

ExamScores ExamScores::load(const QSqlDatabase &db, const StatScope &scope)
{
    ExamScores out;
    out.m_db = db;
    out.m_scope = scope;
    return out;
}

BoundSql ExamScores::inScope(const QString &alias) const
{
    // With an empty class list this is the whole exam; otherwise only rows whose class_code is in
    // the list match.
    BoundSql sql = alias + ".exam_id = " + BoundSql::value(m_scope.examId);
    if (!m_scope.classCodes.isEmpty())
        sql += " AND " + alias + ".class_code IN (" + BoundSql::list(m_scope.classCodes) + ")";
    return sql;
}

BoundSql ExamScores::counted() const
{
    // A condition that always holds, so callers can AND it in unconditionally.
    if (!m_scope.markedOnly)
        return "1 = 1";
    // The archive row must match both the student code and the row's own class, so a student
    // marked in another class does not count here.
    return "EXISTS (SELECT 1 FROM xj_student_info m WHERE m.stud_code = a.stud_code AND m.class_code = a.class_code "
           "AND " + isMarkedT("m.if_stat") + ")";
}

BoundSql ExamScores::unmarked() const
{
    // Never true, so callers can OR it in harmlessly.
    if (!m_scope.markedOnly)
        return "1 = 0";
    // Unlike counted, this matches by grade rather than class: a student marked in any class of
    // the exam's grade is not unmarked.
    return "NOT EXISTS (SELECT 1 FROM xj_student_info m WHERE m.stud_code = a.stud_code AND m.grade_code = "
           + BoundSql::value(m_scope.gradeCode) + " AND " + isMarkedT("m.if_stat") + ")";
}

BoundSql ExamScores::markedAnywhere() const
{
    // The archive row qualifies if it is of the exam's grade or of a class that has rows in this
    // exam, the same view shouldSitOf and shouldSit count.
    return "EXISTS (SELECT 1 FROM xj_student_info m WHERE m.stud_code = a.stud_code AND " + isMarkedT("m.if_stat")
           + " AND (m.grade_code = " + BoundSql::value(m_scope.gradeCode)
           + " OR EXISTS (SELECT 1 FROM ac_current_score e WHERE e.exam_id = " + BoundSql::value(m_scope.examId)
           + " AND e.class_code = m.class_code)))";
}

BoundSql ExamScores::absentAnywhere() const
{
    // COALESCE keeps NULL codes out of the select, since a NULL in it would make any NOT IN test
    // against it unknown.
    return "SELECT COALESCE(b.stud_code, '') FROM ac_current_score b WHERE " + inScope("b") + " AND "
           + isMarkedT("b.bool_absence");
}

BoundSql ExamScores::shouldSitOf(const QString &classColumn) const
{
    // A class code of '' stands for the students without one, as it does for the scope's rows.
    return "(SELECT count(*) FROM xj_student_info m WHERE (m.class_code = " + classColumn + " OR (" + classColumn
           + " = '' AND m.class_code IS NULL)) AND (m.grade_code = "
           + BoundSql::value(m_scope.gradeCode) + " OR EXISTS (SELECT 1 FROM ac_current_score e WHERE e.exam_id = "
           + BoundSql::value(m_scope.examId) + " AND e.class_code = m.class_code))"
           + (m_scope.markedOnly ? " AND " + isMarkedT("m.if_stat") : QString()) + ")";
}

QHash<QString, int> ExamScores::shouldSit(const QStringList &classCodes) const
{
    QHash<QString, int> out;
    // Returns without a query, since "IN ()" would not be valid SQL.
    if (classCodes.isEmpty())
        return out;
    // A class code of '' stands for the students without one, as it does for the scope's rows.
    const QString withoutClass = classCodes.contains(QString()) ? " OR m.class_code IS NULL" : "";
    // Grouping by the COALESCE puts students without a class under '', the key the caller asked
    // with; classes with no students give no row, so value() on the hash gives 0 for them.
    const BoundSql sql = "SELECT COALESCE(m.class_code, ''), count(*) FROM xj_student_info m WHERE (m.class_code IN ("
                         + BoundSql::list(classCodes) + ")" + withoutClass + ") AND (m.grade_code = "
                         + BoundSql::value(m_scope.gradeCode)
                         + " OR EXISTS (SELECT 1 FROM ac_current_score e WHERE e.exam_id = "
                         + BoundSql::value(m_scope.examId) + " AND e.class_code = m.class_code))"
                         + (m_scope.markedOnly ? " AND " + isMarkedT("m.if_stat") : QString())
                         + " GROUP BY COALESCE(m.class_code, '')";
    QSqlQuery q = sql.exec(m_db);
    while (q.next())
        out.insert(q.value(0).toString(), q.value(1).toInt());
    return out;
}

PassLines readPassLines(const QSqlDatabase &db)
{
    PassLines out;
    // Only the first row is read; with no row the defaults stay, and text that is not a number
    // reads as 0.
    QSqlQuery q = frame::exec(db, "SELECT para1, para2 FROM ac_para");
    if (q.next()) {
        out.pass = q.value(0).toString().toDouble();
        out.excellent = q.value(1).toString().toDouble();
    }
    return out;
}

ClassDirectory ClassDirectory::load(const QSqlDatabase &db)
{
    ClassDirectory out;
    // Both tables in one statement (one round trip to a server). The first row
    // of a class or course teacher wins, as a lookup by code finds it.
    QSqlQuery q = frame::exec(db, "SELECT 0 AS t, id, class_code, class_name, charge_teacher FROM ac_class UNION ALL "
                                  "SELECT 1, id, class_code, course_name, teacher FROM ac_course_teacher ORDER BY 1, 2");
    // Column t is 0 for ac_class rows and 1 for ac_course_teacher rows; ORDER BY 1, 2 sorts by
    // table then id, so the lowest id of a code is met first.
    while (q.next()) {
        const QString code = q.value(2).toString();
        if (q.value(0).toInt() == 0) {
            if (!out.m_names.contains(code)) {
                out.m_names.insert(code, q.value(3).toString());
                out.m_charge.insert(code, q.value(4).toString());
            }
            continue;
        }
        // The NUL character joins code and course so that, for example, "12" + "3A" and "123" +
        // "A" give different keys.
        const QString key = code + QChar(0) + q.value(3).toString();
        if (!out.m_teachers.contains(key))
            out.m_teachers.insert(key, q.value(4).toString());
    }
    return out;
}

} // namespace scores
