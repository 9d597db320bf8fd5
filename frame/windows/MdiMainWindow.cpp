#include "MdiMainWindow.h"
#include "AboutBox.h"
#include "CommandPictures.h"
#include "OperatorForm.h"
#include "ShowForm.h"
#include "SqlConsoleForm.h"
#include "../Session.h"

#include <QMdiArea>
#include <QEvent>
#include <QToolBar>

namespace frame {

MdiMainWindow::MdiMainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(Session::program().title);
    m_area = new QMdiArea(this);
    m_area->setObjectName("mdiArea");
    // A child larger than the area, on a small screen, can still be scrolled to.
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const QString picture = Session::pictureFile("main");
    if (!picture.isEmpty() && m_background.load(picture))
        m_area->viewport()->installEventFilter(this);
    setCentralWidget(m_area);
}

// The programs build their toolbars in their own constructors: the bars are
// dressed when the window is first polished, and again on show for buttons added since.
bool MdiMainWindow::event(QEvent *event)
{
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show) {
        for (QToolBar *bar : findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
            dressToolBar(bar);
    }
    return QMainWindow::event(event);
}

bool MdiMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area->viewport() && event->type() == QEvent::Resize)
        stretchBackground();
    return QMainWindow::eventFilter(watched, event);
}

// A brush repeats its picture: the picture is scaled to the area each time the area changes size.
void MdiMainWindow::stretchBackground()
{
    const QSize size = m_area->viewport()->size();
    if (!size.isEmpty())
        m_area->setBackground(
            QBrush(m_background.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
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
