#pragma once

class QLabel;
class QWidget;

namespace students {

// The warning the promotion and graduation windows carry.
QLabel *backupWarning(QWidget *parent);

} // namespace students
