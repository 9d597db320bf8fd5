#pragma once
#include <QString>
#include <functional>

class QMdiArea;
class QWidget;

namespace timetable {

// The MDI area a child window lives in, or null when it is shown on its own.
QMdiArea *mdiAreaOf(QWidget *w);

// Opens the program's help file "自动排课.CHM" beside the program; a missing
// file is reported.
void openHelpFile(QWidget *parent);

// The grade names of pk_grade, trimmed, in the order they were entered; a
// database error is shown and gives an empty list.
QStringList gradeNames(QWidget *parent);

// Runs a database step; an error is shown with the database's text and the
// window stays usable. False on error.
bool runStep(QWidget *parent, const std::function<void()> &step);

} // namespace timetable
