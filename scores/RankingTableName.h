#pragma once
// The name of an exam's ranking table: "temp_" + grade code + "_" + a number
// from 0 to 9999 + "_" + another. The name is stored in ac_exam_list.temp_table1,
// which anyone with rights on that table can change, and it goes into SQL as an
// identifier: a stored name is used only when it has exactly this form.
#include <QString>

namespace scores {

// The grade code is letters and digits (up to 10), each number 1 to 4 digits.
bool isRankingTableName(const QString &name);
// A new name for a grade's ranking table from two numbers in 0..9999; empty
// when the grade code cannot be part of a name.
QString rankingTableName(const QString &gradeCode, int first, int second);

} // namespace scores
