#include "WindowFit.h"
#include "DesktopHabits.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabWidget>

namespace frame {

namespace {

const char *const kFitted = "frame_windowFitted";

// Room beside the caption in a title bar the desktop draws: the program's
// icon, its three buttons (each wider than the bar is high) and their
// margins, in title bar heights.
constexpr int kDesktopTitleBarHeights = 7;

const char *const kOwnPolicy = "frame_ownSizePolicy";

// Pages out of sight are ignored by the stack's size; the page in sight has its own policy.
void showPageOnly(QStackedWidget *pages)
{
    for (int i = 0; i < pages->count(); ++i) {
        QWidget *page = pages->widget(i);
        QVariant own = page->property(kOwnPolicy);
        if (!own.isValid()) {
            own = QVariant::fromValue(page->sizePolicy());
            page->setProperty(kOwnPolicy, own);
        }
        page->setSizePolicy(i == pages->currentIndex() ? own.value<QSizePolicy>()
                                                       : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
    }
    // Every layout up to the window measures the stack again, also before its first show.
    for (QWidget *w = pages; w; w = w->parentWidget()) {
        w->updateGeometry();
        if (QLayout *layout = w->layout())
            layout->invalidate();
        if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w))
            break;
    }
}

// The window a page change resizes: a window of its own, or the MDI sub-window around it.
QWidget *frameOf(QWidget *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return sub;
    return window;
}

void fitToPage(QWidget *window)
{
    QWidget *frame = frameOf(window);
    if (frame->isMaximized() || frame->isFullScreen())
        return;
    if (QLayout *layout = window->layout())
        layout->activate();
    if (frame->isWindow())
        frame->adjustSize();
    else
        frame->resize(frame->sizeHint().expandedTo(frame->minimumSizeHint()));
    if (const int least = captionWidth(frame); frame->width() < least)
        frame->resize(least, frame->height());
}

class FitOnFirstShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || !isProgramWindow(w) || w->property(kFitted).toBool())
            return false;
        w->setProperty(kFitted, true);
        if (w->isMaximized() || w->isFullScreen())
            return false;
        sizeToShownPages(w);
        // A window that did not choose its size was just sized to all its
        // pages by the toolkit: size it again, to the page in sight.
        if (!w->testAttribute(Qt::WA_Resized))
            w->adjustSize();
        if (const int least = captionWidth(w); w->width() < least)
            w->resize(least, w->height());
        return false;
    }
};

} // namespace

int captionWidth(const QWidget *window)
{
    const QString caption = window->windowTitle();
    if (caption.isEmpty())
        return 0;
    QStyle *style = window->style();
    if (auto *sub = qobject_cast<const QMdiSubWindow *>(window)) {
        // The MDI area draws the title bar itself: measure it with its style.
        QStyleOptionTitleBar bar;
        bar.initFrom(sub);
        bar.text = caption;
        bar.titleBarFlags = sub->windowFlags();
        bar.titleBarState = int(sub->windowState());
        bar.subControls = QStyle::SC_All;
        bar.rect = QRect(0, 0, 4000, style->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
        const QRect label = style->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, sub);
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        const int frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
        return bar.rect.width() - label.width() + QFontMetrics(font).horizontalAdvance(caption) + 2 * frame + 8;
    }
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption)
           + kDesktopTitleBarHeights * style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
}

bool sizeToShownPages(QWidget *window)
{
    bool found = false;
    for (QStackedWidget *pages : window->findChildren<QStackedWidget *>()) {
        if (qobject_cast<QTabWidget *>(pages->parentWidget()) || pages->property(kFitted).toBool())
            continue;
        pages->setProperty(kFitted, true);
        found = true;
        showPageOnly(pages);
        QObject::connect(pages, &QStackedWidget::currentChanged, window, [window, pages] {
            showPageOnly(pages);
            if (window->isVisible())
                fitToPage(window);
        });
    }
    return found;
}

void installWindowFit(QApplication &app)
{
    static FitOnFirstShow *filter = nullptr;
    if (!filter) {
        filter = new FitOnFirstShow(&app);
        app.installEventFilter(filter);
    }
}

} // namespace frame
