#include "backup/windows/Tfrm_main.h"
#include "frame/ProgramStart.h"

#include <QApplication>

// DbKeeper opens its one window directly: no splash, no login, no connection of its own until a run.
// It starts as the programs do, so its dialogs and message buttons read in Chinese.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    frame::setUpApplication(app, backup::Tfrm_main::title());
    backup::Tfrm_main window;
    window.show();
    return app.exec();
}
