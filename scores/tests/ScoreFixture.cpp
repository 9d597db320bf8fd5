/*
 * Seeds test databases with students, grade groups and course rows through frame's query helpers,
 * and reads back counts and class lists. Every other code of a student is derived from its student
 * code, so tests can predict them.
 */
#include "ScoreFixture.h"
#include "frame/Database.h"

namespace scorestest {

void addStudent(const QSqlDatabase &db, const QString &grade, const QString &classCode, const QString &studCode,
                const QString &name)
{
    // Status, archive and exam codes are the student code behind S, A and 9; tests check these
    // prefixes.
    frame::exec(db,
                "INSERT INTO xj_student_info (grade_code, class_code, stud_code, stud_name, stud_status, stud_archive, "
                "exam_code, stud_kind_1) VALUES (?, ?, ?, ?, ?, ?, ?, '1')",
                {grade, classCode, studCode, name, "S" + studCode, "A" + studCode, "9" + studCode});
}

void addGrade(const QSqlDatabase &db, const QString &grade, int classes, int perClass)
{
    // All inserts of a grade go into one transaction, which is committed only after the last
    // student.
    frame::Transaction tx(db);
    for (int c = 1; c <= classes; ++c) {
        // Class 1 of grade 2006 becomes 200601 and its third student 20060103; past 99 the number
        // simply grows wider.
        const QString classCode = grade + QString::number(c).rightJustified(2, '0');
        for (int s = 1; s <= perClass; ++s) {
            const QString code = classCode + QString::number(s).rightJustified(2, '0');
            addStudent(db, grade, classCode, code, "学生" + code);
        }
    }
    tx.commit();
}

void addGradeGroup(const QSqlDatabase &db, const QString &grade, const QString &group, const QString &classRun)
{
    frame::exec(db, "INSERT INTO ac_grade_group (group_name, grade_code, class_code) VALUES (?, ?, ?)",
                {group, grade, classRun});
}

void addCourseRows(const QSqlDatabase &db, qint64 examId, const QString &course, double score)
{
    // Every roster row of the exam, with course_name NULL or empty, is copied once with the course
    // and score set; a second call for the same course adds a second set of copies.
    frame::exec(
        db,
        "INSERT INTO ac_current_score (exam_id, grade_code, exam_type, stud_year, term, exam_time, group_name, "
        "class_code, stud_code, stud_name, stud_status, stud_archive, exam_code, bool_formal, course_name, "
        "exam_score) SELECT exam_id, grade_code, exam_type, stud_year, term, exam_time, group_name, class_code, "
        "stud_code, stud_name, stud_status, stud_archive, exam_code, bool_formal, ?, ? FROM ac_current_score "
        "WHERE exam_id = ? AND (course_name IS NULL OR course_name = '')",
        {course, score, examId});
}

int count(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    return frame::scalar(db, sql, binds).toInt();
}

QStringList distinctClasses(const QSqlDatabase &db, qint64 examId)
{
    return frame::column(db, "SELECT DISTINCT class_code FROM ac_current_score WHERE exam_id = ? ORDER BY class_code",
                         {examId});
}

} // namespace scorestest
