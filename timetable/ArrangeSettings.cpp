/*
 * Reads and writes two single-row settings tables: pk_para, holding the arrangement options, and
 * pk_pub_para, holding the printed headings. Each save validates first and returns a SaveResult
 * naming the message and the field. It then updates every existing row in a transaction, or
 * inserts one when the table is empty. The wizard checks each run SELECT 1 queries, whose scalar
 * is invalid when there is no row.
 */
#include "ArrangeSettings.h"

#include "frame/Database.h"


namespace timetable {

using frame::exec;
using frame::scalar;

bool readArrangeOptions(const QSqlDatabase &db, ArrangeOptions *options)
{
    // Only the first row is read; the columns follow the order para1 to para10.
    QSqlQuery q = exec(db, "SELECT para1, para2, para3, para4, para5, para6, para7, para8, para9, para10 FROM pk_para");
    if (!q.next())
        return false;
    // para1 to para8 are true only for the exact text "1"; any other value, NULL included, reads
    // as false.
    for (int i = 0; i < 8; ++i)
        options->flags[i] = q.value(i).toString() == QLatin1String("1");
    // The two numbers stay text so a form can show them as typed; they are checked only when
    // saved.
    options->lessonNumber = q.value(8).toString();
    options->difficulty = q.value(9).toString();
    return true;
}

SaveResult saveArrangeOptions(const QSqlDatabase &db, const ArrangeOptions &options)
{
    bool lessonOk = false, difficultyOk = false;
    // The texts are trimmed before toInt, so " 12 " is accepted while "1.5" or an empty text
    // fails.
    const int lesson = options.lessonNumber.trimmed().toInt(&lessonOk);
    const int difficulty = options.difficulty.trimmed().toInt(&difficultyOk);
    // The lesson number is checked first, so only the first failure is reported; the second value
    // names the column at fault.
    if (!lessonOk)
        return {QStringLiteral("折算的节次必须是数字！"), "para9"};
    if (!difficultyOk)
        return {QStringLiteral("排课效果必须是数字！"), "para10"};
    QVariantList values;
    for (bool f : options.flags)
        values << QString(f ? "1" : "0");
    values << lesson << difficulty;
    frame::Transaction tx(db);
    // The presence of a row decides between update and insert. The UPDATE has no WHERE, so every
    // row takes the options.
    if (scalar(db, "SELECT 1 FROM pk_para").isValid())
        exec(db, "UPDATE pk_para SET para1 = ?, para2 = ?, para3 = ?, para4 = ?, para5 = ?, para6 = ?, para7 = ?, "
                 "para8 = ?, para9 = ?, para10 = ?",
             values);
    else
        exec(db, "INSERT INTO pk_para (para1, para2, para3, para4, para5, para6, para7, para8, para9, para10) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             values);
    tx.commit();
    return {};
}

ReportHeadings readReportHeadings(const QSqlDatabase &db)
{
    QSqlQuery q = exec(db, "SELECT school_name, course_table FROM pk_pub_para");
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString()};
}

SaveResult saveReportHeadings(const QSqlDatabase &db, const ReportHeadings &typed)
{
    // The texts are trimmed before the width check and before storing, so padding neither counts
    // against the width nor gets saved.
    const ReportHeadings h{typed.schoolName.trimmed(), typed.courseTable.trimmed()};
    // Both texts are checked against pk_pub_para's columns before anything is written; a failure
    // returns at once.
    const SaveResult r = checkWidths("pk_pub_para", {{"school_name", "学校名称", "edit_school", h.schoolName},
                                                     {"course_table", "课表名称", "edit_table", h.courseTable}});
    if (!r.ok())
        return r;
    frame::Transaction tx(db);
    if (scalar(db, "SELECT 1 FROM pk_pub_para").isValid())
        exec(db, "UPDATE pk_pub_para SET school_name = ?, course_table = ?", {h.schoolName, h.courseTable});
    else
        exec(db, "INSERT INTO pk_pub_para (school_name, course_table) VALUES (?, ?)", {h.schoolName, h.courseTable});
    tx.commit();
    return r;
}

QString missingBasicData(const QSqlDatabase &db)
{
    const struct {
        const char *query;
        const char *message;
    } checks[] = {
        {"SELECT 1 FROM pk_grade", "年级设置没有完成，不能继续！"},
        {"SELECT 1 FROM pk_class", "班级设置没有完成，不能继续！"},
        {"SELECT 1 FROM pk_course_time", "上课时间设置没有完成，不能继续！"},
        {"SELECT 1 FROM pk_course", "课程信息设置没有完成，不能继续！"},
        {"SELECT 1 FROM pk_grade_week_time WHERE course_hour > 0", "周课时量设置没有完成，不能继续！"},
        {"SELECT 1 FROM pk_teacher", "教师信息设置没有完成，不能继续！"},
    };
    // The checks run in order and the first missing kind wins: with rows in pk_grade but none in
    // pk_class, the class message is returned.
    for (const auto &c : checks)
        if (!scalar(db, c.query).isValid())
            return QString::fromUtf8(c.message);
    return {};
}

QString missingTeachingData(const QSqlDatabase &db)
{
    // One confirmed candidate in any grade is enough to pass.
    if (!scalar(db, "SELECT 1 FROM pk_appoint WHERE flag = ?", {QStringLiteral("是")}).isValid())
        return QStringLiteral("教师任课表设置没有完成，不能继续！");
    return {};
}

// Any row of pk_teach_course_result, in any grade, counts as a plan.
bool hasTeachingPlan(const QSqlDatabase &db) { return scalar(db, "SELECT 1 FROM pk_teach_course_result").isValid(); }

} // namespace timetable
