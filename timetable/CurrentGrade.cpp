#include "CurrentGrade.h"

namespace timetable {

QString current_grade;

} // namespace timetable
