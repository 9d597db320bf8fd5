#pragma once
#include "frame/windows/MdiMainWindow.h"

class QAction;
class QToolBar;

namespace staff {

// StaffDesk's main window: menus and tool bar open the child windows once;
// closing asks first.
class Tfrm_main : public frame::MdiMainWindow {
    Q_OBJECT
public:
    explicit Tfrm_main(QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void openHelp();

private:
    QAction *addCommand(const QString &objectName, const QString &text);
    QToolBar *m_toolBar;
};

} // namespace staff
