#pragma once
// Files and web addresses handed to the desktop (the default program for a file,
// the browser or mail program for an address). Tests replace the desktop.
#include <QUrl>
#include <functional>

class QWidget;

namespace frame {

bool openWithDesktop(const QUrl &url);
// Every later openWithDesktop() goes to `opener` instead (nullptr: the desktop again).
void setDesktopOpener(std::function<bool(const QUrl &)> opener);
// Opens a program's help file beside the programs; a missing file, or one the
// desktop cannot open, is said in a message ("提示").
void openHelpFile(QWidget *parent, const QString &fileName);

} // namespace frame
