#pragma once
// The five office programs with their main windows, for tests that go
// through every program.
#include "HabitChecks.h"
#include "TempDatabase.h"

#include "frame/Session.h"
#include "frame/windows/MdiMainWindow.h"

#include "evaluation/windows/MainWindow.h"
#include "scores/windows/MainWindow.h"
#include "staff/windows/MainWindow.h"
#include "students/windows/MainWindow.h"
#include "timetable/windows/MainWindow.h"

#include <QAction>

#include <array>
#include <functional>
#include <memory>

namespace testsupport {

struct Program {
    const char *name;
    frame::ProgramInfo (*info)();
    std::function<frame::MdiMainWindow *()> create;
};

inline const std::array<Program, 5> &allPrograms()
{
    static const std::array<Program, 5> programs{{
        {"RollBook", &frame::ProgramInfo::rollBook, [] { return new students::TFmain; }},
        {"ScoreDesk", &frame::ProgramInfo::scoreDesk, [] { return new scores::Tfrm_main; }},
        {"MeritBoard", &frame::ProgramInfo::meritBoard, [] { return new evaluation::Tfrm_main; }},
        {"Timetabler", &frame::ProgramInfo::timetabler, [] { return new timetable::Tfrm_main; }},
        {"StaffDesk", &frame::ProgramInfo::staffDesk, [] { return new staff::Tfrm_main; }},
    }};
    return programs;
}

// The programs' places in allPrograms().
enum ProgramIndex { RollBook, ScoreDesk, MeritBoard, Timetabler, StaffDesk };

// A program's main window on a new database of one engine, shown active at a
// clerk's screen size; open() runs a command of its menus.
struct RunningProgram {
    RunningProgram(ProgramIndex index, const QString &engine) : db(engine)
    {
        frame::Session::setProgram(allPrograms()[index].info());
        main.reset(allPrograms()[index].create());
        showActive(main.get());
    }
    // The child window the command opened (or brought up).
    QWidget *open(const QString &command)
    {
        main->findChild<QAction *>(command)->trigger();
        return activeChild(main.get());
    }
    TempDatabase db;
    std::unique_ptr<frame::MdiMainWindow> main;
};

} // namespace testsupport
