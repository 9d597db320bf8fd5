#pragma once
#include "DriverBinding.h"
#include "ReadingRun.h"

#include <QObject>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <functional>

namespace reading {

// The driver of one reading window, driven from a worker thread of its own so
// that the window stays alive while the reader works. Binding, every exchange
// and the release run on that thread, one after the other; what a run does with
// a sheet (database work) and the driver's own messages are handed to the
// thread that created the session (the GUI thread), which the worker waits for.
class ReaderSession : public QObject {
    Q_OBJECT
public:
    explicit ReaderSession(QObject *parent = nullptr);
    // Stops a run after its current exchange and frees the library.
    ~ReaderSession() override;

    // Binds the model's driver; bindFinished follows.
    void bind(int readerType, const QString &programFolder);
    DriverBinding::Status status() const { return m_status.load(); }
    bool isBound() const { return status() == DriverBinding::Status::Bound; }
    // True from bind() or start() until its finished signal.
    bool isBusy() const { return m_busy.load(); }

    // Starts a run; take() is called on this object's thread for each sheet line.
    // Returns false (nothing started) while busy.
    bool start(const QString &formatFile, bool oneSheet, std::function<SheetVerdict(const QString &)> take);
    // The driver's command and reply buffers (DriverBinding::setBufferSize); before bind().
    void setBufferSize(int size);
    // Runs a reading loop of the caller's own on the worker thread: it talks to
    // the driver through the link, does its database work through callHome
    // (which runs a step on this object's thread and waits; false when the
    // session is going away) and asks stopRequested between cards. runFinished
    // follows. Returns false (nothing started) while busy.
    using CallHome = std::function<bool(const std::function<void()> &)>;
    using CustomRun =
        std::function<RunResult(ReaderLink &link, const CallHome &callHome, const std::function<bool()> &stopRequested)>;
    bool startCustom(CustomRun run);
    // The run ends before its next sheet.
    void requestStop() { m_stop = true; }

signals:
    void bindFinished(int status);
    void sheetTaken(int storedSoFar);
    void runFinished(const reading::RunResult &result);
    // A message of the driver; the driver waits until the slots return.
    void driverMessage(const QString &text, const QString &caption);

private:
    // Runs fn on this object's thread and waits for it, unless the session is going away.
    bool callHome(const std::function<void()> &fn);

    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
    DriverBinding m_binding;     // used on m_thread only
    std::atomic<DriverBinding::Status> m_status{DriverBinding::Status::Unbound};
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_closing{false};
};

} // namespace reading

Q_DECLARE_METATYPE(reading::RunResult)
