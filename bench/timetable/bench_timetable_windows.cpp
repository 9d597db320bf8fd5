// Timetabler's windows and printed timetables on the large school
// (LargeSchool.h) with every grade arranged, on the offscreen platform, each
// step reported in milliseconds:
// - the weekly-hours window ("课时表设置") opened from the menu and every grade
//   chosen in it in turn;
// - the class editor ("班级课程表设置") opened on grade 1 and stepped through its
//   twenty classes with "下一班";
// - the A3 school timetable by class (one page) and the A5 class timetables of
//   the whole school (120 pages) written as PDF.
// Run with SUITE_PG_* set to measure PostgreSQL too.
#include "LargeSchool.h"
#include "TimetableFixture.h"
#include "bench/BenchSupport.h"

#include "timetable/Arranger.h"
#include "timetable/CurrentGrade.h"
#include "timetable/LessonEditing.h"
#include "timetable/TimetableReports.h"
#include "timetable/windows/ClassTimetableEditor.h"
#include "timetable/windows/WeeklyHoursWindow.h"
#include "timetable/windows/MainWindow.h"

#include "frame/windows/Grid.h"
#include "frame/windows/ShowForm.h"
#include "tests/support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using benchschool::kGrades;

double msSince(const QElapsedTimer &clock) { return clock.nsecsElapsed() / 1e6; }

// The large school with its basic data, every grade arranged, and the report
// templates in the program folder.
std::unique_ptr<testsupport::TempDatabase> arrangedSchool(const QString &engine)
{
    auto t = std::make_unique<testsupport::TempDatabase>(engine);
    sample::buildSchool(t->db(), benchschool::largeSchool());
    benchschool::deriveBasicData(t->db());
    for (int g = 1; g <= kGrades; ++g) {
        timetable::Arranger arranger(sample::gradeName(g), std::uint64_t(g));
        arranger.load(t->db());
        arranger.run();
        arranger.save(t->db());
    }
    fixture::copyTemplates(t->appDir(), QStringLiteral(TIMETABLE_REPORT_DIR));
    return t;
}

// Lets queued work (the total after a row move, frees on close) run as the event loop would.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <class W> W *openedWindow(timetable::Tfrm_main &main)
{
    for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
        if (auto *w = qobject_cast<W *>(sub->widget()))
            return w;
    return nullptr;
}

void weeklyHoursWindow(benchmark::State &state, const QString &engine)
{
    if (benchsupport::skipWithoutServer(state, engine))
        return;
    const auto school = arrangedSchool(engine);
    timetable::Tfrm_main main;
    main.show();
    double open = 0, grades = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        main.findChild<QAction *>("act_week_time")->trigger();
        settle();
        auto *window = openedWindow<timetable::Tfrm_grade_week_time>(main);
        open += msSince(clock);
        if (!window) {
            state.SkipWithError("the window did not open");
            return;
        }
        clock.restart();
        auto *gradeGrid = window->findChild<frame::Grid *>("grid_grade");
        for (int row = 1; row < kGrades; ++row) {
            gradeGrid->selectRow(row);
            settle();
        }
        grades += msSince(clock);
        frame::closeForm(window);
        settle();
    }
    state.counters["open_ms"] = open / double(state.iterations());
    state.counters["every_grade_ms"] = grades / double(state.iterations());
}

void classEditor(benchmark::State &state, const QString &engine)
{
    if (benchsupport::skipWithoutServer(state, engine))
        return;
    const auto school = arrangedSchool(engine);
    const int classes = int(timetable::gradeClassKeys(school->db(), sample::gradeName(1)).size());
    timetable::Tfrm_main main;
    main.show();
    double open = 0, steps = 0;
    for (auto _ : state) {
        timetable::current_grade = sample::gradeName(1);
        QElapsedTimer clock;
        clock.start();
        main.findChild<QAction *>("act_class_course")->trigger();
        settle();
        auto *editor = openedWindow<timetable::Tfrm_class_course>(main);
        open += msSince(clock);
        if (!editor) {
            state.SkipWithError("the editor did not open");
            return;
        }
        clock.restart();
        auto *next = editor->findChild<QPushButton *>("btn_next");
        for (int step = 1; step < classes; ++step) {
            next->click();
            settle();
        }
        steps += msSince(clock);
        if (editor->currentClass() != timetable::gradeClassKeys(school->db(), sample::gradeName(1)).value(classes - 1)) {
            state.SkipWithError("the editor did not reach the last class");
            return;
        }
        frame::closeForm(editor);
        settle();
    }
    const double runs = double(state.iterations());
    state.counters["open_ms"] = open / runs;
    state.counters["classes"] = classes;
    state.counters["step_ms"] = classes > 1 ? steps / runs / (classes - 1) : 0;
}

// Report 1 is the school timetable by class (A3), report 4 the class timetables (A5, a class per page).
void timetablePdf(benchmark::State &state, const QString &engine, int report)
{
    if (benchsupport::skipWithoutServer(state, engine))
        return;
    const auto school = arrangedSchool(engine);
    const QString pdf = school->appDir() + "/timetable.pdf";
    double fill = 0, layout = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const frame::Report r = timetable::classTimetableReport(school->db(), report, QString(), QString());
        fill += msSince(clock);
        r.writePdf(pdf);
        // Apart, what the page costs as a document before it is laid out on pages and printed.
        state.PauseTiming();
        clock.restart();
        std::unique_ptr<QTextDocument>(r.document());
        layout += msSince(clock);
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["pages"] = fixture::pdfPages(pdf);
    state.counters["rows_read_ms"] = fill / runs;
    state.counters["html_to_document_ms"] = layout / runs;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const QString engine : {"sqlite", "postgres"}) {
        benchmark::RegisterBenchmark(qPrintable("weekly_hours_window_every_grade/" + engine), weeklyHoursWindow, engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable("class_editor_open_and_step_grade/" + engine), classEditor, engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable("pdf_a3_school_timetable/" + engine), timetablePdf, engine, 1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable("pdf_a5_class_timetables/" + engine), timetablePdf, engine, 4)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
