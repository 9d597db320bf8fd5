/*
 * Builds the about window: a large product name, a version line, the program's subtitle, a sunken
 * rule, the supplier's name, phone and email, a clickable web-address label, a boxed picture and
 * an OK button. The constructor lays these out, then loadTexts fills the supplier texts from the
 * "Info" section of corp_Info.ini. It finds those labels by their object names, so the names must
 * stay stable. showEvent centres the window only the first time it is shown. A left click released
 * on the address label reaches openAddress through eventFilter, and openAddress passes only http,
 * https or mailto addresses on to the desktop.
 */
#include "AboutBox.h"
#include "DesktopLinks.h"
#include "ShowForm.h"
#include "../IniFile.h"
#include "../Session.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace frame {

namespace {

// Neutral texts for an installation without corp_Info.ini.
const char *kDefaultProduct = "学校办公管理系统";
const char *kDefaultCorp = "软件供应商";

// Gives the label an object name because loadTexts later looks up Label1 and Label4 to Label6 with
// findChild; renaming a label here leaves that lookup with a null pointer.
QLabel *label(QWidget *parent, const char *name, const QString &text = {})
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

Tfrm_AboutBox::Tfrm_AboutBox(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName("Tfrm_AboutBox");
    setWindowTitle("关于");
    // With WA_DeleteOnClose the widget is deleted once closed, so no holder may keep a raw pointer
    // to it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    auto *product = label(this, "Label1");
    QFont big = product->font();
    // Scales the inherited size by 1.4, so a 9 pt font becomes 12.6 pt.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    product->setFont(big);
    layout->addWidget(product);
    layout->addWidget(label(this, "Label2", "Verson 5.0.10"));
    layout->addWidget(label(this, "Label3", Session::program().aboutSubtitle));
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    for (const char *name : {"Label4", "Label5", "Label6"})
        layout->addWidget(label(this, name));
    m_link = label(this, "Label7");
    m_link->setStyleSheet("color: blue;");
    m_link->setCursor(Qt::PointingHandCursor);
    // Routes the label's mouse events through eventFilter; a QLabel emits no click signal of its
    // own.
    m_link->installEventFilter(this);
    layout->addWidget(m_link);

    auto *picture = label(this, "Image1");
    picture->setFrameShape(QFrame::Box);
    picture->setMinimumSize(120, 60);
    picture->setAlignment(Qt::AlignCenter);
    const QString file = Session::pictureFile("corp");
    QPixmap pix;
    // When no picture is found or loading fails, the frame stays empty at its 120×60 minimum.
    if (!file.isEmpty() && pix.load(file))
        picture->setPixmap(pix);
    layout->addWidget(picture, 0, Qt::AlignHCenter);

    auto *ok = new QPushButton("确 定(&O)", this);
    ok->setObjectName("OKButton");
    connect(ok, &QPushButton::clicked, this, [this] { closeForm(this); });
    layout->addWidget(ok, 0, Qt::AlignHCenter);

    // Must run after every label exists, because loadTexts finds them by name.
    loadTexts();
}

void Tfrm_AboutBox::loadTexts()
{
    const IniFile ini(Session::appFile("corp_Info.ini"));
    // Phone, Email and Http fall back to an empty string, so a missing key leaves just the prefix,
    // such as "电话：".
    const auto read = [&](const char *key, const QString &fallback = {}) { return ini.readString("Info", key, fallback); };
    findChild<QLabel *>("Label1")->setText(read("ProductName", kDefaultProduct));
    findChild<QLabel *>("Label4")->setText(read("CorpName", kDefaultCorp));
    findChild<QLabel *>("Label5")->setText("电话：" + read("Phone"));
    findChild<QLabel *>("Label6")->setText("Email：" + read("Email"));
    m_http = read("Http");
    m_link->setText("网址：" + m_http);
}

void Tfrm_AboutBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows keep wherever the window was moved to.
    if (m_placed)
        return;
    m_placed = true;
    // Centred on the main window: in the middle of the MDI area, or of the parent.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && sub->mdiArea()) {
        const QSize area = sub->mdiArea()->viewport()->size();
        // Worked example: an 800-pixel area and a 300-pixel window give x = 250; a window wider
        // than the area is clamped to 0 so its title bar stays reachable.
        sub->move(qMax(0, (area.width() - sub->width()) / 2), qMax(0, (area.height() - sub->height()) / 2));
    } else if (QWidget *owner = parentWidget()) {
        const QRect frame = owner->window()->frameGeometry();
        move(frame.center() - rect().center());
    }
}

bool Tfrm_AboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_link && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        openAddress();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Tfrm_AboutBox::openAddress()
{
    const QString typed = m_http.trimmed();
    const QUrl url = QUrl::fromUserInput(typed);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https" && scheme != "mailto"))
        return;
    // Without a scheme only something that looks like a host name ("www.example.com") is an address.
    const bool schemeTyped = typed.startsWith(scheme + ':', Qt::CaseInsensitive);
    if (!schemeTyped && !url.host().contains(u'.'))
        return;
    openWithDesktop(url);
}

} // namespace frame
