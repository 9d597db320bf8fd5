#pragma once
#include <QRandomGenerator>
#include <QString>

namespace frame {

// The rule between programs for the names of the ranking tables ScoreDesk
// makes (besides the tables of madeTables()): DbKeeper's restore tells them
// by it too.
//
// An exam's permanent ranking table is named "temp_" + grade code + "_" + n +
// "_" + n (n from 0 to 9999) and the name is kept in ac_exam_list.temp_table1,
// which anyone with the SQL console can change. A stored name is therefore
// only dropped or read when it has exactly this shape; it is never pasted into
// a statement otherwise.
bool isRankingTableName(const QString &name);

// A grade code that can be part of such a name (letters and digits only).
bool isRankingGradeCode(const QString &gradeCode);

// A new name for the grade; empty when the grade code cannot be part of one.
QString drawRankingTableName(const QString &gradeCode, QRandomGenerator &random);

} // namespace frame
