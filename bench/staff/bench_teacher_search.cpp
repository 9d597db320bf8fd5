// Teacher search over an archive of 300 teachers, each with a photograph of
// about 1 MB: the search window's query (grid rows plus the current teacher's
// photo), the grid query alone, and for comparison a query that also carries
// every photograph. Run with SUITE_PG_* set to measure PostgreSQL too.
#include "staff/ColumnWidths.h"
#include "staff/TeacherArchive.h"
#include "staff/windows/TeacherSearchWindow.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kTeachers = 300;

// A JPEG of noise, which compresses badly: at least 1 MB.
QByteArray bigPhoto()
{
    for (int side = 600;; side += 50) {
        QImage image(side, side, QImage::Format_RGB32);
        QRandomGenerator random(42);
        for (int y = 0; y < side; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < side; ++x)
                line[x] = random.generate() | 0xff000000u;
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 95);
        if (bytes.size() >= 1024 * 1024)
            return bytes;
    }
}

// One archive at a time, since the program's one connection serves one engine.
std::unique_ptr<testsupport::TempDatabase> current;

testsupport::TempDatabase *archive(const QString &engine)
{
    if (current && current->engine() == engine)
        return current.get();
    current.reset();
    current = std::make_unique<testsupport::TempDatabase>(engine);
    const QByteArray photo = bigPhoto();
    const QStringList surnames = {"张", "王", "李", "赵", "刘", "陈"};
    frame::Transaction tx(current->db());
    for (int i = 0; i < kTeachers; ++i)
        frame::exec(current->db(),
                    "INSERT INTO xj_teacher_info (teacher_code, name, sex, course_group, duty, tech, edu_level, photo) "
                    "VALUES (?, ?, ?, ?, '教师', '中级职称', '大学本科', ?)",
                    {QString("T%1").arg(i, 4, 10, QChar('0')), surnames[i % surnames.size()] + QString("老师%1").arg(i),
                     i % 2 ? "男" : "女", QString("学科组%1").arg(i % 10), photo});
    tx.commit();
    return current.get();
}

bool haveEngine(benchmark::State &state, const QString &engine)
{
    if (engine == "postgres" && qEnvironmentVariable("SUITE_PG_PORT").isEmpty()) {
        state.SkipWithError("no PostgreSQL server (SUITE_PG_PORT unset)");
        return false;
    }
    return true;
}

// The search window: criteria typed, "查询" pressed, grid and current photo shown.
void searchWindow(benchmark::State &state, const QString &engine)
{
    if (!haveEngine(state, engine))
        return;
    archive(engine);
    staff::Tfrm_teacher_search window;
    auto *name = window.findChild<QLineEdit *>("edit_name");
    auto *query = window.findChild<QPushButton *>("btn_query");
    auto *result = window.findChild<QLabel *>("label_result");
    for (auto _ : state) {
        name->setText("王");
        query->click();
        benchmark::DoNotOptimize(result->text());
        name->clear();
        query->click();
    }
    state.counters["teachers"] = kTeachers;
}

// The grid query alone (no photos), all teachers.
void gridQuery(benchmark::State &state, const QString &engine)
{
    if (!haveEngine(state, engine))
        return;
    testsupport::TempDatabase *db = archive(engine);
    frame::GridModel model("xj_teacher_info", "id", staff::TeacherArchive::gridColumns());
    for (auto _ : state) {
        model.load(db->db(), staff::TeacherArchive::filter({}));
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// For comparison: a query that brings every photograph along.
void queryWithPhotos(benchmark::State &state, const QString &engine)
{
    if (!haveEngine(state, engine))
        return;
    testsupport::TempDatabase *db = archive(engine);
    for (auto _ : state) {
        QSqlQuery q = frame::exec(db->db(), "SELECT * FROM xj_teacher_info WHERE 1=1");
        qint64 bytes = 0;
        while (q.next())
            bytes += q.value("photo").toByteArray().size();
        benchmark::DoNotOptimize(bytes);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    frame::MessageBox::setScripted(true);
    for (const QString engine : {"sqlite", "postgres"}) {
        const std::string e = engine.toStdString();
        benchmark::RegisterBenchmark(("teacher_search_window/" + e).c_str(), searchWindow, engine)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("teacher_grid_query/" + e).c_str(), gridQuery, engine)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("teacher_query_with_photos/" + e).c_str(), queryWithPhotos, engine)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current.reset();
    return 0;
}
