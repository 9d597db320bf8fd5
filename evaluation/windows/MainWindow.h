#pragma once
#include "frame/windows/MdiMainWindow.h"

#include <QHash>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace evaluation {

class class_teacher_mode;

// MeritBoard's main window: the settings read at start, menus and tool bar
// that open the evaluation windows once, the read-only rules and the exit question.
class Tfrm_main : public frame::MdiMainWindow {
    Q_OBJECT
public:
    explicit Tfrm_main(QWidget *parent = nullptr);
    // A command by its objectName (menu items "act_...", menus "menu_...", tool buttons "tb_...").
    QAction *command(const QString &name) const { return m_commands.value(name); }

public slots:
    void openCardPara();
    void openReaderType();
    void openReading();
    void openClearing();
    void openRoll();
    void openClassTeacherRoll();
    void openStandards();
    void openOrdinaryItemSummary();
    void openClassTeacherItemSummary();
    void openOrdinarySummary();
    void openClassTeacherSummary();
    void openOrdinaryComputation();
    void openClassTeacherComputation();
    void openHelp();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *addCommand(QMenu *menu, const QString &name, const QString &text);
    QAction *addTool(const QString &name, const QString &text, QAction *same);
    QMenu *addMenu(const QString &name, const QString &text);
    void buildMenus();
    void buildToolBar();
    void applyReadOnly();
    void openComputation(class_teacher_mode mode);

    QHash<QString, QAction *> m_commands;
    QToolBar *m_toolBar = nullptr;
};

} // namespace evaluation
