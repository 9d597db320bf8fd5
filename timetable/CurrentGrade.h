#pragma once
#include <QString>

namespace timetable {

// The grade the editors and the arrangement work on, for the whole program run;
// empty at start. The arrangement wizard and the class editor set it.
extern QString current_grade;

} // namespace timetable
