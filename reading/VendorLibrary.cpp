/*
 * Loads the vendor's reading library and adapts its C entry points to VendorInterface. The
 * constructor either binds all eleven names or records m_problem and holds no library. isBound
 * then gates every call: an unusable library returns kNotBound or does nothing, and errorText
 * returns the load problem instead. Text that the library writes into fixed buffers is cut at the
 * first NUL.
 */
#include "VendorLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstring>
#include <type_traits>

namespace reading {

namespace {

// A text the library wrote into a buffer, cut at its first NUL.
QByteArray cutAtNul(const char *buffer, int capacity)
{
    // The search is limited to the buffer's capacity, so a buffer filled without a terminator is
    // taken whole and nothing past its end is read.
    const void *nul = std::memchr(buffer, '\0', static_cast<size_t>(capacity));
    return QByteArray(buffer, nul ? static_cast<const char *>(nul) - buffer : capacity);
}

} // namespace

VendorLibrary::VendorLibrary(const QString &programFolder)
{
    const QString beside = QDir(programFolder).filePath(fileName());
    // A copy in the program folder takes precedence. Otherwise the bare file name leaves the
    // lookup to QLibrary's system search.
    m_library = std::make_unique<QLibrary>(QFileInfo::exists(beside) ? beside : fileName());
    if (!m_library->load()) {
        m_problem = QStringLiteral("无法装入读卡接口库 %1：%2").arg(fileName(), m_library->errorString());
        // Releasing the object here means the destructor does not unload a library that never
        // loaded.
        m_library.reset();
        return;
    }
    QStringList missing;
    // The cast goes through decltype to each member's exact pointer type, so one helper serves
    // every signature. Every missing name is collected, so a single message lists all of them.
    const auto bind = [&](auto &entry, const char *name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(m_library->resolve(name));
        if (!entry)
            missing << QString::fromLatin1(name);
    };
    bind(m_initialize, "OMR_Initialize");
    bind(m_clear, "OMR_ClrFmtBuf");
    bind(m_load, "OMR_LoadFmtFile");
    bind(m_grey, "OMR_SetLocValue");
    bind(m_skew, "OMR_SetShiftValue");
    bind(m_start, "OMR_StartReadPaper");
    bind(m_result, "OMR_GetReadResult");
    bind(m_line, "OMR_GetResultString");
    bind(m_lastError, "OMR_GetLastError");
    bind(m_errorText, "OMR_GetErrorString");
    bind(m_exit, "OMR_Exit");
    // A partly bound library is not kept: it is unloaded and released, and m_problem stays set, so
    // isBound is false.
    if (!missing.isEmpty()) {
        m_problem = QStringLiteral("读卡接口库 %1 中没有 %2").arg(m_library->fileName(), missing.join(", "));
        m_library->unload();
        m_library.reset();
    }
}

VendorLibrary::~VendorLibrary()
{
    if (m_library)
        m_library->unload();
}

int VendorLibrary::initialize(const QString &port, int baudRate)
{
    // The temporary from toLocal8Bit lives until the end of the full expression, so the pointer
    // stays valid for the whole call.
    return isBound() ? m_initialize(port.toLocal8Bit().constData(), baudRate) : kNotBound;
}

void VendorLibrary::clearFormats()
{
    if (isBound())
        m_clear();
}

int VendorLibrary::loadFormat(const QString &path)
{
    return isBound() ? m_load(QFile::encodeName(path).constData()) : kNotBound;
}

void VendorLibrary::setGrey(int level)
{
    if (isBound())
        m_grey(level);
}

void VendorLibrary::setSkew(int level)
{
    if (isBound())
        m_skew(level);
}

void VendorLibrary::startReading()
{
    if (isBound())
        m_start(0);
}

int VendorLibrary::readResult()
{
    return isBound() ? m_result() : kNotBound;
}

QByteArray VendorLibrary::resultLine()
{
    if (!isBound())
        return {};
    // The buffer is zero-filled, so if the library writes nothing the result is an empty line.
    char buffer[OMR_RESULT_BUFFER] = {};
    m_line(buffer);
    return cutAtNul(buffer, OMR_RESULT_BUFFER);
}

int VendorLibrary::lastError()
{
    return isBound() ? m_lastError() : kNotBound;
}

QString VendorLibrary::errorText(int code)
{
    // When unbound, every code yields the load problem, so a failure reported through errorText
    // shows why the library cannot be used.
    if (!isBound())
        return m_problem;
    char buffer[OMR_ERROR_BUFFER] = {};
    m_errorText(code, buffer);
    return QString::fromUtf8(cutAtNul(buffer, OMR_ERROR_BUFFER));
}

void VendorLibrary::exit()
{
    if (isBound())
        m_exit();
}

} // namespace reading
