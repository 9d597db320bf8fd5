#include "ExamScores.h"
#include "frame/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace scores {

namespace {

bool isT(const QVariant &v) { return v.toString().trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0; }

QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(',');
}

} // namespace

double scoreOf(const QVariant &score) { return score.isNull() ? 0.0 : score.toString().toDouble(); }

ExamScores ExamScores::load(const QSqlDatabase &db, const StatScope &scope)
{
    ExamScores out;
    out.m_scope = scope;
    QString sql = QStringLiteral("SELECT class_code, stud_code, stud_name, stud_status, exam_code, course_name, "
                                 "exam_score, bool_absence FROM ac_current_score WHERE exam_id = ?");
    QVariantList binds{scope.examId};
    if (!scope.classCodes.isEmpty()) {
        sql += QStringLiteral(" AND class_code IN (") + placeholders(int(scope.classCodes.size())) + ')';
        for (const QString &c : scope.classCodes)
            binds << c;
    }
    QSqlQuery q = frame::exec(db, sql, binds);
    while (q.next()) {
        ScoreRow r;
        r.classCode = q.value(0).toString();
        r.studCode = q.value(1).toString();
        r.studName = q.value(2).toString();
        r.studStatus = q.value(3).toString();
        r.examCode = q.value(4).toString();
        r.course = q.value(5).toString().trimmed();
        r.examScore = q.value(6).isNull() ? QVariant() : QVariant(q.value(6).toString().toDouble());
        r.absent = isT(q.value(7));
        out.m_rows << r;
    }

    QSqlQuery s = frame::exec(db,
                              "SELECT stud_code, class_code, grade_code, if_stat FROM xj_student_info "
                              "WHERE grade_code = ? OR class_code IN "
                              "(SELECT DISTINCT class_code FROM ac_current_score WHERE exam_id = ?)",
                              {scope.gradeCode, scope.examId});
    while (s.next()) {
        const QString code = s.value(0).toString(), cls = s.value(1).toString();
        const bool marked = isT(s.value(3));
        out.m_archiveCount[cls] += 1;
        if (marked) {
            out.m_markedCount[cls] += 1;
            out.m_markedInClass.insert({code, cls});
            out.m_markedAnywhere.insert(code);
            if (s.value(2).toString() == scope.gradeCode)
                out.m_markedInGrade.insert(code);
        }
    }
    return out;
}

QSet<QString> ExamScores::absentStudents(const QString &course) const
{
    QSet<QString> out;
    for (const ScoreRow &r : m_rows)
        if (r.absent && (course.isEmpty() || r.course == course))
            out.insert(r.studCode);
    return out;
}

QSet<QString> ExamScores::leftOut(const QString &absentCourse) const
{
    QSet<QString> out = absentStudents(absentCourse);
    if (m_scope.markedOnly)
        for (const ScoreRow &r : m_rows)
            if (!m_markedInGrade.contains(r.studCode))
                out.insert(r.studCode);
    return out;
}

bool ExamScores::markedInClass(const QString &studCode, const QString &classCode) const
{
    return m_markedInClass.contains({studCode, classCode});
}

int ExamScores::shouldSit(const QStringList &classCodes) const
{
    int n = 0;
    for (const QString &c : classCodes)
        n += (m_scope.markedOnly ? m_markedCount : m_archiveCount).value(c);
    return n;
}

QStringList ExamScores::classesWithCourse(const QString &course) const
{
    QSet<QString> seen;
    for (const ScoreRow &r : m_rows)
        if (r.isCourseRow() && (course.isEmpty() || r.course == course))
            seen.insert(r.classCode);
    QStringList out(seen.begin(), seen.end());
    std::sort(out.begin(), out.end());
    return out;
}

QStringList ExamScores::courses() const
{
    QSet<QString> seen;
    for (const ScoreRow &r : m_rows)
        if (r.isCourseRow())
            seen.insert(r.course);
    QStringList out(seen.begin(), seen.end());
    std::sort(out.begin(), out.end());
    return out;
}

PassLines readPassLines(const QSqlDatabase &db)
{
    PassLines out;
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
    // The first row of a class or course teacher wins, as a lookup by code finds it.
    QSqlQuery c = frame::exec(db, "SELECT class_code, class_name, charge_teacher FROM ac_class ORDER BY id");
    while (c.next()) {
        const QString code = c.value(0).toString();
        if (!out.m_names.contains(code)) {
            out.m_names.insert(code, c.value(1).toString());
            out.m_charge.insert(code, c.value(2).toString());
        }
    }
    QSqlQuery t = frame::exec(db, "SELECT class_code, course_name, teacher FROM ac_course_teacher ORDER BY id");
    while (t.next()) {
        const QString key = t.value(0).toString() + QChar(0) + t.value(1).toString();
        if (!out.m_teachers.contains(key))
            out.m_teachers.insert(key, t.value(2).toString());
    }
    return out;
}

} // namespace scores
