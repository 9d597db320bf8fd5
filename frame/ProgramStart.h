#pragma once
#include "Session.h"

#include <QMainWindow>
#include <functional>

class QApplication;

namespace frame {

// The start-up every program shares: splash and connection, the tables of a
// new database, the super user's password on a new database, the login, and
// then the program's main window. Returns the process exit code.
int runProgram(int argc, char **argv, const ProgramInfo &info, const std::function<QMainWindow *()> &createMainWindow);

// What runProgram sets up before the first window: the program's names, the
// Chinese locale and Qt's own texts in Chinese, the desktop habits. Tests of a
// program's windows call it to see them as a clerk does.
void setUpApplication(QApplication &app, const ProgramInfo &info);
// The same for a tool that opens its one window directly (DbKeeper: no splash,
// no login, no connection of its own), named by its title.
void setUpApplication(QApplication &app, const QString &title);

// The steps after the connection, for tests: creates missing tables and asks
// for the super user's password when the module has none. False: the user left.
bool prepareDatabase(QWidget *parent);

} // namespace frame
