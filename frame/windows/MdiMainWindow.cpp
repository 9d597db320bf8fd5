#include "MdiMainWindow.h"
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

} // namespace frame
