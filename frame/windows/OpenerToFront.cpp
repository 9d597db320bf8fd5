#include "OpenerToFront.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QWidget>

namespace frame {

namespace {

// The window that was active when a window opened; a child of the window, so
// it goes with it.
class Opener : public QObject {
public:
    Opener(QWidget *window, QWidget *opener) : QObject(window), m_opener(opener)
    {
        setObjectName(QLatin1String(kName));
    }
    static Opener *of(QWidget *window)
    {
        return window->findChild<Opener *>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
    }
    QPointer<QWidget> m_opener;

private:
    static constexpr const char *kName = "frame_opener";
};

// Windows that open and close over others: not menus, lists, tool tips or splash screens.
bool isOverlappingWindow(const QWidget *w)
{
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

class HandBackOnClose : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Polish:
            // The area's own choice after a close is the next child in the
            // order they were created, which may be any window.
            if (auto *area = qobject_cast<QMdiArea *>(w))
                area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
            break;
        case QEvent::WindowActivate:
            if (w->isWindow())
                m_lastActive = w;
            break;
        case QEvent::Show:
            if (!event->spontaneous() && isOverlappingWindow(w))
                opened(w);
            break;
        case QEvent::Hide:
            if (!event->spontaneous() && isOverlappingWindow(w))
                closed(w);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void opened(QWidget *w)
    {
        QWidget *active = QApplication::activeWindow();
        if (!active || active == w || !isOverlappingWindow(active))
            return;
        if (Opener *o = Opener::of(w))
            o->m_opener = active;
        else
            new Opener(w, active);
    }

    // Only a window the clerk was at: one the program closes behind his back
    // leaves the activation where he is. (The toolkit takes the activation
    // from a window as it hides it.)
    void closed(QWidget *w)
    {
        Opener *o = Opener::of(w);
        QWidget *active = QApplication::activeWindow();
        if (!o || m_lastActive != w || (active && active != w))
            return;
        QWidget *opener = o->m_opener;
        o->m_opener = nullptr;
        if (!opener || !opener->isVisible() || opener->isMinimized())
            return;
        opener->raise();
        opener->activateWindow();
    }

    QPointer<QWidget> m_lastActive;
};

} // namespace

void installOpenerToFront(QApplication &app)
{
    static HandBackOnClose *filter = nullptr;
    if (!filter) {
        filter = new HandBackOnClose(&app);
        app.installEventFilter(filter);
    }
}

} // namespace frame
