#include "DateSections.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>

namespace frame {

namespace {

class SelectClickedSection : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            return selectFirstOrLast(watched, static_cast<QKeyEvent *>(event));
        if (event->type() != QEvent::MouseButtonRelease
            || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        auto *line = qobject_cast<QLineEdit *>(watched);
        auto *box = line ? qobject_cast<QDateTimeEdit *>(line->parentWidget()) : nullptr;
        if (!box || box->isReadOnly() || !box->hasFocus() || line->hasSelectedText())
            return false;
        // The box has placed its cursor, and so chosen its current part, by the press.
        box->setSelectedSection(box->currentSection());
        return false;
    }

private:
    // Home or End (without Shift, which selects up to there) goes to the part
    // at that end of the date with its text selected; the box alone would
    // leave the cursor there with nothing selected, and the digits typed next
    // would be dropped.
    static bool selectFirstOrLast(QObject *watched, const QKeyEvent *key)
    {
        auto *box = qobject_cast<QDateTimeEdit *>(watched);
        if (!box || box->isReadOnly() || (key->key() != Qt::Key_Home && key->key() != Qt::Key_End) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || box->sectionCount() == 0)
            return false;
        box->setCurrentSectionIndex(key->key() == Qt::Key_Home ? 0 : box->sectionCount() - 1);
        box->setSelectedSection(box->currentSection());
        return true;
    }
};

} // namespace

void installDateSections(QApplication &app)
{
    static SelectClickedSection *filter = nullptr;
    if (!filter) {
        filter = new SelectClickedSection(&app);
        app.installEventFilter(filter);
    }
}

} // namespace frame
