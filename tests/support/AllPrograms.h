#pragma once
// The five office programs with their main windows, for tests that go
// through every program.
#include "frame/Session.h"
#include "frame/windows/MdiMainWindow.h"

#include "evaluation/windows/MainWindow.h"
#include "scores/windows/MainWindow.h"
#include "staff/windows/MainWindow.h"
#include "students/windows/MainWindow.h"
#include "timetable/windows/MainWindow.h"

#include <array>
#include <functional>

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

} // namespace testsupport
