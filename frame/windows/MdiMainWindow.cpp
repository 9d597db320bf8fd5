#include "MdiMainWindow.h"
#include "AboutBox.h"
#include "OperatorForm.h"
#include "ShowForm.h"
#include "SqlConsoleForm.h"
#include "../Session.h"

#include <QMdiArea>
#include <QPixmap>

namespace frame {

MdiMainWindow::MdiMainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(Session::program().title);
    m_area = new QMdiArea(this);
    m_area->setObjectName("mdiArea");
    const QString picture = Session::pictureFile("main");
    QPixmap pix;
    if (!picture.isEmpty() && pix.load(picture))
        m_area->setBackground(QBrush(pix));
    setCentralWidget(m_area);
}

void MdiMainWindow::openOperators()
{
    if (m_operatorMode == OperatorWindowMode::OpenOnce) {
        show_form<Tfrm_Operator>(m_area);
        return;
    }
    // A window of its own, without owner, that keeps the program until closed.
    auto *w = new Tfrm_Operator;
    w->setWindowFlags(Qt::Dialog);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
}

void MdiMainWindow::openSqlConsole()
{
    // Modal, but not blocking here: the window frees itself when closed.
    auto *console = new TFrmSQLInterface(this);
    console->setModal(true);
    console->show();
}

void MdiMainWindow::openAbout() { show_form<Tfrm_AboutBox>(m_area); }

} // namespace frame
