#include "SplashForm.h"
#include "../ConnectionSettings.h"
#include "../Database.h"
#include "../MessageBox.h"
#include "../Session.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace frame {

namespace {
// The first attempt follows the first picture on the screen, as the next tick
// of a 1 ms timer; a platform that never says the window is exposed still gets
// its attempt after this long.
constexpr int kFirstAttemptDelay = 1;
constexpr int kUnexposedDelay = 250;
QPixmap builtInPicture(const QString &title)
{
    QPixmap pix(480, 270);
    pix.fill(QColor(20, 60, 110));
    QPainter p(&pix);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(26);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pix.rect(), Qt::AlignCenter, title);
    return pix;
}
} // namespace

TSplashForm::TSplashForm(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName("TSplashForm");
    // Only the splash itself is black: a message box over it keeps its own colours.
    setStyleSheet("QDialog#TSplashForm { background: black; border: 1px solid black; }");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_image = new QLabel(this);
    m_image->setObjectName("Image1");
    layout->addWidget(m_image);
}

void TSplashForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QString file = Session::pictureFile("splash" + Session::program().digit());
    QPixmap pix;
    if (file.isEmpty() || !pix.load(file))
        pix = builtInPicture(Session::program().title);
    m_image->setPixmap(pix);
    adjustSize();
    if (!m_attempted) {
        // Connecting blocks the window: it is drawn first, so that it shows while the connection opens.
        repaint();
        QTimer::singleShot(kUnexposedDelay, this, &TSplashForm::startConnecting);
    }
}

void TSplashForm::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    m_painted = true;
    if (!m_attempted && windowHandle() && windowHandle()->isExposed())
        QTimer::singleShot(kFirstAttemptDelay, this, &TSplashForm::startConnecting);
}

void TSplashForm::startConnecting()
{
    if (!m_attempted)
        attempt();
}

void TSplashForm::attempt()
{
    if (!m_attempted) {
        m_attempted = true;
        m_paintedBeforeConnecting = m_painted;
    }
    const ConnectionSettings settings = ConnectionSettings::read(Session::appDir());
    m_lastError = Database::open(settings, Session::appDir());
    if (m_lastError.isEmpty()) {
        accept();
        return;
    }
    const int choice = MessageBox::choose(this, Session::program().title,
                                          "无法连接数据库 " + settings.describe(Session::appDir()) + "：\n" + m_lastError +
                                              "\n\n请检查 deploy.ini 中的连接设置后重试。",
                                          MsgIcon::Error, {"重试", "退出"}, 0);
    if (choice == 0)
        QTimer::singleShot(1, this, &TSplashForm::attempt);
    else
        reject();
}

} // namespace frame
