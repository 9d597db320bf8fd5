/*
 * Builds the reader's text commands and turns its raw replies into a read status, a sheet line or
 * an operator message.
 */
#include "ReaderCommands.h"

#include <QFile>

namespace reading {

QByteArray formatCommand(const QString &formatFile)
{
    // The driver opens the file by this name: the file system's own encoding.
    return "S " + QFile::encodeName(formatFile) + "/";
}

QByteArray readCommand() { return QByteArrayLiteral("R/"); }

// Three digits, 110 blanks and the slash make a 114-byte command, which fits the 256-byte buffer.
QByteArray dataCommand() { return "001" + QByteArray(110, ' ') + "/"; }

QByteArray releaseCommand() { return QByteArrayLiteral("-/"); }

bool fitsCommandBuffer(const QByteArray &command) { return command.size() < kCommandBufferSize; }

ReadReply parseReadReply(const QByteArray &reply)
{
    const QByteArray head = reply.left(2);
    if (head == "OK")
        return {true, {}};
    // Anything but a leading OK is an error, with the first two characters trimmed as its code.
    // "03" stays "03", and a blank reply gives an empty code.
    return {false, QString::fromLatin1(head).trimmed()};
}

QString sheetLineFromReply(const QByteArray &reply)
{
    QByteArray line = reply.left(kSheetLineLimit);
    const int nul = line.indexOf('\0');
    if (nul >= 0)
        line.truncate(nul);
    // Latin-1 maps each byte to exactly one character, and only blanks are trimmed below, so other
    // control bytes at either end are kept.
    QString text = QString::fromLatin1(line);
    int start = 0;
    int end = text.size();
    while (start < end && text.at(start) == u' ')
        ++start;
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.mid(start, end - start);
}

QString read_error_text(int code)
{
    switch (code) {
    case 1: return QStringLiteral("无格式命令错！");
    case 2: return QStringLiteral("内存溢出！");
    case 3: return QStringLiteral("双张错！");
    case 4: return QStringLiteral("类型标志错！");
    case 5: return QStringLiteral("检测点线错！");
    case 6: return QStringLiteral("命令或命令参数错！");
    case 7: return QStringLiteral("卡纸或同步信号错！");
    default: return {};
    }
}

QString readErrorMessage(const QString &code)
{
    bool ok = false;
    // Base 10 reads a leading zero as plain decimal, so " 03" trims and parses to 3. A text that
    // is no number yields an empty message.
    const int n = code.trimmed().toInt(&ok, 10);
    return ok ? read_error_text(n) : QString();
}

} // namespace reading
