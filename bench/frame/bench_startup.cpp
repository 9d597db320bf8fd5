// Start-up of a program on an existing database up to a shown login window:
// reading the connection files, connecting, checking the schema, listing the
// module's operators. Run with SUITE_PG_* set to measure PostgreSQL too.
#include "frame/Database.h"
#include "frame/OperatorLogin.h"
#include "frame/PasswordHash.h"
#include "frame/ProgramStart.h"
#include "frame/Session.h"
#include "frame/windows/LoginForm.h"
#include "frame/windows/SplashForm.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

void startUpToLogin(benchmark::State &state, const QString &engine)
{
    // PostgreSQL runs only with a server port set, while SQLite always runs.
    if (engine == "postgres" && qEnvironmentVariable("SUITE_PG_PORT").isEmpty()) {
        state.SkipWithError("no PostgreSQL server (SUITE_PG_PORT unset)");
        return;
    }
    frame::Session::setProgram(frame::ProgramInfo::rollBook());
    auto db = std::make_unique<testsupport::TempDatabase>(engine);
    // A super user and 50 operators under module '1' give the login window a list of operators to
    // load.
    frame::OperatorLogin(db->db(), "1").provisionSuperUser("bench");
    for (int i = 0; i < 50; ++i)
        frame::exec(db->db(), "INSERT INTO pub_operator (operator, pass, module_code, level) VALUES (?, ?, '1', '1')",
                    {QString("op%1").arg(i), "x"});
    // Closing the connection makes the first round connect from scratch, as a program start does.
    frame::Database::close();
    for (auto _ : state) {
        // The splash form reads the connection files and connects, so it has to be accepted before
        // anything else can use the database.
        frame::TSplashForm splash;
        if (splash.exec() != QDialog::Accepted) {
            state.SkipWithError("connection failed");
            break;
        }
        frame::prepareDatabase(nullptr);
        frame::Tfrm_login login;
        login.show();
        QApplication::processEvents();
        // Closing after each shown login makes every round pay for a full connection again.
        frame::Database::close();
    }
    // Reopens the connection the benchmark closed.
    frame::Database::open(db->settings(), db->appDir());
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the windows be created and shown without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("startup_to_login/sqlite", startUpToLogin, QString("sqlite"))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("startup_to_login/postgres", startUpToLogin, QString("postgres"))->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
