#pragma once
// The built serial K7 driver (libScanComK7.so) against the simulated reader on
// a pseudo-terminal, for the reading benchmarks: either bound in a
// ReaderSession as the reading windows use it (driver calls on the session's
// worker thread, database work handed back to this thread), or bound on this
// thread alone.
#include "bench/BenchSupport.h"
#include "reading/DriverBinding.h"
#include "reading/ReaderSession.h"
#include "reading/tests/ReaderFixture.h"

#include <QEventLoop>
#include <QTemporaryDir>

namespace benchreader {

constexpr int kSerialK7 = 3; // the reader type of libScanComK7.so

class BindingLink : public reading::ReaderLink {
public:
    explicit BindingLink(reading::DriverBinding &b) : m_binding(b) {}
    void send(const QByteArray &command) override { m_binding.send(command); }
    QByteArray fetch() override { return m_binding.fetch(); }

private:
    reading::DriverBinding &m_binding;
};

// The simulated reader, and the drivers in a program folder (a temporary one
// unless one is given).
class ReaderRig {
public:
    explicit ReaderRig(const QString &programFolder = {})
        : m_folder(programFolder.isEmpty() ? m_ownFolder.path() : programFolder)
    {
        readingtest::installDrivers(m_folder);
    }

    // The sheets the reader holds next, one line each (readers/sim's format).
    void load(const QString &sheets) { m_reader.load(sheets); }

    // Binds the session to the driver as the reading windows do and waits; a
    // failure ends the benchmark with an error (false).
    bool bindSession(benchmark::State &state, reading::ReaderSession &session, int bufferSize)
    {
        session.setBufferSize(bufferSize);
        QEventLoop loop;
        QObject::connect(&session, &reading::ReaderSession::bindFinished, &loop, &QEventLoop::quit);
        session.bind(kSerialK7, m_folder);
        loop.exec();
        return bound(state, session.isBound());
    }

    // Binds the driver on this thread, for link().
    bool bindHere(benchmark::State &state, int bufferSize)
    {
        m_driver.setBufferSize(bufferSize);
        return bound(state, m_driver.bind(kSerialK7, m_folder) == reading::DriverBinding::Status::Bound);
    }
    reading::ReaderLink &link() { return m_link; }

private:
    static bool bound(benchmark::State &state, bool ok)
    {
        if (!ok)
            state.SkipWithError("the driver could not be bound");
        return ok;
    }

    QTemporaryDir m_ownFolder;
    QString m_folder;
    readingtest::SimulatedK7 m_reader; // on COM1 before any binding
    reading::DriverBinding m_driver;
    BindingLink m_link{m_driver};
};

// Starts a run with start() and serves the session's calls home until it ends.
template <typename Start>
reading::RunResult waitForRun(reading::ReaderSession &session, Start start)
{
    reading::RunResult result;
    QEventLoop loop;
    QObject::connect(&session, &reading::ReaderSession::runFinished, &loop, [&](const reading::RunResult &r) {
        result = r;
        loop.quit();
    });
    if (!start())
        return result;
    loop.exec();
    return result;
}

} // namespace benchreader
