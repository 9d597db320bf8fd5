// The score program's own tables: exams, rosters and scores, exam rooms, and
// its settings (classes, class groups, courses, course teachers, exam types,
// teachers' web accounts and class rights).
#include "frame/SchemaRegistry.h"

namespace {

using frame::TableDef;

// The exam's attributes, repeated on every roster and course row.
TableDef &examColumns(TableDef &t)
{
    return t.col("grade_code", "varchar(10)")
        .col("exam_type", "varchar(20)")
        .col("stud_year", "varchar(10)")
        .col("term", "varchar(10)")
        .col("exam_time", "varchar(10)") // yyyy-MM-dd, so text order is time order
        .col("group_name", "varchar(20)");
}

QList<TableDef> scoreTables()
{
    QList<TableDef> out;

    TableDef examList("ac_exam_list");
    examList.id("exam_id");
    examColumns(examList).col("temp_table1", "varchar(60)").index({"grade_code"});
    out << examList;

    // Roster rows (course_name NULL or '') and course rows of every exam.
    TableDef current("ac_current_score");
    current.id().col("exam_id", "int", true);
    examColumns(current)
        .col("class_code", "varchar(20)")
        .col("stud_code", "varchar(20)")
        .col("stud_name", "varchar(20)")
        .col("stud_status", "varchar(20)")
        .col("stud_archive", "varchar(20)")
        .col("exam_code", "varchar(20)")
        .col("bool_formal", "varchar(1)")
        .col("course_name", "varchar(30)")
        .col("score1", "numeric(6,2)")
        .col("score2", "numeric(6,2)")
        .col("exam_score", "numeric(6,2)")
        .col("bool_absence", "varchar(1)")
        .col("temp_score", "numeric(10,2)")
        .nonNegative({"score1", "score2", "exam_score"})
        .index({"exam_id", "class_code", "course_name"})
        .index({"exam_id", "course_name", "exam_code"})
        .index({"exam_id", "stud_code"});
    out << current;

    // id is the room number, which may repeat: rows are addressed by place_key.
    out << TableDef("ac_exam_place")
               .id("place_key")
               .col("id", "int")
               .col("grade_code", "varchar(10)")
               .col("group_name", "varchar(20)")
               .col("start_code", "varchar(10)")
               .col("prsnum", "int")
               .col("end_code", "varchar(10)")
               .col("place", "varchar(30)")
               .col("class_restrict", "varchar(40)")
               .nonNegative({"id", "prsnum"})
               .index({"grade_code", "group_name", "id"});

    out << TableDef("ac_class")
               .id()
               .col("grade_code", "varchar(10)")
               .col("class_code", "varchar(20)")
               .col("class_name", "varchar(50)")
               .col("prsnum", "int")
               .col("charge_teacher", "varchar(20)")
               .nonNegative({"prsnum"})
               .index({"class_code"})
               .index({"grade_code"});

    out << TableDef("ac_class_group")
               .id()
               .col("grade_code", "varchar(10)")
               .col("group_name", "varchar(20)")
               .col("class_code", "varchar(100)")
               .index({"grade_code"});

    out << TableDef("ac_course_list")
               .id()
               .col("course_name", "varchar(30)")
               .col("grade_code", "varchar(10)")
               .col("term", "varchar(10)")
               .col("group_name", "varchar(20)")
               .index({"grade_code", "term"});

    out << TableDef("ac_course_teacher")
               .id()
               .col("teacher", "varchar(20)")
               .col("grade_code", "varchar(10)")
               .col("class_code", "varchar(20)")
               .col("course_name", "varchar(30)")
               .index({"grade_code", "class_code"});

    out << TableDef("ac_exam_type").id().col("exam_type", "varchar(20)");

    // Logins of a web score query outside the suite; pass holds an Argon2id
    // hash string or NULL (no password). "right" is a reserved word.
    out << TableDef("xj_teacher")
               .id("teacher_id")
               .col("teacher_code", "varchar(30)")
               .col("teacher_name", "varchar(30)")
               .col("pass", "varchar(255)")
               .col("\"right\"", "varchar(10)")
               .index({"teacher_code"});

    out << TableDef("xj_teacher_class")
               .id("teacher_id")
               .col("teacher_code", "varchar(30)")
               .col("grade_code", "varchar(10)")
               .col("class_code", "varchar(30)")
               .col("course_name", "varchar(30)")
               .index({"teacher_code"});
    return out;
}

const bool registered = frame::SchemaRegistry::add(scoreTables());

} // namespace
