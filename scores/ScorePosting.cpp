/*
 * Keeps the course rows of an exam in ac_current_score, all made from the exam's roster rows, the
 * ones whose course_name is NULL or empty. post rebuilds a whole course: it copies the roster
 * under the course name and fills the scores read from ac_stud_allscore by exam code. saveScore
 * rebuilds the row of one exam code with a typed score. The count queries let a caller check a
 * code before it writes, and nextExamCode steps to the next code of digits.
 */
#include "ScorePosting.h"
#include "frame/Database.h"

namespace scores {

using frame::exec;

namespace {

// The roster rows of an exam copied as course rows of one course (the exam code condition appended by the caller).
const QString kCopyRoster = QStringLiteral(
    "INSERT INTO ac_current_score (exam_id, grade_code, group_name, course_name, exam_type, exam_time, stud_year, term, "
    "class_code, stud_code, stud_name, stud_status, stud_archive, exam_code, bool_formal, bool_absence%1) "
    "SELECT exam_id, grade_code, group_name, ?, exam_type, exam_time, stud_year, term, class_code, stud_code, stud_name, "
    "stud_status, stud_archive, exam_code, bool_formal, bool_absence%2 FROM ac_current_score "
    "WHERE exam_id = ? AND (course_name IS NULL OR course_name = '')");

} // namespace

QStringList ScorePosting::postedCourses(const QSqlDatabase &db, qint64 examId)
{
    return frame::column(db,
                         "SELECT DISTINCT course_name FROM ac_current_score WHERE exam_id = ? AND course_name <> '' "
                         "ORDER BY course_name",
                         {examId});
}

QStringList ScorePosting::examCourses(const QSqlDatabase &db, const ExamInfo &exam)
{
    // The group is trimmed here and NULL groups are read as '', so an exam with a blank group
    // finds courses stored with a NULL group or an '' group.
    return frame::column(db,
                         "SELECT DISTINCT course_name FROM ac_course_list WHERE grade_code = ? AND term = ? "
                         "AND COALESCE(group_name, '') = ? ORDER BY course_name",
                         {exam.gradeCode, exam.term, exam.groupName.trimmed()});
}

std::optional<bool> ScorePosting::absenceRule(const QSqlDatabase &db)
{
    const QVariant v = frame::scalar(db, "SELECT para_absence FROM ac_para ORDER BY id LIMIT 1");
    if (!v.isValid())
        return std::nullopt;
    // Only "1" after trimming means absent; any other stored text gives false.
    return v.toString().trimmed() == QLatin1String("1");
}

int ScorePosting::post(const QSqlDatabase &db, qint64 examId, const QString &course, const QString &readingGrade,
                       const QString &readingGroup, bool zeroIsAbsent)
{
    // One look-up per row for the three scores of the code's first stored result.
    const QString match = QStringLiteral(
        "(SELECT b.score1, b.score2, b.all_score FROM ac_stud_allscore b WHERE b.exam_code = ac_current_score.exam_code "
        "AND b.course_name = ? AND b.grade_code = ? AND COALESCE(b.group_name, '') = ? ORDER BY b.id LIMIT 1)");
    // Bound to the three placeholders of match, which stands in the SET part before the WHERE, so
    // these values come first in the update's parameters.
    const QVariantList reading{course, readingGrade.trimmed(), readingGroup.trimmed()};

    frame::Transaction tx(db);
    // Clearing the course first makes a repeated post replace its rows instead of doubling them.
    exec(db, "DELETE FROM ac_current_score WHERE exam_id = ? AND course_name = ?", {examId, course});
    // Both placeholders are emptied, so the copy carries no score; course binds the placeholder in
    // the SELECT list and examId the one in WHERE.
    exec(db, kCopyRoster.arg(QString(), QString()), {course, examId});
    exec(db,
         "UPDATE ac_current_score SET (score1, score2, exam_score) = " + match
             + " WHERE exam_id = ? AND course_name = ? AND COALESCE(exam_code, '') <> ''",
         QVariantList() << reading << examId << course);
    // Catches the rows still holding a NULL exam_score after the fill, such as students without an
    // exam code or without a found result.
    exec(db, "UPDATE ac_current_score SET exam_score = 0 WHERE exam_id = ? AND course_name = ? AND exam_score IS NULL",
         {examId, course});
    // Every 0 is then marked, the defaulted ones and any real score of 0 alike.
    if (zeroIsAbsent)
        exec(db, "UPDATE ac_current_score SET bool_absence = 'T' WHERE exam_id = ? AND course_name = ? AND exam_score = 0",
             {examId, course});
    // Counted before commit, so the number covers the rows this post has just written.
    const int rows = frame::scalar(db, "SELECT count(*) FROM ac_current_score WHERE exam_id = ? AND course_name = ?",
                                   {examId, course})
                         .toInt();
    tx.commit();
    return rows;
}

bool ScorePosting::hasRosterRow(const QSqlDatabase &db, qint64 examId, const QString &examCode)
{
    return frame::scalar(db,
                         "SELECT count(*) FROM ac_current_score WHERE exam_id = ? AND (course_name IS NULL OR "
                         "course_name = '') AND exam_code = ?",
                         {examId, examCode})
               .toInt()
        > 0;
}

bool ScorePosting::rosterHasExamCodes(const QSqlDatabase &db, qint64 examId)
{
    return frame::scalar(db,
                         "SELECT count(*) FROM ac_current_score WHERE exam_id = ? AND (course_name IS NULL OR "
                         "course_name = '') AND COALESCE(exam_code, '') <> ''",
                         {examId})
               .toInt()
        > 0;
}

bool ScorePosting::hasCourseRow(const QSqlDatabase &db, qint64 examId, const QString &course, const QString &examCode)
{
    return frame::scalar(db, "SELECT count(*) FROM ac_current_score WHERE exam_id = ? AND course_name = ? AND exam_code = ?",
                         {examId, course, examCode})
               .toInt()
        > 0;
}

void ScorePosting::saveScore(const QSqlDatabase &db, qint64 examId, const QString &course, const QString &examCode,
                             double score)
{
    frame::Transaction tx(db);
    exec(db, "DELETE FROM ac_current_score WHERE exam_id = ? AND course_name = ? AND exam_code = ?",
         {examId, course, examCode});
    // Adds exam_score to the copied columns and a bound score to the selected values. Parameters
    // follow the placeholders' order: course, score, examId, then the appended exam code. Only the
    // roster row of that code is copied, so a code missing from the roster writes nothing.
    exec(db, kCopyRoster.arg(", exam_score", ", ?") + " AND exam_code = ?", {course, score, examId, examCode});
    tx.commit();
}

QString nextExamCode(const QString &digits)
{
    // Adds one from the last digit, turning each 9 into 0 and carrying left: "0199" gives "0200".
    QString out = digits;
    int i = out.size() - 1;
    for (; i >= 0; --i) {
        if (out.at(i) != u'9') {
            out[i] = QChar(out.at(i).unicode() + 1);
            return out;
        }
        out[i] = u'0';
    }
    // Reached only when every digit was 9 or the text is empty: "99" has become "00" and gets a
    // leading 1, giving "100"; empty text gives "1".
    return "1" + out;
}

} // namespace scores
