#pragma once
#include "frame/windows/MdiMainWindow.h"

#include <initializer_list>
#include <utility>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace timetable {

// Timetabler's main window: the menu of every command, a tool bar of large
// buttons and a status bar with the date. Commands whose windows are not part
// of the program yet are shown disabled.
class Tfrm_main : public frame::MdiMainWindow {
    Q_OBJECT
public:
    explicit Tfrm_main(QWidget *parent = nullptr);

    void openTeacherGuide();
    void openArrangeGuide();
    // The class editor; the timetable adjustment lets the operator pick the grade.
    void openClassEditor(bool gradeChoosable);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *addCommand(QMenu *menu, const QString &objectName, const QString &text);
    // Commands of a menu that this program does not have yet: none is kept.
    void addCommands(QMenu *menu, std::initializer_list<std::pair<const char *, const char *>> commands);
    // The command opens window W once.
    template <class W> void opens(QAction *command);
    // The command opens the report choice W for report `number`.
    template <class W> void choosesReport(QAction *command, int number);
    QAction *addToolButton(const QString &objectName, const QString &text, QAction *sameAs);

    QToolBar *m_toolBar = nullptr;
    QLabel *m_timePanel = nullptr;
};

} // namespace timetable
