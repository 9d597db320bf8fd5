// The teacher archive (also read by RollBook) and the records, papers and
// articles that StaffDesk keeps. Records name their teacher by code and keep a
// copy of the name; nothing ties them to the archive row.
#include "frame/SchemaRegistry.h"

namespace {

using frame::TableDef;

// Each chain calls id() before its typed columns, because TeacherArchive and the grids address
// rows by an id column.
QList<TableDef> staffTables()
{
    QList<TableDef> out;
    // The varchar widths here are the ones TeacherArchive::textColumns checks before saving, so a
    // change to one belongs in the other. Birth and photo lie outside that list, and the
    // teacher_code index serves the lookups by code.
    out << TableDef("xj_teacher_info")
               .id()
               .col("teacher_code", "varchar(10)")
               .col("name", "varchar(20)")
               .col("sex", "varchar(2)")
               .col("birth", "datetime")
               .col("course_group", "varchar(20)")
               .col("duty", "varchar(20)")
               .col("tech", "varchar(20)")
               .col("address", "varchar(50)")
               .col("post", "varchar(10)")
               .col("link", "varchar(50)")
               .col("native", "varchar(50)")
               .col("register", "varchar(10)")
               .col("reg_address", "varchar(50)")
               .col("edu_level", "varchar(50)")
               .col("work_year", "varchar(50)")
               .col("photo", "blob")
               .index({"teacher_code"});

    // Award rows carry teacher_code and a copy of the name in teacher. The test for deleting a
    // teacher shows these copies survive when the archive row goes.
    out << TableDef("xx_tea_gain")
               .id()
               .col("gain_year", "varchar(20)")
               .col("teacher_code", "varchar(10)")
               .col("teacher", "varchar(20)")
               .col("course_group", "varchar(20)")
               .col("item_name", "varchar(100)")
               .col("gain_level", "varchar(20)")
               .col("gain_note", "varchar(100)")
               .col("unit", "varchar(100)")
               .index({"teacher_code"});

    // nonNegative covers the single int column, the attendance count. The entry checks also refuse
    // a typed count with a sign, such as "-3".
    out << TableDef("xx_tea_gkk")
               .id()
               .col("gkk_year", "varchar(20)")
               .col("teacher_code", "varchar(10)")
               .col("teacher", "varchar(20)")
               .col("tea_subject", "varchar(100)")
               .col("tea_place", "varchar(100)")
               .col("gkk_date", "date")
               .col("attend_people", "varchar(200)")
               .col("attend_peoplecount", "int")
               .col("gain_level", "varchar(20)")
               .col("gain_note", "varchar(100)")
               .col("unit", "varchar(100)")
               .nonNegative({"attend_peoplecount"})
               .index({"teacher_code"});

    // Papers follow the lesson layout: lw_wordcount is the non-negative int and lwlz_date is the
    // date that record queries range over.
    out << TableDef("xx_tea_lwlz")
               .id()
               .col("lwlz_year", "varchar(20)")
               .col("teacher_code", "varchar(10)")
               .col("teacher", "varchar(20)")
               .col("tea_subject", "varchar(200)")
               .col("cbz", "varchar(100)")
               .col("lwlz_date", "date")
               .col("lw_wordcount", "int")
               .col("worktogether", "varchar(100)")
               .col("gain_note", "varchar(100)")
               .col("memo", "varchar(200)")
               .nonNegative({"lw_wordcount"})
               .index({"teacher_code"});

    // Articles have no teacher_code column. The index is on rq, the table's only date column, and
    // the full article text is held in nr as text.
    out << TableDef("xx_fbk")
               .id()
               .col("rq", "datetime")
               .col("ztm", "varchar(200)")
               .col("wzdj", "varchar(20)")
               .col("zrz", "varchar(50)")
               .col("zc", "varchar(20)")
               .col("zrz02", "varchar(100)")
               .col("zrz03", "varchar(50)")
               .col("cbz", "varchar(100)")
               .col("zt", "varchar(100)")
               .col("flh", "varchar(50)")
               .col("ly", "varchar(100)")
               .col("issn", "varchar(20)")
               .col("cn", "varchar(20)")
               .col("nr", "text")
               .col("wxbsdm", "varchar(10)")
               .index({"rq"});
    return out;
}

// Initialising this namespace-scope constant calls SchemaRegistry::add during static
// initialisation, so the five definitions reach the registry before main runs.
const bool registered = frame::SchemaRegistry::add(staffTables());

} // namespace
