#pragma once
#include <QString>

class QHBoxLayout;
class QLabel;
class QMdiArea;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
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

// The pieces the two guides share: the large "欢迎使用" of every page, the choice
// of the way to arrange, and the bottom buttons ("上一步" disabled at first).
QLabel *wizardTitle(QWidget *page);
void addModeChoice(QVBoxLayout *layout, QWidget *page, QRadioButton **manual, QRadioButton **automatic);
struct WizardButtons {
    QPushButton *help;
    QPushButton *prior;
    QPushButton *next;
    QPushButton *cancel;
    QHBoxLayout *row;
};
WizardButtons wizardButtons(QWidget *owner);

} // namespace timetable
