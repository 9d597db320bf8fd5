#pragma once
#include <QList>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace students {

QPushButton *namedButton(QWidget *parent, const QString &objectName, const QString &text);
// The buttons at the right end of a row.
QHBoxLayout *buttonRow(const QList<QPushButton *> &buttons);
// The warning the promotion and graduation windows carry.
QLabel *backupWarning(QWidget *parent);

} // namespace students
