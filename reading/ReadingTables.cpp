// The answer-sheet reading tables: keys, scoring standards, read sheets, scores
// per sheet and per exam code, question analyses, and the score parameters.
// Every row has a generated id so grids edit rows by it and "the first stored"
// of several rows is the one with the lowest id. Sheet lines are text columns
// (a line may hold any character a reader returns).
#include "frame/SchemaRegistry.h"

namespace {

using frame::TableDef;

// Every table built with this starts with the generated id followed by the three scope columns, in
// the order ReadingScope::values() supplies them.
TableDef &scopeColumns(TableDef &t)
{
    return t.id()
        .col("grade_code", "varchar(10)")
        .col("course_name", "varchar(30)")
        .col("group_name", "varchar(20)");
}

// Question-analysis layout: scope, question number, answer and type, then one int count column per
// name in codeColumns, then the right and partial totals, the partial flag and the two percentages
// as text.
TableDef analysisTable(const QString &name, const QStringList &codeColumns)
{
    TableDef t(name);
    scopeColumns(t)
        .col("prob_code", "int")
        .col("prob_answer", "varchar(20)")
        .col("prob_type", "varchar(10)");
    // The count columns sit between prob_type and answ_allright, the same order
    // ReadingResults::analyse builds its column list in.
    for (const QString &c : codeColumns)
        t.col(c, "int");
    t.col("answ_allright", "int")
        .col("answ_part", "int")
        .col("bool_answ_part", "varchar(1)")
        .col("per_answ_allright", "varchar(10)")
        .col("per_answ_isscore", "varchar(10)")
        .index({"grade_code", "course_name", "prob_code"});
    return t;
}

QStringList lettersColumns(QChar from, QChar to)
{
    // The range is inclusive: ('a', 'e') gives answ_a, answ_b, answ_c, answ_d and answ_e.
    QStringList out;
    for (char16_t c = from.unicode(); c <= to.unicode(); ++c)
        out << QStringLiteral("answ_") + QChar(c);
    return out;
}

QList<TableDef> readingTables()
{
    QList<TableDef> out;

    TableDef key("ac_answer_stand");
    scopeColumns(key)
        .col("term", "varchar(10)")
        .col("card_type", "varchar(1)")
        .col("true_result", "text")
        .index({"grade_code", "course_name"});
    out << key;

    // Score standards: each row gives a question range start_mark..end_mark, the points for a
    // right and for a partial answer, and bool_part, which Scoring reads as "T" for partial
    // credit; the four numbers may not be negative.
    TableDef standard("ac_score_stand");
    scopeColumns(standard)
        .col("start_mark", "int")
        .col("end_mark", "int")
        .col("each_score", "numeric(6,2)")
        .col("part_score", "numeric(6,2)")
        .col("bool_part", "varchar(1)")
        .nonNegative({"start_mark", "end_mark", "each_score", "part_score"})
        .index({"grade_code", "course_name", "start_mark"});
    out << standard;

    // The two sheet tables add the scope columns by hand because num_code comes right after id;
    // only ac_stud_answer1, the objective sheets, also holds term and card_type.
    for (const char *name : {"ac_stud_answer1", "ac_stud_answer2"}) {
        TableDef sheets(name);
        sheets.id()
            .col("num_code", "int")
            .col("grade_code", "varchar(10)")
            .col("course_name", "varchar(30)")
            .col("group_name", "varchar(20)")
            .col("exam_code", "varchar(30)")
            .col("answer_result", "text");
        if (QLatin1String(name) == QLatin1String("ac_stud_answer1"))
            sheets.col("term", "varchar(10)").col("card_type", "varchar(1)");
        sheets.index({"grade_code", "course_name", "exam_code"});
        out << sheets;
    }

    // Objective scores, one row per sheet, with the sheet line kept beside its score.
    TableDef score1("ac_stud_score1");
    scopeColumns(score1)
        .col("answer_result", "text")
        .col("exam_code", "varchar(30)")
        .col("score", "numeric(6,2)")
        .index({"grade_code", "course_name", "exam_code"});
    out << score1;

    // Subjective scores, one row per exam code.
    TableDef score2("ac_stud_score2");
    scopeColumns(score2)
        .col("exam_code", "varchar(30)")
        .col("score", "numeric(6,2)")
        .index({"grade_code", "course_name", "exam_code"});
    out << score2;

    // Merged scores: objective, subjective and total per exam code.
    TableDef all("ac_stud_allscore");
    scopeColumns(all)
        .col("term", "varchar(10)")
        .col("exam_code", "varchar(30)")
        .col("score1", "numeric(6,2)")
        .col("score2", "numeric(6,2)")
        .col("all_score", "numeric(6,2)")
        .index({"grade_code", "course_name", "exam_code"});
    out << all;

    // 5 + 11 + 2 = 18 count columns: answ_a through answ_p, then answ_x and answ_y.
    out << analysisTable("ac_stud_answer_analyse",
                         lettersColumns('a', 'e') + lettersColumns('f', 'p') + QStringList{"answ_x", "answ_y"});
    QStringList numbered;
    for (int i = 1; i <= 15; ++i)
        numbered << QStringLiteral("answ_%1").arg(i);
    // 5 + 7 + 15 = 27 count columns: answ_a..answ_e, answ_p..answ_v and answ_1..answ_15.
    out << analysisTable("ac_stud_answer_analyse_forqs", lettersColumns('a', 'e') + lettersColumns('p', 'v') + numbered);

    // Score parameters, read and written as one row by ScoreParameters.
    out << TableDef("ac_para")
               .id()
               .col("para1", "int")
               .col("para2", "int")
               .col("para_absence", "varchar(1)");
    return out;
}

// The call runs when this file's globals are initialised, which registers the tables; the flag
// itself is not read here.
const bool registered = frame::SchemaRegistry::add(readingTables());

} // namespace
