/*
 * Runs every driver call on one worker thread and brings each callback, verdict and signal back to
 * the session's own thread. A worker QObject living on m_thread receives queued jobs: binding,
 * buffer size and runs. start and startCustom refuse while m_busy is set, and each job clears it
 * on the session thread just before its finishing signal. callHome is the way back: it queues a
 * function to the session and polls until it has run, giving up once m_closing is set so that the
 * destructor's wait cannot deadlock with it.
 */
#include "ReaderSession.h"

#include <QMetaObject>

namespace reading {

namespace {

class BindingLink : public ReaderLink {
public:
    explicit BindingLink(DriverBinding &b) : m_binding(b) {}
    void send(const QByteArray &command) override { m_binding.send(command); }
    QByteArray fetch() override { return m_binding.fetch(); }

private:
    DriverBinding &m_binding;
};

} // namespace

ReaderSession::ReaderSession(QObject *parent) : QObject(parent)
{
    // Registered so that RunResult can travel through queued connections.
    qRegisterMetaType<reading::RunResult>();
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    // The worker is deleted on its own thread once that thread's event loop ends.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName("reader");
    m_thread.start();
}

ReaderSession::~ReaderSession()
{
    m_stop = true;
    m_closing = true;
    // The release is queued to the worker because driver calls must come from the thread that
    // bound it. m_stop and m_closing are set first so a running job can wind down instead of
    // blocking.
    QMetaObject::invokeMethod(m_worker, [this] { m_binding.release(); }, Qt::QueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool ReaderSession::callHome(const std::function<void()> &fn)
{
    // On the session's own thread the function runs at once, since queuing it and then waiting
    // would block the very thread that must run it.
    if (QThread::currentThread() == thread()) {
        fn();
        return true;
    }
    // Not a blocking queued call: the session may be on its way out, and then
    // the worker must not wait for a thread that is waiting for the worker.
    QSemaphore done;
    QMetaObject::invokeMethod(
        this,
        [&fn, &done] {
            fn();
            done.release();
        },
        Qt::QueuedConnection);
    // Polls every 50 ms so a closing session can end the wait. A false result means fn may not
    // have run.
    while (!done.tryAcquire(1, 50))
        if (m_closing)
            return false;
    return true;
}

void ReaderSession::bind(int readerType, const QString &programFolder)
{
    // m_busy is set without a check, so a run started before the bind job finishes is refused.
    m_busy = true;
    QMetaObject::invokeMethod(
        m_worker,
        [this, readerType, programFolder] {
            const auto status = m_binding.bind(readerType, programFolder, [this](const QString &text, const QString &caption) {
                callHome([&] { emit driverMessage(text, caption); });
            });
            m_status = status;
            callHome([&] {
                m_busy = false;
                emit bindFinished(static_cast<int>(status));
            });
        },
        Qt::QueuedConnection);
}

void ReaderSession::setBufferSize(int size)
{
    // Queued behind any pending bind, so the size applies to the binding that results from it.
    QMetaObject::invokeMethod(m_worker, [this, size] { m_binding.setBufferSize(size); }, Qt::QueuedConnection);
}

bool ReaderSession::startCustom(CustomRun run)
{
    // exchange makes the check and the claim one step, so two starts cannot both get through.
    if (m_busy.exchange(true))
        return false;
    m_stop = false;
    QMetaObject::invokeMethod(
        m_worker,
        [this, run = std::move(run)] {
            BindingLink link(m_binding);
            const RunResult result =
                run(link, [this](const std::function<void()> &fn) { return callHome(fn); }, [this] { return m_stop.load(); });
            callHome([&] {
                m_busy = false;
                emit runFinished(result);
            });
        },
        Qt::QueuedConnection);
    return true;
}

bool ReaderSession::start(const QString &formatFile, bool oneSheet, std::function<SheetVerdict(const QString &)> take)
{
    if (m_busy.exchange(true))
        return false;
    m_stop = false;
    QMetaObject::invokeMethod(
        m_worker,
        [this, formatFile, oneSheet, take = std::move(take)] {
            BindingLink link(m_binding);
            int stored = 0;
            const RunResult result = runReading(
                link, formatFile, oneSheet,
                [&](const QString &line) {
                    // take runs on the session thread. Only Stored verdicts advance the count sent
                    // with sheetTaken: three stored sheets and one refused sheet emit 1, 2 and 3.
                    SheetVerdict verdict = SheetVerdict::failed({});
                    if (!callHome([&] {
                            verdict = take(line);
                            if (verdict.kind == SheetVerdict::Stored)
                                emit sheetTaken(++stored);
                        }))
                        verdict = SheetVerdict::refused({}); // going away: give the sheet back
                    return verdict;
                },
                [this] { return m_stop.load(); });
            callHome([&] {
                m_busy = false;
                emit runFinished(result);
            });
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace reading
