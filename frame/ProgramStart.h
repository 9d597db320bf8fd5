#pragma once
#include "Session.h"

#include <QMainWindow>
#include <functional>

namespace frame {

// The start-up every program shares: splash and connection, the tables of a
// new database, the super user's password on a new database, the login, and
// then the program's main window. Returns the process exit code.
int runProgram(int argc, char **argv, const ProgramInfo &info, const std::function<QMainWindow *()> &createMainWindow);

// The steps after the connection, for tests: creates missing tables and asks
// for the super user's password when the module has none. False: the user left.
bool prepareDatabase(QWidget *parent);

} // namespace frame
