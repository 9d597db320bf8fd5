#include "backup/windows/Tfrm_main.h"

#include <QApplication>

// DbKeeper opens its one window directly: no splash, no login, no connection of its own until a run.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(backup::Tfrm_main::title());
    QApplication::setApplicationDisplayName(backup::Tfrm_main::title());
    backup::Tfrm_main window;
    window.show();
    return app.exec();
}
