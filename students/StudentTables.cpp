// Tables of the student register. The score program reads grades, classes,
// students and grade groups from here, so their names and columns are shared.
//
// Grade, class and student codes are declared 8 wide in every table: the
// student-code layout lets a site lengthen any part as long as the whole code
// stays within 8 characters, and a narrower column would refuse such codes.
#include "frame/SchemaRegistry.h"

namespace {

using frame::TableDef;

// The columns a student keeps when he leaves the archive (status change).
void addLeavingColumns(TableDef &t)
{
    // Both the archive table and the status-change table call this, so a column added here appears
    // in both. all_score is numeric(4,1), at most 999.9 with one decimal, and is declared
    // nonNegative.
    t.col("stud_archive", "varchar(14)")
        .col("stud_name", "varchar(10)")
        .col("grade_code", "varchar(8)")
        .col("class_code", "varchar(8)")
        .col("stud_code", "varchar(8)")
        .col("stud_status", "varchar(14)")
        .col("stud_nation", "varchar(6)")
        .col("stud_polvis", "varchar(8)")
        .col("stud_sex", "varchar(2)")
        .col("stud_incorp_time", "datetime")
        .col("stud_birth", "datetime")
        .col("all_score", "numeric(4,1)")
        .col("stud_origin", "varchar(50)")
        .col("stud_enter_time", "datetime")
        .col("stud_home_address", "varchar(100)")
        .col("stud_tel", "varchar(11)")
        .col("stud_native", "varchar(50)")
        .col("stud_register", "varchar(10)")
        .col("stud_reg_adress", "varchar(50)")
        .col("stud_kind_1", "varchar(1)")
        .col("stud_kind_2", "varchar(1)")
        .col("stud_kind_3", "varchar(1)")
        .col("flag_switchin", "varchar(1)")
        .col("stud_father", "varchar(10)")
        .col("stud_father_unit", "varchar(50)")
        .col("stud_father_duty", "varchar(20)")
        .col("stud_father_unittel", "varchar(11)")
        .col("stud_monther", "varchar(10)")
        .col("stud_monther_unit", "varchar(50)")
        .col("stud_monther_duty", "varchar(20)")
        .col("stud_monther_unittel", "varchar(11)")
        .nonNegative({"all_score"});
}

// Builds every table of the register in append order; the list goes to frame::SchemaRegistry::add
// below.
QList<TableDef> studentTables()
{
    QList<TableDef> out;

    // grade_code is unique across the table.
    out << TableDef("xj_grade_info")
               .id()
               .col("grade_code", "varchar(8)", true)
               .col("grade_name", "varchar(50)", true)
               .unique({"grade_code"});

    // class_code is unique on its own, not per grade, so no two grades can share a class code. The
    // grade_code index serves lookups of a grade's classes.
    out << TableDef("xj_class_info")
               .id()
               .col("grade_code", "varchar(8)", true)
               .col("class_code", "varchar(8)", true)
               .col("class_name", "varchar(50)")
               .col("class_prsnum", "int")
               .col("charge_teacher", "varchar(10)")
               .nonNegative({"class_prsnum"})
               .unique({"class_code"})
               .index({"grade_code"});

    // class_name is as wide as the class's own name, since renaming a class
    // copies the name onto its students.
    TableDef student("xj_student_info");
    // The archive takes an id, then the leaving columns, then its own columns. It therefore
    // carries every staging column except score1..score7 and flag_group.
    student.id();
    addLeavingColumns(student);
    // The indexes cover lookups by grade and code together, by class, by code alone and by status.
    student.col("class_name", "varchar(50)")
        .col("exam_code", "varchar(10)")
        // Any room number the exam-room list holds (a whole number of up to 10 digits).
        .col("exam_placecode", "varchar(10)")
        .col("exam_place", "varchar(40)")
        .col("pass", "varchar(50)")
        .col("group_name", "varchar(20)")
        .col("if_stat", "varchar(1)")
        .col("photo", "blob")
        .index({"grade_code", "stud_code"})
        .index({"class_code"})
        .index({"stud_code"})
        .index({"stud_status"});
    out << student;

    // StagedStudent.cpp reads and writes this staging table; its text, score and date columns must
    // match the lists there. stagedWidth compares the text widths here with the archive's.
    TableDef fresh("xj_new_student_info");
    fresh.id()
        .col("stud_archive", "varchar(14)")
        .col("stud_status", "varchar(14)")
        .col("stud_code", "varchar(8)")
        .col("class_code", "varchar(8)")
        .col("class_name", "varchar(50)")
        .col("grade_code", "varchar(8)")
        .col("stud_name", "varchar(10)")
        .col("stud_sex", "varchar(2)")
        .col("stud_nation", "varchar(6)")
        .col("stud_birth", "datetime")
        .col("stud_polvis", "varchar(8)")
        .col("all_score", "numeric(4,1)");
    // score1 through score7 share all_score's numeric(4,1) type, so sumOfScores adds them in
    // tenths to match the single decimal place.
    for (int n = 1; n <= 7; ++n)
        fresh.col(QString("score%1").arg(n), "numeric(4,1)");
    fresh.col("stud_native", "varchar(50)")
        .col("stud_register", "varchar(10)")
        .col("stud_reg_adress", "varchar(50)")
        .col("stud_incorp_time", "datetime")
        .col("stud_home_address", "varchar(100)")
        .col("stud_tel", "varchar(11)")
        .col("stud_enter_time", "datetime")
        .col("stud_origin", "varchar(50)")
        .col("stud_father", "varchar(10)")
        .col("stud_father_unit", "varchar(50)")
        .col("stud_father_duty", "varchar(20)")
        .col("stud_father_unittel", "varchar(11)")
        .col("stud_monther", "varchar(10)")
        .col("stud_monther_unit", "varchar(50)")
        .col("stud_monther_duty", "varchar(20)")
        .col("stud_monther_unittel", "varchar(11)")
        .col("stud_kind_1", "varchar(1)")
        .col("stud_kind_2", "varchar(1)")
        .col("stud_kind_3", "varchar(1)")
        .col("flag_switchin", "varchar(1)")
        .col("flag_group", "varchar(1)")
        .nonNegative({"all_score", "score1", "score2", "score3", "score4", "score5", "score6", "score7"})
        .index({"grade_code", "class_code"})
        .index({"class_code"}) // the division numbers each class by its code alone
        .index({"stud_status"});
    out << fresh;

    out << TableDef("xj_group_kind").id().col("kindcode", "varchar(1)").col("kindname", "varchar(10)");

    // Status-change records reuse the leaving columns and add the date, reason, description and
    // teacher of the change; the index pairs status with code.
    TableDef change("xj_change_stud_info");
    change.id();
    addLeavingColumns(change);
    change.col("class_name", "varchar(50)")
        .col("change_date", "date")
        .col("change_reson", "varchar(10)")
        .col("change_descript", "text")
        .col("charge_teacher", "varchar(10)")
        .index({"stud_status", "stud_code"});
    out << change;

    // Graduates use their own column list rather than addLeavingColumns and add grad_go and an
    // indexed graduation date. Unlike the archive, this table has no exam or photo columns.
    out << TableDef("xj_grad_stud_info")
               .id()
               .col("stud_status", "varchar(14)")
               .col("stud_code", "varchar(8)")
               .col("stud_name", "varchar(10)")
               .col("stud_sex", "varchar(2)")
               .col("stud_birth", "datetime")
               .col("stud_native", "varchar(50)")
               .col("stud_polvis", "varchar(8)")
               .col("grade_code", "varchar(8)")
               .col("class_code", "varchar(8)")
               .col("class_name", "varchar(50)")
               .col("charge_teacher", "varchar(10)")
               .col("grad_go", "varchar(50)")
               .col("stud_origin", "varchar(50)")
               .col("stud_nation", "varchar(6)")
               .col("stud_register", "varchar(10)")
               .col("stud_reg_adress", "varchar(50)")
               .col("stud_home_address", "varchar(100)")
               .col("stud_tel", "varchar(11)")
               .col("stud_enter_time", "datetime")
               .col("stud_father", "varchar(10)")
               .col("stud_father_duty", "varchar(20)")
               .col("stud_father_unit", "varchar(50)")
               .col("stud_father_unittel", "varchar(11)")
               .col("stud_monther", "varchar(10)")
               .col("stud_monther_duty", "varchar(20)")
               .col("stud_monther_unit", "varchar(50)")
               .col("stud_monther_unittel", "varchar(11)")
               .col("stud_kind_1", "varchar(1)")
               .col("stud_kind_2", "varchar(1)")
               .col("stud_kind_3", "varchar(1)")
               .col("flag_switchin", "varchar(1)")
               .col("stud_archive", "varchar(14)")
               .col("all_score", "numeric(4,1)")
               .col("stud_incorp_time", "datetime")
               .col("stud_grad_date", "date")
               .nonNegative({"all_score"})
               .index({"stud_status"})
               .index({"stud_code"})
               .index({"stud_grad_date"});

    // Resume entries are tied to a student by stud_status, which is indexed.
    out << TableDef("xj_resume")
               .id()
               .col("stud_name", "varchar(10)")
               .col("stud_status", "varchar(14)")
               .col("start_time", "datetime")
               .col("end_time", "datetime")
               .col("memo", "varchar(100)")
               .col("charge_teacher", "varchar(10)")
               .index({"stud_status"});

    // Award records are also keyed on stud_status and keep the coach's teacher code beside the
    // name.
    out << TableDef("xj_stud_gain")
               .id()
               .col("gain_year", "varchar(100)")
               .col("stud_status", "varchar(14)")
               .col("stud_name", "varchar(10)")
               .col("class_code", "varchar(50)")
               .col("duty", "varchar(100)")
               .col("pub_date", "varchar(100)")
               .col("award", "varchar(100)")
               .col("item_name", "varchar(100)")
               .col("gain_level", "varchar(100)")
               .col("gain_note", "varchar(100)")
               .col("unit", "varchar(100)")
               .col("teacher_code", "varchar(10)")
               // The coach's name as the teacher archive holds it.
               .col("teacher", "varchar(20)")
               .index({"stud_status"});

    // class_code is 100 wide here, not 8, because it holds a grade group's class numbers rather
    // than a single code.
    out << TableDef("ac_grade_group")
               .id()
               .col("group_name", "varchar(20)", true)
               .col("grade_code", "varchar(8)")
               .col("class_code", "varchar(100)", true)
               .index({"grade_code"});
    return out;
}

// The call runs once during this file's static initialization; nothing reads the bool.
const bool registered = frame::SchemaRegistry::add(studentTables());

} // namespace
