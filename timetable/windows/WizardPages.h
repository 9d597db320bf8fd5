#pragma once
#include <QString>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace timetable {

// The frame both guides are built on, so that their pages, texts and buttons
// stay alike: a stack of pages, each opening with the large "欢迎使用", over
// the bottom buttons.

// Names and titles the window and gives it its (still empty) stack of pages.
QStackedWidget *beginWizard(QWidget *window, const QString &name, const QString &title);

struct WizardPage {
    QWidget *page;
    QVBoxLayout *layout;
};
// Adds the next page, already holding its title.
WizardPage addWizardPage(QStackedWidget *pages, const QString &name);

// The captioned row choosing the grade, filled from pk_grade; a database error
// is shown over the window.
QComboBox *addGradeChoice(const WizardPage &page, const QString &caption, QWidget *window);

// The choice of the way to arrange, automatic checked.
void addModeChoice(QVBoxLayout *layout, QWidget *page, QRadioButton **manual, QRadioButton **automatic);

// The done page's text and its "预览" / "重排" row; gives "重排".
QPushButton *addDoneRows(const WizardPage &done, const QString &previewText, const QString &redoText);

struct WizardButtons {
    QPushButton *help;
    QPushButton *prior;
    QPushButton *next;
    QPushButton *cancel;
};
// Lays the pages over the bottom buttons ("上一步" disabled at first) and fixes the
// window's size; "帮助" opens the help file and "取消" closes the window.
WizardButtons finishWizard(QWidget *window, QStackedWidget *pages, int width, int height);

// Shows the busy panel and the waiting text, then asks before a run; when the
// operator declines, the prompt comes back and the panel goes.
bool confirmRun(QWidget *window, QLabel *prompt, QWidget *busy, const QString &waitText, const QString &idleText);

} // namespace timetable
