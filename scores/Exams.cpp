/*
 * Creates and removes exams and lists values the exam screens offer. create refuses when the grade
 * has duplicate student codes; otherwise, in one transaction, it inserts the exam into
 * ac_exam_list and copies the grade's archive students into ac_current_score as roster rows,
 * limited to the group's classes when the group names any. remove deletes the exam's score rows
 * and list row together. removeCourseScores deletes one course's rows, or every row that has a
 * course name.
 */
#include "Exams.h"
#include "frame/ClassRun.h"
#include "frame/Database.h"

namespace scores {

using frame::exec;

QStringList Exams::groupClassCodes(const QSqlDatabase &db, const QString &gradeCode, const QString &groupName,
                                   int classLen)
{
    // A blank group gives an empty list, which create reads as the whole grade.
    if (groupName.trimmed().isEmpty())
        return {};
    // Only the first ac_grade_group row by id is used; its class_code text goes to classCodesOfRun
    // with the grade and classLen.
    const QVariant run = frame::scalar(
        db, "SELECT class_code FROM ac_grade_group WHERE grade_code = ? AND COALESCE(group_name, '') = ? ORDER BY id",
        {frame::boundText(gradeCode), frame::boundText(groupName)});
    return frame::classCodesOfRun(gradeCode, run.toString(), classLen);
}

QStringList Exams::duplicateStudentCodes(const QSqlDatabase &db, const QString &gradeCode)
{
    // count(stud_code) skips NULLs, so students without a code are never reported as duplicates.
    return frame::column(db,
                         "SELECT stud_code FROM xj_student_info WHERE grade_code = ? GROUP BY stud_code "
                         "HAVING count(stud_code) > 1 ORDER BY stud_code",
                         {frame::boundText(gradeCode)});
}

QString Exams::duplicateMessage(const QStringList &codes)
{
    QString text = QStringLiteral("本年级有重复的学号，请修改后，再添加考试记录！！！\r\n重复学号列表：");
    // Each code is followed by "/", including the last.
    for (const QString &c : codes)
        text += c + "/";
    return text;
}

ExamCreation Exams::create(const QSqlDatabase &db, const ExamSpec &spec, int classLen)
{
    ExamCreation out;
    const QString grade = frame::boundText(spec.gradeCode);
    const QString group = frame::boundText(spec.groupName);
    const QString date = spec.examTime.toString(Qt::ISODate);
    frame::Transaction tx(db);
    // On duplicates the caller gets them in duplicateCodes with examId left at its default;
    // nothing has been inserted yet.
    out.duplicateCodes = duplicateStudentCodes(db, grade);
    if (!out.duplicateCodes.isEmpty())
        return out;
    const QStringList classes = groupClassCodes(db, grade, group, classLen);

    QSqlQuery ins =
        exec(db,
             "INSERT INTO ac_exam_list (grade_code, exam_type, stud_year, term, exam_time, group_name) "
             "VALUES (?, ?, ?, ?, ?, ?) RETURNING exam_id",
             {grade, frame::boundText(spec.examType), frame::boundText(spec.studYear), frame::boundText(spec.term), date, group});
    // RETURNING yields the new exam_id; without it the method throws before commit, so no roster
    // rows are written.
    if (!ins.next())
        throw frame::DbError(QStringLiteral("新考试的编号没有返回"), ins.lastQuery());
    const qint64 examId = ins.value(0).toLongLong();
    ins.finish(); // SQLite commits only when no statement is still reading

    // course_name is not set, so roster rows keep it NULL; removeCourseScores and courseNames rely
    // on that to leave them out.
    QString sql =
        "INSERT INTO ac_current_score (exam_id, grade_code, exam_type, stud_year, term, exam_time, group_name, "
        "class_code, stud_code, stud_name, stud_status, stud_archive, exam_code, bool_formal) "
        "SELECT CAST(? AS INTEGER), ?, ?, ?, ?, ?, ?, class_code, stud_code, stud_name, stud_status, "
        "stud_archive, exam_code, stud_kind_1 FROM xj_student_info WHERE grade_code = ?";
    QVariantList binds{examId, grade, frame::boundText(spec.examType), frame::boundText(spec.studYear), frame::boundText(spec.term), date,
                       group,  grade};
    // The class placeholders come after the grade's, matching the order of binds to the order of
    // "?" in the statement.
    if (!classes.isEmpty()) {
        QStringList marks;
        for (const QString &c : classes) {
            marks << "?";
            binds << c;
        }
        sql += " AND class_code IN (" + marks.join(", ") + ")";
    }
    out.rosterRows = exec(db, sql, binds).numRowsAffected();
    tx.commit();
    out.examId = examId;
    return out;
}

void Exams::remove(const QSqlDatabase &db, qint64 examId)
{
    frame::Transaction tx(db);
    // Score rows and the list row go in one transaction, so an exam is never left without its list
    // row while score rows remain.
    exec(db, "DELETE FROM ac_current_score WHERE exam_id = ?", {examId});
    exec(db, "DELETE FROM ac_exam_list WHERE exam_id = ?", {examId});
    tx.commit();
}

int Exams::removeCourseScores(const QSqlDatabase &db, qint64 examId, const QString &course)
{
    const QString c = course.trimmed();
    // Roster rows, whose course_name is NULL or '', survive this delete.
    if (c == kAllCourses)
        return exec(db,
                    "DELETE FROM ac_current_score WHERE exam_id = ? AND course_name IS NOT NULL AND course_name <> ''",
                    {examId})
            .numRowsAffected();
    return exec(db, "DELETE FROM ac_current_score WHERE exam_id = ? AND course_name = ?", {examId, c})
        .numRowsAffected();
}

QStringList Exams::courseNames(const QSqlDatabase &db, qint64 examId)
{
    // "<> ''" also drops NULL course names, since comparing NULL gives unknown.
    return frame::column(db,
                         "SELECT DISTINCT course_name FROM ac_current_score WHERE exam_id = ? AND course_name <> '' "
                         "ORDER BY course_name",
                         {examId});
}

QStringList Exams::groupsOfGrade(const QSqlDatabase &db, const QString &gradeCode)
{
    return frame::column(db, "SELECT DISTINCT group_name FROM ac_grade_group WHERE grade_code = ? ORDER BY group_name",
                         {frame::boundText(gradeCode)});
}

QStringList Exams::examTypes(const QSqlDatabase &db)
{
    return frame::column(db, "SELECT DISTINCT exam_type FROM ac_exam_type ORDER BY exam_type");
}

} // namespace scores
