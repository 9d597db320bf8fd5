#include "ComboWidth.h"
#include "DesktopHabits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QtMath>

namespace frame {

namespace {

// The least width the window itself gave the box, and the one set here last.
const char *const kOwnMinimum = "frame_comboOwnMinimum";
const char *const kSetMinimum = "frame_comboSetMinimum";
const char *const kFitPending = "frame_comboFitPending";
const char *const kFittedHint = "frame_comboFittedHint";
const char *const kWatchedModel = "frame_comboWatchedModel";
// The widest item text, without and with an icon, measured once until the items or the font change.
const char *const kWidestPlain = "frame_comboWidestPlain";
const char *const kWidestWithIcon = "frame_comboWidestWithIcon";

bool inSuiteWindow(const QComboBox *box)
{
    for (const QWidget *p = box->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p))
            return false;
    const QWidget *window = box->window();
    return qobject_cast<const QMainWindow *>(window) || isProgramWindow(window);
}

int textWidth(const QFontMetrics &metrics, const QString &text)
{
    return qMax(metrics.horizontalAdvance(text), metrics.boundingRect(text).width());
}

void forgetItemWidths(QComboBox *box)
{
    box->setProperty(kWidestPlain, QVariant());
    box->setProperty(kWidestWithIcon, QVariant());
}

// The box's width with room for its longest item, its hint, or (empty) a short name.
int neededWidth(QComboBox *box)
{
    const QFontMetrics metrics = box->fontMetrics();
    if (!box->property(kWidestPlain).isValid()) {
        int plain = 0, withIcon = -1; // -1: no item has an icon
        for (int i = 0; i < box->count(); ++i) {
            int &widest = box->itemIcon(i).isNull() ? plain : withIcon;
            widest = qMax(widest, textWidth(metrics, box->itemText(i)));
        }
        box->setProperty(kWidestPlain, plain);
        box->setProperty(kWidestWithIcon, withIcon);
    }
    const int withIcon = box->property(kWidestWithIcon).toInt();
    int text = qMax(textWidth(metrics, box->placeholderText()), box->property(kWidestPlain).toInt());
    if (withIcon >= 0)
        text = qMax(text, withIcon + box->iconSize().width() + 4);
    if (text == 0)
        text = kEmptyComboCharacters * metrics.horizontalAdvance(QChar(0x4E2D));
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    option.iconSize = box->iconSize();
    const QSize contents(text, qMax(qCeil(QFontMetricsF(metrics).height()), 14) + 2);
    return box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, box).width();
}

void fit(QComboBox *box)
{
    box->setProperty(kFitPending, false);
    box->setProperty(kFittedHint, box->placeholderText());
    if (!inSuiteWindow(box))
        return;
    // A least width the window set (after the one set here) is its own.
    const QVariant set = box->property(kSetMinimum);
    if (!set.isValid() || set.toInt() != box->minimumWidth())
        box->setProperty(kOwnMinimum, box->minimumWidth());
    const int own = box->property(kOwnMinimum).toInt();
    if (own > 0 && own == box->maximumWidth())
        return;
    const int least = qMin(box->maximumWidth(), qMax(own, neededWidth(box)));
    box->setProperty(kSetMinimum, least);
    if (least != box->minimumWidth())
        box->setMinimumWidth(least);
}

// Once the items changing now are all in: a list is filled one item at a time as often as at once.
void fitSoon(QComboBox *box)
{
    if (box->property(kFitPending).toBool())
        return;
    box->setProperty(kFitPending, true);
    QTimer::singleShot(0, box, [box] { fit(box); });
}

void followItems(QComboBox *box)
{
    QAbstractItemModel *model = box->model();
    const auto watched = reinterpret_cast<quintptr>(model);
    if (box->property(kWatchedModel).value<quintptr>() == watched)
        return;
    box->setProperty(kWatchedModel, QVariant::fromValue(watched));
    forgetItemWidths(box);
    const auto changed = [box] {
        forgetItemWidths(box);
        fitSoon(box);
    };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, box, changed);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, box, changed);
    QObject::connect(model, &QAbstractItemModel::modelReset, box, changed);
    QObject::connect(model, &QAbstractItemModel::dataChanged, box, changed);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, box, changed);
}

class FitComboBoxes : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Polish && type != QEvent::Show && type != QEvent::Paint && type != QEvent::FontChange &&
            type != QEvent::StyleChange)
            return false;
        auto *box = qobject_cast<QComboBox *>(watched);
        if (!box)
            return false;
        followItems(box);
        if (type == QEvent::FontChange || type == QEvent::StyleChange)
            forgetItemWidths(box);
        if (type == QEvent::Paint) {
            // A new hint has no signal of its own: it is seen when drawn, and
            // the box is widened after the drawing.
            if (box->property(kFittedHint).toString() != box->placeholderText())
                fitSoon(box);
            return false;
        }
        fit(box);
        return false;
    }
};

} // namespace

void installComboWidths(QApplication &app)
{
    static FitComboBoxes *filter = nullptr;
    if (!filter) {
        filter = new FitComboBoxes(&app);
        app.installEventFilter(filter);
    }
}

} // namespace frame
