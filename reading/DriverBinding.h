#pragma once
#include "DriverTable.h"
#include "ReaderCommands.h"

#include <QByteArray>
#include <QLibrary>
#include <QString>
#include <functional>
#include <memory>

namespace reading {

// A reader driver library loaded for one reading window, with its two entry
// points bound. The start-up order is fixed: load, bind the send and reply
// entries, hand the driver a message hook, then let it find its reader
// (OmrInit; 0 means the reader did not identify itself, which counts as a
// failed load). Every call after binding must come from one thread.
class DriverBinding {
public:
    enum class Status { Unbound, Bound, LoadFailed, EntryMissing };
    // Receives the driver's own messages (text, caption), from the thread that called the driver.
    using MessageHook = std::function<void(const QString &text, const QString &caption)>;

    DriverBinding();
    ~DriverBinding();
    DriverBinding(const DriverBinding &) = delete;
    DriverBinding &operator=(const DriverBinding &) = delete;

    // Loads the model's library from programFolder, or by the system's search when it is not there.
    Status bind(int readerType, const QString &programFolder, MessageHook hook = {});
    Status status() const { return m_status; }
    bool isBound() const { return m_status == Status::Bound; }
    const ReaderModel &model() const { return m_model; }
    // The file that was loaded (empty when nothing was).
    QString loadedFile() const;

    // The size of the command and reply buffers, NUL included (kCommandBufferSize
    // unless a program's commands and replies are longer).
    void setBufferSize(int size) { m_bufferSize = qMax(size, kCommandBufferSize); }
    int bufferSize() const { return m_bufferSize; }

    // A command that does not fit the buffer with its NUL is not sent (false).
    bool send(const QByteArray &command);
    // The reply of the last command, read into a zeroed buffer.
    QByteArray fetch();

    // Frees the library (nothing when none is loaded).
    void release();

    // The operator's message for a failed binding; empty for Bound and Unbound.
    static QString statusMessage(Status status);

private:
    static void hookTrampoline(const char *text, const char *caption, void *context);

    ReaderModel m_model;
    std::unique_ptr<QLibrary> m_library;
    using EntryFunction = int (*)(char *);
    EntryFunction m_send = nullptr;
    EntryFunction m_reply = nullptr;
    MessageHook m_hook;
    int m_bufferSize = kCommandBufferSize;
    Status m_status = Status::Unbound;
};

} // namespace reading
