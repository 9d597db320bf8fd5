/*
 * Fills frame::Report objects for the timetable and list templates. The two public timetable
 * functions pick a form and its per-slot cell columns from static tables by the clamped report
 * number, then hand them to timetableReport. timetableReport builds a SELECT over one grid table,
 * filtered by a key prefix, and passes the result to putRows, which turns it into named fields and
 * rows. School-wide forms also get title, selection and course-table values from
 * readReportHeadings. List reports run one fixed query each.
 */
#include "TimetableReports.h"
#include "ArrangeSettings.h"
#include "SlotKey.h"

#include "frame/Database.h"

#include <QSqlRecord>

namespace timetable {

using frame::exec;

namespace {

// name is the report template; title is appended to the school name and stays empty for single
// timetables.
struct Form {
    const char *name;
    const char *title; // school-wide ones only
};

// Rows of the query as fields and values; single timetables get a page break before every row but the first.
void putRows(frame::Report &report, QSqlQuery &q, bool pagePerRow)
{
    // Field names come from the query record, so a template addresses values by column name;
    // single timetables get one extra page_break field.
    QStringList fields;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    if (pagePerRow)
        fields << "page_break";
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i).toString();
        if (pagePerRow)
            row << QString(rows.isEmpty() ? "" : "page-break-before: always");
        rows << row;
    }
    report.setRows("rows", fields, rows);
}

frame::Report timetableReport(const QSqlDatabase &db, const Form &form, bool pagePerRow, const QString &table,
                              const QString &keyColumn, const QString &prefix, const QString &selection,
                              const QStringList &slotColumns)
{
    frame::Report report(form.name);
    QStringList columns{keyColumn};
    // Only the class grid has charge_teacher; the teacher grid has no such column.
    if (table == QLatin1String("pk_class_course"))
        columns << "charge_teacher";
    // Only slots with hour at most 7 and day at most 6 are selected. For each slot every cell
    // prefix is added, e.g. day and teacher give two columns per slot.
    for (const Slot &s : allSlots())
        if (s.hour <= 7 && s.day <= 6)
            for (const QString &prefixOfColumn : slotColumns)
                columns << prefixOfColumn + slot_key(s);
    // The prefix goes through frame::likePrefix with a backslash ESCAPE before "%" is appended; an
    // empty prefix becomes "%" and matches every row with a non-null key.
    QSqlQuery q = exec(db,
                       QString("SELECT %1 FROM %2 WHERE %3 LIKE ? ESCAPE '\\' ORDER BY %3")
                           .arg(columns.join(", "), table, keyColumn),
                       {frame::likePrefix(prefix) + "%"});
    putRows(report, q, pagePerRow);
    // Headings are set only on school-wide forms; single timetables carry just the rows.
    if (!pagePerRow) {
        const ReportHeadings h = readReportHeadings(db);
        report.setValue("title", h.schoolName + QString::fromUtf8(form.title));
        report.setValue("selection", selection);
        report.setValue("course_table", h.courseTable);
    }
    return report;
}

} // namespace

frame::Report classTimetableReport(const QSqlDatabase &db, int number, const QString &grade, const QString &classCode)
{
    static const Form forms[] = {{"Tfrm_Report_allcourse", "全校班级课程表"},
                                 {"Tfrm_Report_allteacher", "全校教师课程表"},
                                 {"Tfrm_Report_allteacher_course", "全校班级教师课程表"},
                                 {"Tfrm_Report_class", ""},
                                 {"Tfrm_Report_class_teacher", ""}};
    static const QStringList cells[] = {{"day"}, {"teacher"}, {"day", "teacher"}, {"day"}, {"day", "teacher"}};
    // Out-of-range numbers are clamped: 0 gives form 1 and 9 gives form 5.
    const int i = qBound(1, number, 5) - 1;
    const QString g = grade.trimmed();
    // The class key is matched as the grade followed by the class code, so a grade alone selects
    // all its classes; an empty grade ignores classCode and selects every class.
    const QString prefix = g.isEmpty() ? QString() : g + classCode.trimmed();
    // Forms 4 and 5 (i of 3 and up) are single timetables, one class per page.
    return timetableReport(db, forms[i], i >= 3, "pk_class_course", "class_code", prefix,
                           (g + " " + classCode.trimmed()).trimmed(), cells[i]);
}

frame::Report teacherTimetableReport(const QSqlDatabase &db, int number, const QString &teacher)
{
    static const Form forms[] = {{"Tfrm_Report_teacher", ""},
                                 {"Tfrm_Report_allcourse_t", "全校班级课程表"},
                                 {"Tfrm_Report_allteacher_t", "全校教师课程表"},
                                 {"Tfrm_Report_allteacher_course_t", "全校班级教师课程表"}};
    static const QStringList cells[] = {{"day", "class"}, {"day"}, {"class"}, {"class", "day"}};
    // Clamped to 1..4; only form 1 is a single timetable with a page per teacher.
    const int i = qBound(1, number, 4) - 1;
    return timetableReport(db, forms[i], i == 0, "pk_teacher_course_t", "teacher", teacher.trimmed(),
                           teacher.trimmed(), cells[i]);
}

frame::Report listReport(const QSqlDatabase &db, ListReport which)
{
    static const struct {
        const char *name, *sql;
    } lists[] = {
        {"Tfrm_Report_teacher_teach", "SELECT teacher, course, cando, memo FROM pk_teacher ORDER BY teacher"},
        {"Tfrm_Report_teacher_skb", "SELECT grade_name, class_code, course, teacher, course_hour_first "
                                    "FROM pk_teach_course_result ORDER BY grade_name, class_code"},
        {"Tfrm_Report_grade_week_time", "SELECT grade_name, course, sort, type, course_hour, memo "
                                        "FROM pk_grade_week_time ORDER BY grade_name, course"},
        {"Tfrm_Report_prep_course", "SELECT grade_name, course, week, am_pm, the_hour, memo "
                                    "FROM pk_prep_course ORDER BY grade_name, course"},
    };
    // Indexed by the enum value, so the order of lists must match the order of ListReport.
    const auto &l = lists[int(which)];
    frame::Report report(l.name);
    QSqlQuery q = exec(db, l.sql);
    // Lists never break pages per row.
    putRows(report, q, false);
    return report;
}

} // namespace timetable
