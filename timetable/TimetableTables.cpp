// The timetabling tables. The two timetable grids carry a day/teacher (class
// grid) or class/day (teacher grid) column pair for every lesson slot of the
// largest week a lesson-time row admits, 9 lessons on 7 days.
#include "SlotKey.h"
#include "frame/SchemaRegistry.h"

namespace {

using frame::TableDef;

// One row per class, with a course column (dayColumn) and a teacher column for every slot that
// allSlots yields; the fixture reads and writes cells by class_code.
TableDef classGrid()
{
    TableDef t("pk_class_course");
    t.col("grade_name", "varchar(20)").col("class_code", "varchar(30)").col("charge_teacher", "varchar(20)");
    for (const timetable::Slot &s : timetable::allSlots())
        t.col(timetable::dayColumn(s), "varchar(20)").col(timetable::teacherColumn(s), "varchar(20)");
    return t.index({"class_code"}).index({"grade_name"});
}

// One row per teacher per grade, so a teacher working in two grades has two rows; the lookups use
// grade_name and teacher together.
TableDef teacherGrid()
{
    TableDef t("pk_teacher_course_t");
    t.col("grade_name", "varchar(20)").col("teacher", "varchar(20)");
    // A class cell may hold a class key followed by further class numbers (combined PE lessons).
    for (const timetable::Slot &s : timetable::allSlots())
        t.col(timetable::classColumn(s), "varchar(200)").col(timetable::dayColumn(s), "varchar(20)");
    return t.index({"grade_name", "teacher"}).index({"teacher"});
}

// The plan rows: course_hour is the count still to place and course_hour_first the starting count,
// both declared non-negative.
TableDef teachingPlan()
{
    return TableDef("pk_teach_course_result")
        .id()
        .col("grade_name", "varchar(20)")
        .col("class_code", "varchar(10)")
        .col("course", "varchar(20)")
        .col("sort", "varchar(20)")
        .col("type", "varchar(10)")
        .col("pri", "int")
        .col("course_hour", "int")
        .col("course_hour_first", "int")
        .col("teacher", "varchar(20)")
        .nonNegative({"course_hour", "course_hour_first"})
        .index({"grade_name", "class_code", "course"})
        .index({"grade_name", "teacher"});
}

// pk_appoint and pk_appoint_temp share this definition, so write_teach_data's INSERT ... SELECT
// copies them column for column.
TableDef appointTable(const QString &name)
{
    return TableDef(name)
        .id()
        .col("grade_name", "varchar(20)")
        .col("class_code", "varchar(10)")
        .col("course", "varchar(20)")
        .col("course_hour", "int")
        .col("teacher", "varchar(20)")
        .col("flag", "varchar(4)")
        .nonNegative({"course_hour"})
        .index({"grade_name", "class_code", "course"});
}

QList<TableDef> timetableTables()
{
    QList<TableDef> out;
    out << TableDef("pk_grade").id().col("grade_name", "varchar(20)");
    out << TableDef("pk_class")
               .id()
               .col("grade_name", "varchar(20)")
               .col("class_code", "varchar(10)")
               .col("teacher", "varchar(20)")
               .col("memo", "varchar(200)")
               .index({"grade_name", "class_code"});
    // Indexed on course alone, since copy_course_attributes looks courses up by name, with and
    // without the grade.
    out << TableDef("pk_course")
               .id()
               .col("grade_name", "varchar(20)")
               .col("course", "varchar(20)")
               .col("type", "varchar(10)")
               .col("pri", "int")
               .col("sort", "varchar(20)")
               .col("memo", "varchar(200)")
               .index({"course"});
    out << TableDef("pk_teacher")
               .id()
               .col("grade_name", "varchar(20)")
               .col("teacher", "varchar(20)")
               .col("course", "varchar(20)")
               .col("cando", "varchar(100)")
               .col("memo", "varchar(200)");
    // Filled without a column list by its window: the column order is part of the table.
    out << TableDef("pk_course_time")
               .col("grade_name", "varchar(20)")
               .col("week_day", "int")
               .col("day_hour", "int")
               .col("am_hour", "int")
               .col("pm_hour", "int")
               .col("night_hour", "int")
               .nonNegative({"week_day", "day_hour", "am_hour", "pm_hour", "night_hour"})
               .index({"grade_name"});
    // Its id lets the weekly-hours grid write an edited count back to its row.
    out << TableDef("pk_grade_week_time")
               .id()
               .col("grade_name", "varchar(20)")
               .col("sort", "varchar(20)")
               .col("type", "varchar(10)")
               .col("course", "varchar(20)")
               .col("course_hour", "int")
               .col("memo", "varchar(200)")
               .nonNegative({"course_hour"})
               .index({"grade_name"});
    // Both built from one definition, so the two tables always have the same columns.
    out << appointTable("pk_appoint") << appointTable("pk_appoint_temp");
    out << TableDef("pk_teach_course")
               .id()
               .col("grade_name", "varchar(20)")
               .col("course", "varchar(20)")
               .col("class_code", "varchar(10)")
               .col("teacher", "varchar(20)");
    out << TableDef("pk_prep_course")
               .id()
               .col("grade_name", "varchar(20)")
               .col("course", "varchar(20)")
               .col("week", "varchar(10)")
               .col("am_pm", "varchar(10)")
               .col("the_hour", "int")
               .col("memo", "varchar(200)")
               .nonNegative({"the_hour"});

    const TableDef plan = teachingPlan();
    // renamed keeps the columns, including the id column.
    TableDef planBackup = plan.renamed("pk_teach_course_result_bak");
    // The backup keeps the plan's ids as they were: a plain integer, not generated.
    planBackup.columns[0].type = "int";
    planBackup.columns[0].notNull = false;
    out << plan << planBackup;

    const TableDef classes = classGrid();
    const TableDef teachers = teacherGrid();
    // The grid backups have exactly the columns of their grids.
    out << classes << classes.renamed("pk_class_course_bak");
    out << teachers << teachers.renamed("pk_teacher_course_t_bak");

    out << TableDef("pk_limit_course")
               .id()
               .col("grade_name", "varchar(20)")
               .col("course", "varchar(20)")
               .col("operator", "varchar(10)")
               .col("week", "varchar(4)")
               .col("am_pm", "varchar(10)");
    out << TableDef("pk_limit_teacher")
               .id()
               .col("teacher", "varchar(20)")
               .col("week", "varchar(4)")
               .col("course_hour", "int")
               .nonNegative({"course_hour"});
    // Three limit tables with the same two columns; the fixture's addLimit accepts exactly these
    // names.
    for (const char *name : {"pk_limit_field", "pk_limit_link", "pk_limit_across"})
        out << TableDef(name).id().col("grade_name", "varchar(20)").col("course", "varchar(20)");
    out << TableDef("pk_limit_addclass")
               .id()
               .col("grade_name", "varchar(20)")
               .col("class_code", "varchar(10)")
               .col("course", "varchar(20)")
               .col("teacher", "varchar(20)");
    // Its id is the id of the pk_limit_addclass row it belongs to.
    out << TableDef("pk_limit_addclass2")
               .col("id", "int")
               .col("grade_name", "varchar(20)")
               .col("class_code", "varchar(10)")
               .col("course", "varchar(20)")
               .col("teacher", "varchar(20)")
               .index({"id"});
    // Columns para1 to para8 are single-character text and para9 and para10 integers.
    TableDef para("pk_para");
    for (int n = 1; n <= 8; ++n)
        para.col(QString("para%1").arg(n), "varchar(1)");
    para.col("para9", "int").col("para10", "int");
    out << para;
    out << TableDef("pk_pub_para").col("school_name", "varchar(100)").col("course_table", "varchar(100)");
    return out;
}

// A namespace-scope initialiser, so the tables are registered during static initialisation, before
// main runs; the bool itself is not read.
const bool registered = frame::SchemaRegistry::add(timetableTables());

} // namespace
