#include "MdiMainWindow.h"
#include "../MessageBox.h"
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

void MdiMainWindow::openOperators() { MessageBox::information(this, "用户管理窗口尚未提供。"); }

void MdiMainWindow::openSqlConsole() { MessageBox::information(this, "数据库接口窗口尚未提供。"); }

void MdiMainWindow::openAbout() { MessageBox::information(this, "关于窗口尚未提供。"); }

} // namespace frame
