#pragma once
// Files and web addresses handed to the desktop (the default program for a file,
// the browser or mail program for an address). Tests replace the desktop.
#include <QUrl>
#include <functional>

namespace frame {

bool openWithDesktop(const QUrl &url);
// Every later openWithDesktop() goes to `opener` instead (nullptr: the desktop again).
void setDesktopOpener(std::function<bool(const QUrl &)> opener);

} // namespace frame
