#pragma once
#include "frame/windows/MdiMainWindow.h"

#include <QHash>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace students {

// RollBook's main window "学籍管理系统": the menu, the tool bar and the status
// bar from which every window of the register opens.
class TFmain : public frame::MdiMainWindow {
    Q_OBJECT
public:
    explicit TFmain(QWidget *parent = nullptr);

    // A command by its object name (menu items "act_...", tool buttons "tb_...").
    QAction *command(const QString &objectName) const { return m_commands.value(objectName); }
    // Hides the commands that change data when the operator may only read.
    void applyReadOnly();
    // The tool bar's context menu, which shows or hides its customisation item "学生简历管理".
    QMenu *toolBarMenu();

public slots:
    void openGrades();
    void openClasses();
    void openGradeGroups();
    void openCodeLayout();
    void openArchive();
    void openUpgrade();
    void openGraduate();
    void openHelp();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // A command; without a slot it is shown disabled (its window is not part of this program yet).
    QAction *addCommand(QWidget *bar, const QString &objectName, const QString &text,
                        const std::function<void()> &run, bool hiddenWhenReadOnly = false);
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();

    QHash<QString, QAction *> m_commands;
    QList<QAction *> m_editing;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_timePanel = nullptr;
    QString m_layoutProblem;
};

} // namespace students
