// Tables the frame owns (operators) and the teacher-evaluation base tables that
// the schema update adds columns to, so that every database can be updated.
#include "SchemaRegistry.h"

namespace {

using frame::TableDef;

// x1a, x1b, ... x20d: four answer counters per evaluation item.
void addAnswerCounters(TableDef &t)
{
    // Gives 20 × 4 = 80 int columns, item by item and then letter, so x1d comes just before x2a.
    for (int n = 1; n <= 20; ++n)
        for (const char letter : {'a', 'b', 'c', 'd'})
            t.col(QString("x%1%2").arg(n).arg(QChar(letter)), "int");
}

// Gives one numeric(7,3) score per evaluation item, a1 to a20, matching the twenty items counted
// by addAnswerCounters.
void addItemScores(TableDef &t)
{
    for (int n = 1; n <= 20; ++n)
        t.col(QString("a%1").arg(n), "numeric(7,3)");
}

QList<TableDef> frameTables()
{
    QList<TableDef> out;
    // The unique pair lets the same operator name appear once in each module_code.
    out << TableDef("pub_operator")
               .col("operator", "varchar(50)", true)
               .col("pass", "varchar(255)")
               .col("module_code", "varchar(10)", true)
               .col("level", "varchar(10)")
               .unique({"module_code", "operator"});

    // class_code is varchar(200) here and in eva_teacher_sumscore, but varchar(20) in the other
    // evaluation tables.
    out << TableDef("eva_teacher_list")
               .col("id", "varchar(4)")
               .col("teacher_name", "varchar(20)")
               .col("grade_code", "varchar(4)")
               .col("class_code", "varchar(200)")
               .col("course_name", "varchar(20)")
               .index({"grade_code", "id"});
    out << TableDef("eva_class_teacher")
               .col("grade_code", "varchar(4)")
               .col("class_code", "varchar(20)")
               .col("id", "varchar(4)")
               .col("teacher_name", "varchar(20)")
               .col("course_name", "varchar(20)")
               .index({"class_code"});
    // The key makes each item id appear once per grade and course, and score may not go below
    // zero.
    out << TableDef("eva_score_stand")
               .col("id", "varchar(4)", true)
               .col("item_name", "varchar(200)")
               .col("grade_code", "varchar(4)", true)
               .col("course_name", "varchar(20)", true)
               .col("score", "numeric(7,3)")
               .nonNegative({"score"})
               .key({"grade_code", "course_name", "id"});
    // The items here are keyed by id alone, with no grade or course.
    out << TableDef("eva_score_model")
               .col("id", "int", true)
               .col("item_name", "varchar(200)")
               .col("score", "numeric(7,3)")
               .nonNegative({"id", "score"})
               .key({"id"});
    out << TableDef("eva_read_answer")
               .col("class_code", "varchar(20)")
               .col("id", "int")
               .col("result_1", "varchar(200)")
               .col("result_2", "varchar(2000)")
               .index({"class_code", "id"});

    // Built in separate statements because addAnswerCounters takes the TableDef by reference and
    // returns nothing. The columns end up as four text fields, the 80 counters, then all_score,
    // end1 and end2.
    TableDef readScore("eva_read_score");
    readScore.col("id", "varchar(4)")
        .col("class_code", "varchar(20)")
        .col("teacher_name", "varchar(20)")
        .col("course_name", "varchar(20)");
    addAnswerCounters(readScore);
    // The computation's intermediates: end1 sums cards x full score x rate, end2 counts the cards.
    readScore.col("all_score", "int").col("end1", "numeric(18,3)").col("end2", "numeric(18,3)").index({"class_code", "id"});
    out << readScore;

    // Same shape as eva_read_score, but with the twenty item scores and a decimal all_score in
    // place of the counters.
    TableDef teacherScore("eva_teacher_score");
    teacherScore.col("id", "varchar(4)")
        .col("teacher_name", "varchar(20)")
        .col("course_name", "varchar(20)")
        .col("class_code", "varchar(20)");
    addItemScores(teacherScore);
    teacherScore.col("all_score", "numeric(7,3)").index({"class_code", "id"});
    out << teacherScore;

    // Adds grade and school averages and places after the item scores.
    TableDef sumScore("eva_teacher_sumscore");
    sumScore.col("id", "varchar(4)")
        .col("teacher_name", "varchar(20)")
        .col("course_name", "varchar(20)")
        .col("grade_code", "varchar(4)")
        .col("class_code", "varchar(200)");
    addItemScores(sumScore);
    sumScore.col("all_score", "numeric(7,3)")
        .col("grade_avg_score", "numeric(7,3)")
        .col("grade_prs_num", "int")
        .col("grade_place", "int")
        .col("school_avg_score", "numeric(7,3)")
        .col("school_place", "int")
        .index({"grade_code", "id"});
    out << sumScore;
    return out;
}

// Runs the registration while this file's statics are initialised; the bool exists only to make
// that call and is read nowhere.
const bool registered = frame::SchemaRegistry::add(frameTables());

} // namespace
