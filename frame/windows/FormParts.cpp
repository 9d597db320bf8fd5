/*
 * Shared window-building helpers: non-auto-default buttons, a right-aligned button row, and a
 * lookup of the MDI area above a widget. runShowingError turns a DbError thrown by a database step
 * into a warning box, so the exception does not escape.
 */
#include "FormParts.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"

#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace frame {

QPushButton *makeButton(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout *buttonRow(const QList<QWidget *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QWidget *b : buttons)
        row->addWidget(b);
    return row;
}

QMdiArea *mdiAreaOf(const QWidget *w)
{
    // Walks the parents upward: a sub-window answers with its own area, and a bare QMdiArea
    // ancestor is returned itself. A null widget, or one with neither ancestor, gives null.
    for (QObject *p = w ? w->parent() : nullptr; p; p = p->parent()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p))
            return sub->mdiArea();
        if (auto *area = qobject_cast<QMdiArea *>(p))
            return area;
    }
    return nullptr;
}

void showDbError(QWidget *parent, const QString &message)
{
    MessageBox::warning(parent, message, QStringLiteral("错误"));
}

bool runShowingError(QWidget *parent, const std::function<void()> &step)
{
    // Only DbError is caught; any other exception still propagates to the caller.
    try {
        step();
        return true;
    } catch (const DbError &e) {
        showDbError(parent, e.message());
        return false;
    }
}

} // namespace frame
