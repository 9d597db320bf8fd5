#include "backup/windows/Tfrm_main.h"
#include "frame/windows/CommandPictures.h"

#include <QApplication>

// DbKeeper opens its one window directly: no splash, no login, no connection of its own until a run.
// No application display name: the desktop would append it to the window's and the messages' captions.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(backup::Tfrm_main::title());
    QApplication::setWindowIcon(frame::programIcon(backup::Tfrm_main::title()));
    backup::Tfrm_main window;
    window.show();
    return app.exec();
}
