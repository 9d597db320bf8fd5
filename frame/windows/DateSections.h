#pragma once
// A click into a date box selects the part clicked (year, month or day), so
// the digits typed next replace it, as the focus entering by Tab or Enter
// selects the first part. Without it the click only places the cursor, and
// digits typed there make no date and are dropped. A drag still selects what
// it covers. Home and End select the first and the last part likewise, for
// the same reason. Installed at start-up by installDesktopHabits.
class QApplication;

namespace frame {

void installDateSections(QApplication &app);

} // namespace frame
