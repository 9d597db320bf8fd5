#include "DumpFile.h"
#include "BackupError.h"
#include "ClientTool.h"
#include "DumpCharset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace backup {

namespace {

// Cuts pg_restore's text into lines as it arrives. Each byte is searched for
// a line break once, and the lines handed on are dropped from the buffer only
// once they outweigh what is left, so reading costs as much as the text is
// long; a line longer than the limit refuses the file before it is held whole.
class LineReader {
public:
    LineReader(const QString &file, qsizetype limit) : m_file(file), m_limit(limit) {}

    void add(const QByteArray &bytes, const std::function<void(QByteArrayView)> &line)
    {
        m_buffer += bytes;
        for (;;) {
            const qsizetype end = m_buffer.indexOf('\n', m_searched);
            m_searched = end < 0 ? m_buffer.size() : end + 1;
            requireWithinLimit((end < 0 ? m_buffer.size() : end) - m_start);
            if (end < 0)
                break;
            line(QByteArrayView(m_buffer).sliced(m_start, end - m_start));
            m_start = m_searched;
        }
        if (m_start > m_buffer.size() - m_start) {
            m_buffer.remove(0, m_start);
            m_searched -= m_start;
            m_start = 0;
        }
    }

    // The last line, when the text does not end with a line break.
    void finish(const std::function<void(QByteArrayView)> &line)
    {
        if (m_start < m_buffer.size())
            line(QByteArrayView(m_buffer).sliced(m_start));
        m_buffer.clear();
        m_start = m_searched = 0;
    }

private:
    void requireWithinLimit(qsizetype length) const
    {
        if (length > m_limit)
            throw BackupError::damaged(m_file, QString("其中有一行数据长于 %1 MB。").arg(m_limit / (1024 * 1024)));
    }

    QString m_file;
    qsizetype m_limit;
    QByteArray m_buffer;
    qsizetype m_start = 0;    // where the line being read begins
    qsizetype m_searched = 0; // how far the buffer has been searched for its end
};

// How far pg_restore (process `pid`) has read the file at `path`, as the
// system keeps it for the file it holds open; -1 when that cannot be told.
class ReadPosition {
public:
    ReadPosition(qint64 pid, const QString &path) : m_pid(pid), m_path(QFileInfo(path).canonicalFilePath()) {}

    qint64 bytes()
    {
        if (m_fd.isEmpty() && !find())
            return -1;
        QFile info(QString("/proc/%1/fdinfo/%2").arg(m_pid).arg(m_fd));
        if (!info.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray first = info.readLine();
        return first.startsWith("pos:") ? first.mid(4).trimmed().toLongLong() : -1;
    }

private:
    bool find()
    {
        const QDir fds(QString("/proc/%1/fd").arg(m_pid));
        for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (QFileInfo(fds.filePath(fd)).symLinkTarget() == m_path) {
                m_fd = fd;
                return true;
            }
        return false;
    }

    qint64 m_pid;
    QString m_path;
    QString m_fd;
};

} // namespace

DumpFile::DumpFile(const QString &file) : m_file(file), m_path(QFileInfo(file).absoluteFilePath()) {}

DumpFile::~DumpFile()
{
    for (QProcess *left : {m_contents.get(), m_definitions.get()})
        if (left) {
            left->kill();
            left->waitForFinished();
        }
}

namespace {

const QString restoreTool = QStringLiteral("pg_restore");

QStringList contentsArguments(const QString &path) { return {"--list", path}; }

// With the owners and rights, which a restore gives again from their words.
QStringList definitionsArguments(const QString &path) { return {"--schema-only", "--file=-", path}; }

// Each part is read within the bound: no backup of the suite comes near it.
QByteArray definitionsPart(const QString &file, std::unique_ptr<QProcess> &process, const QStringList &arguments,
                           const Progress &progress)
{
    if (!process)
        process = startTool(restoreTool, arguments);
    const ToolRun run = finishTool(*process, restoreTool, progress, kDefinitionsLimit);
    process.reset();
    if (run.overLimit)
        throw BackupError::damaged(file, QString("其中数据表的定义超过 %1 MB。").arg(kDefinitionsLimit / (1024 * 1024)));
    if (run.stopped)
        throw BackupError("数据恢复失败：" + toolStopped(restoreTool));
    if (run.exitCode != 0)
        throw BackupError::damaged(file, run.errors);
    return run.output;
}

} // namespace

void DumpFile::startReading()
{
    m_contents = startTool(restoreTool, contentsArguments(m_path));
    m_definitions = startTool(restoreTool, definitionsArguments(m_path));
}

QString DumpFile::contents(const Progress &progress)
{
    return QString::fromLatin1(definitionsPart(m_file, m_contents, contentsArguments(m_path), progress));
}

QByteArray DumpFile::definitions(const Progress &progress)
{
    QByteArray script = definitionsPart(m_file, m_definitions, definitionsArguments(m_path), progress);
    const QByteArray named = scriptEncoding(m_file, script);
    m_encoding = named.isEmpty() ? QByteArray("UTF8") : named;
    return script;
}

void DumpFile::readRows(const std::function<void(QByteArrayView line)> &line, const Progress &progress,
                        const std::function<void(double read)> &read) const
{
    QProcess text;
    text.setProgram(clientTool(restoreTool));
    text.setArguments({"--data-only", "--file=-", m_path});
    text.setStandardInputFile(QProcess::nullDevice());
    text.start();
    if (!text.waitForStarted())
        throw BackupError(QString("无法启动 %1：%2").arg(QDir::toNativeSeparators(text.program()), text.errorString()));
    LineReader lines(m_file, kDumpLineLimit);
    ReadPosition position(text.processId(), m_path);
    const qint64 size = QFileInfo(m_path).size();
    QElapsedTimer sinceLook;
    const auto tell = [&] {
        if (sinceLook.isValid() && sinceLook.elapsed() < 100)
            return;
        sinceLook.start();
        if (const qint64 bytes = position.bytes(); bytes >= 0) {
            progress.bytes(bytes, size);
            if (read && size > 0)
                read(double(bytes) / double(size));
        } else {
            progress.alive();
        }
    };
    try {
        while (text.state() != QProcess::NotRunning || text.bytesAvailable() > 0) {
            if (text.bytesAvailable() == 0 && !text.waitForReadyRead(100)) {
                tell();
                continue;
            }
            lines.add(text.readAllStandardOutput(), line);
            tell();
        }
        lines.add(text.readAllStandardOutput(), line);
        lines.finish(line);
    } catch (...) {
        text.kill();
        text.waitForFinished();
        throw;
    }
    // Ended from outside, it says nothing of the file.
    if (text.exitStatus() != QProcess::NormalExit)
        throw BackupError("数据恢复失败：" + toolStopped(restoreTool));
    if (text.exitCode() != 0)
        throw BackupError::damaged(m_file, QString::fromLocal8Bit(text.readAllStandardError()).trimmed());
    progress.bytes(size, size);
}

} // namespace backup
