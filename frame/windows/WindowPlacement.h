#pragma once
// Where windows appear: call from showEvent (or before the first show).
//   frame::placeWindow(this);
// Top = a quarter of the free height, left = half of the free width, whole
// numbers. A top-level window is measured against its screen's free area; an
// MDI child against the visible part of its MDI area.
class QWidget;

namespace frame {

void placeWindow(QWidget *window);

} // namespace frame
