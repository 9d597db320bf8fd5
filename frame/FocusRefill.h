#pragma once
// Lists filled afresh each time their box takes the focus (the groups of the
// grade just typed, the courses of the chosen exam). The focus also comes back
// to the box when its open list closes after a pick with the mouse; filling
// the list then would drop the pick, so that return does not count.
#include <QFocusEvent>

namespace frame {

inline bool takesFocusToRefill(const QEvent *event)
{
    return event->type() == QEvent::FocusIn && static_cast<const QFocusEvent *>(event)->reason() != Qt::PopupFocusReason;
}

} // namespace frame
