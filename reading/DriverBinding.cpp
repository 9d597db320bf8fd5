/*
 * Loads a reader model's driver library, binds its send and reply entry points and exchanges
 * NUL-terminated buffers of a set size with it. bind first releases any earlier library, then
 * loads, resolves, hooks and initialises in that order, undoing everything on a failure. release
 * detaches the message hook before unloading, so the driver is not left holding a pointer to this
 * binding.
 */
#include "DriverBinding.h"
#include "ReaderCommands.h"
#include "readers/OmrDriver.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

namespace reading {

DriverBinding::DriverBinding() = default;

DriverBinding::~DriverBinding() { release(); }

QString DriverBinding::statusMessage(Status status)
{
    switch (status) {
    case Status::LoadFailed: return QStringLiteral("调用驱动文件错误或者未联机！");
    case Status::EntryMissing: return QStringLiteral("读取驱动程序失败，请检查原因！");
    default: return {};
    }
}

void DriverBinding::hookTrampoline(const char *text, const char *caption, void *context)
{
    auto *self = static_cast<DriverBinding *>(context);
    // A missing context or an empty hook drops the driver's message.
    if (self && self->m_hook)
        self->m_hook(QString::fromUtf8(text), QString::fromUtf8(caption));
}

DriverBinding::Status DriverBinding::bind(int readerType, const QString &programFolder, MessageHook hook)
{
    release();
    m_model = readerModel(readerType);
    m_hook = std::move(hook);

    const QString beside = QDir(programFolder).filePath(m_model.libraryFile);
    // A copy beside the program wins. Otherwise the bare file name leaves the search to the
    // system.
    m_library = std::make_unique<QLibrary>(QFileInfo::exists(beside) ? beside : m_model.libraryFile);
    if (!m_library->load()) {
        m_library.reset();
        return m_status = Status::LoadFailed;
    }
    m_send = reinterpret_cast<EntryFunction>(m_library->resolve(m_model.sendEntry.constData()));
    // The reply entry is looked up only when send resolved, and either one missing releases the
    // library.
    m_reply = m_send ? reinterpret_cast<EntryFunction>(m_library->resolve(m_model.replyEntry.constData())) : nullptr;
    if (!m_send || !m_reply) {
        release();
        return m_status = Status::EntryMissing;
    }
    if (auto setHook = reinterpret_cast<OmrSetMessageHookFunction>(m_library->resolve("OmrSetMessageHook")))
        setHook(&DriverBinding::hookTrampoline, this);
    // Drivers from elsewhere have no OmrInit and are ready as loaded.
    if (auto init = reinterpret_cast<OmrInitFunction>(m_library->resolve("OmrInit")); init && init() == 0) {
        // release() also clears the hook just installed before it unloads the library.
        release();
        return m_status = Status::LoadFailed;
    }
    return m_status = Status::Bound;
}

QString DriverBinding::loadedFile() const { return m_library ? m_library->fileName() : QString(); }

bool DriverBinding::send(const QByteArray &command)
{
    // The command needs room for its NUL: with a size of 256, a 255-byte command is sent and a
    // 256-byte one is refused.
    if (!isBound() || command.size() >= m_bufferSize)
        return false;
    QByteArray buffer(m_bufferSize, '\0');
    std::memcpy(buffer.data(), command.constData(), static_cast<size_t>(command.size()));
    m_send(buffer.data());
    return true;
}

QByteArray DriverBinding::fetch()
{
    if (!isBound())
        return {};
    QByteArray buffer(m_bufferSize, '\0');
    m_reply(buffer.data());
    // The last byte is forced to NUL so that the copy below stops inside the buffer even if the
    // driver filled all of it.
    buffer[m_bufferSize - 1] = '\0';
    return QByteArray(buffer.constData());
}

void DriverBinding::release()
{
    if (m_library) {
        // The library may stay in the process (another user holds it): it must not call back into us.
        if (auto setHook = reinterpret_cast<OmrSetMessageHookFunction>(m_library->resolve("OmrSetMessageHook")))
            setHook(nullptr, nullptr);
        m_library->unload();
        m_library.reset();
    }
    m_send = nullptr;
    m_reply = nullptr;
    m_status = Status::Unbound;
}

} // namespace reading
