#pragma once
#include "frame/windows/MdiMainWindow.h"

#include <QHash>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace scores {

// ScoreDesk's main window: menus and tool bar that open the child windows once,
// the read-only rules, reader model and student-code layout read at start, and
// the exit question.
class Tfrm_main : public frame::MdiMainWindow {
    Q_OBJECT
public:
    explicit Tfrm_main(QWidget *parent = nullptr);
    // A command by its objectName (menu items "act_...", tool buttons "tb_...").
    QAction *command(const QString &name) const { return m_commands.value(name); }

public slots:
    void openClassDesign();
    void openCourses();
    void openExamTypes();
    void openCourseTeachers();
    void openClassGroups();
    void openTeacherLevel();
    void openTeacherClass();
    void openExamList();
    void openExamPlace();
    void openThreeYear();
    void openSearch();
    void openHelp();
    void openReaderType();
    void openReading();
    void openScoreParameters();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *addCommand(QMenu *menu, const QString &name, const QString &text);
    QAction *addTool(const QString &name, const QString &text, QAction *same);
    void buildMenus();
    void buildToolBar();
    void loadSettings();
    void applyReadOnly();

    QHash<QString, QAction *> m_commands;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_datePanel = nullptr;
};

} // namespace scores
