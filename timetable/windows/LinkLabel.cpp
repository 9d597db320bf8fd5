/*
 * A label drawn underlined with a pointing-hand cursor; it turns red while the mouse is over it
 * and emits clicked on a left-button release inside it.
 */
#include "LinkLabel.h"

#include <QMouseEvent>

namespace timetable {

LinkLabel::LinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
}

void LinkLabel::enterEvent(QEnterEvent *event)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::red);
    setPalette(p);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent *event)
{
    // The default palette replaces the red one set on enter.
    setPalette(QPalette());
    QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the label, after dragging off, is not a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

} // namespace timetable
