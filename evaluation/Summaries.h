#pragma once
#include "TeacherRole.h"

#include <QSqlDatabase>

namespace evaluation {

// Within which group teachers are ranked, and by which value.
enum class RankGroup { Grade, Course };   // "年级内排名计算" / "课程内排名计算" (all grades together)
enum class RankValue { AllItems, PartItems }; // all_score / part_score

// Per teacher, course and grade (the class code's first gradeLen characters):
// the averages of his classes' scores (a missing score counts 0), his class list
// from the roll, the group's average and head count and his place (equal values
// share one and the next skips: 95.5, 95.5, 90 give 1, 1, 3); replaces the
// role's summary rows in one statement and one transaction. Throws frame::DbError.
void summarise(const QSqlDatabase &db, class_teacher_mode mode, RankGroup group, RankValue value, int gradeLen);

// Per teacher, course and grade: the mark counts of his classes added up, with
// his class list from the roll; replaces the role's rows in one transaction.
void summariseItems(const QSqlDatabase &db, class_teacher_mode mode, int gradeLen);

} // namespace evaluation
