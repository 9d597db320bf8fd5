#include "DateSections.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>

namespace frame {

namespace {

class SelectClickedSection : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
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
