/*
 * Builds the archive search over xj_student_info as SQL text with positional binds, and lists the
 * grid's columns that the search selects. Each filled criterion appends one AND condition and,
 * where it has a value, its bind, so binds stay in placeholder order. The optional order clause
 * comes last. The grade-group query is a fixed text that takes a grade code.
 */
#include "ArchiveQuery.h"

namespace students {

const QList<ArchiveColumn> &archiveColumns()
{
    // This order is both the grid's column order and the SELECT order after id, so inserting a
    // column shifts the result index of every later field.
    static const QList<ArchiveColumn> columns{
        {"stud_archive", "档案号"},       {"stud_status", "学籍号"},
        {"stud_code", "学号"},            {"grade_code", "年级编号"},
        {"class_code", "班级编号"},       {"class_name", "班级名称 "},
        {"stud_name", "姓名"},            {"stud_sex", "性别"},
        {"stud_birth", "出生日期"},       {"stud_polvis", "政治面貌"},
        {"all_score", "入学分数"},        {"stud_enter_time", "入学时间"},
        {"stud_incorp_time", "入团队时间"}, {"stud_nation", "民族"},
        {"stud_origin", "入学来源"},      {"stud_native", "籍贯"},
        {"stud_register", "户口类型"},    {"stud_reg_adress", "户口所在地"},
        {"stud_home_address", "家庭住址"}, {"stud_tel", "家庭电话"},
        {"stud_father", "父亲"},          {"stud_father_unit", "父亲单位"},
        {"stud_father_duty", "父亲职务"}, {"stud_father_unittel", "单位电话"},
        {"stud_monther", "母亲"},         {"stud_monther_unit", "母亲单位"},
        {"stud_monther_duty", "母亲职务"}, {"stud_monther_unittel", "母亲单位电话"},
        {"stud_kind_1", "正式"},          {"stud_kind_2", "自费"},
        {"stud_kind_3", "借读"},          {"flag_switchin", "转入标志"},
        {"exam_code", "考号"},            {"exam_placecode", "考场号"},
        {"exam_place", "考试教室"},       {"group_name", "年级组"},
        {"if_stat", "成绩统计标志"},
    };
    return columns;
}

namespace {

// One column of an order: ascending puts NULL first, descending last, as the
// program always showed them.
QString ordered(const QString &column, bool ascending)
{
    return column + (ascending ? " ASC NULLS FIRST" : " DESC NULLS LAST");
}

QString orderClause(const QString &orderBy, const QString &direction)
{
    // A direction other than these two texts drops the whole order clause, whatever orderBy holds.
    bool up;
    if (direction == QStringLiteral("升序"))
        up = true;
    else if (direction == QStringLiteral("降序"))
        up = false;
    else
        return {};
    QStringList parts;
    // For "性别+分数" the sex column runs against the chosen direction while the score follows it: 升序
    // gives "stud_sex DESC NULLS LAST, all_score ASC NULLS FIRST". An unknown orderBy leaves parts
    // empty, so no clause is added.
    if (orderBy == QStringLiteral("学号"))
        parts << ordered("stud_code", up);
    else if (orderBy == QStringLiteral("学籍号"))
        parts << ordered("stud_status", up);
    else if (orderBy == QStringLiteral("性别+分数"))
        parts << ordered("stud_sex", !up) << ordered("all_score", up);
    else if (orderBy == QStringLiteral("分数+性别"))
        parts << ordered("all_score", up) << ordered("stud_sex", up);
    else if (orderBy == QStringLiteral("性别+学号"))
        parts << ordered("stud_sex", up) << ordered("stud_code", up);
    if (parts.isEmpty())
        return {};
    return " ORDER BY " + parts.join(", ");
}

} // namespace

BoundQuery archiveQuery(const ArchiveCriteria &c, const QString &title)
{
    QStringList fields{"id"};
    for (const ArchiveColumn &col : archiveColumns())
        fields << col.field;
    BoundQuery q;
    // The title's placeholder is the statement's first ?, so its bind goes in before any
    // condition's; WHERE 1=1 lets every condition start with AND.
    q.sql = "SELECT " + fields.join(", ") + ", CAST(? AS varchar(50)) AS title FROM xj_student_info WHERE 1=1";
    q.binds << title;
    const auto add = [&q](const QString &condition, const QVariant &value) {
        q.sql += " AND " + condition;
        q.binds << value;
    };
    // Blank typed text adds nothing; otherwise the trimmed text with "%" appended matches any
    // value starting with it, e.g. "张" becomes LIKE '张%'.
    const auto prefix = [&add](const QString &column, const QString &typed) {
        const QString t = typed.trimmed();
        if (!t.isEmpty())
            add(column + " LIKE ?", t + "%");
    };
    const QString s1 = c.status1.trimmed(), s2 = c.status2.trimmed();
    if (!s1.isEmpty() && !s2.isEmpty()) {
        q.sql += " AND stud_status BETWEEN ? AND ?";
        q.binds << s1 << s2;
    }
    prefix("stud_code", c.code);
    // The kind flags are compared with a literal '1' and take no bind, so they sit between bound
    // conditions without shifting the bind order.
    if (c.formal)
        q.sql += " AND stud_kind_1 = '1'";
    if (c.selfPaying)
        q.sql += " AND stud_kind_2 = '1'";
    if (c.guest)
        q.sql += " AND stud_kind_3 = '1'";
    prefix("stud_sex", c.sex);
    prefix("stud_nation", c.nation);
    prefix("stud_name", c.name);
    prefix("stud_father_unit", c.fatherUnit);
    prefix("stud_monther_unit", c.motherUnit);
    prefix("stud_origin", c.origin);
    // Grade and group must match exactly after trimming, unlike the prefix fields.
    if (!c.grade.trimmed().isEmpty())
        add("grade_code = ?", c.grade.trimmed());
    if (!c.group.trimmed().isEmpty())
        add("group_name = ?", c.group.trimmed());
    if (!c.orderBy.isEmpty())
        q.sql += orderClause(c.orderBy, c.direction);
    return q;
}

QString gradeGroupsSql()
{
    // Takes one bind, the grade code.
    return QStringLiteral("SELECT group_name FROM ac_grade_group WHERE grade_code = ? ORDER BY id");
}

} // namespace students
