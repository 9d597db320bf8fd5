#pragma once
// Small pieces every window of the suite builds from.
#include <QList>
#include <QString>
#include <functional>

class QHBoxLayout;
class QMdiArea;
class QPushButton;
class QWidget;

namespace frame {

// A push button with its objectName. It is not an auto-default button: Enter
// presses the button that has the focus, or the dialog's own default.
QPushButton *makeButton(QWidget *parent, const QString &objectName, const QString &text);
// The buttons at the right end of a row.
QHBoxLayout *buttonRow(const QList<QWidget *> &buttons);
// The MDI area a child window lives in, or null for a window on its own.
QMdiArea *mdiAreaOf(const QWidget *w);
// A statement the database refused, or a value a grid refused: the text is shown
// with the caption "错误" and the window stays usable.
void showDbError(QWidget *parent, const QString &message);
// Runs a database step; a DbError is shown over the window (see showDbError). False on error.
bool runShowingError(QWidget *parent, const std::function<void()> &step);

} // namespace frame
