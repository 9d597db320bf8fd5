/*
 * Drives one reading session over a ReaderLink: checks the format file name, sends the format
 * command once, then loops sheet by sheet, sending the read command, parsing its reply, requesting
 * the data line and handing it to take(). The loop has no exit of its own; every run ends by
 * returning from one of its branches, with the count of stored sheets in the result. take()
 * decides per line whether the run goes on.
 */
#include "ReadingRun.h"
#include "ReaderCommands.h"

namespace reading {

RunResult runReading(ReaderLink &link, const QString &formatFile, bool oneSheet,
                     const std::function<SheetVerdict(const QString &line)> &take,
                     const std::function<bool()> &stopRequested)
{
    RunResult result;
    const QString file = formatFile.trimmed();
    // An empty or blank name returns before anything is sent, with stored 0.
    if (file.isEmpty())
        return {RunResult::NoFormatFile, QStringLiteral("请输入格式文件名！"), 0};
    const QByteArray format = formatCommand(file);
    // A cut path would name another file: refuse it whole.
    if (!fitsCommandBuffer(format))
        return {RunResult::CommandTooLong,
                QStringLiteral("格式文件的路径太长（超过%1个字节），读卡机无法接受，请把格式文件放到路径较短的文件夹中！")
                    .arg(kCommandBufferSize - 1 - 3),
                0};

    // The format goes out once, before the first sheet, and no reply to it is fetched.
    link.send(format);
    for (;;) {
        // Checked before each sheet, including the first; an empty callback never stops the run. A
        // stop sends no release command.
        if (stopRequested && stopRequested()) {
            result.end = RunResult::Stopped;
            return result;
        }
        link.send(readCommand());
        const ReadReply reply = parseReadReply(link.fetch());
        // On an error reply the sheet is given back before returning; result.stored keeps the
        // sheets already stored.
        if (!reply.ok) {
            link.send(releaseCommand());
            result.end = RunResult::ReaderError;
            result.message = readErrorMessage(reply.code);
            return result;
        }
        link.send(dataCommand());
        const QString line = sheetLineFromReply(link.fetch());
        // take() runs before the loop goes on, so the next read waits for the host's answer.
        const SheetVerdict verdict = take(line);
        if (verdict.kind != SheetVerdict::Stored) {
            link.send(releaseCommand());
            // Example: three sheets stored, then a refused one, gives end Refused, stored 3 and
            // the verdict's message.
            result.end = verdict.kind == SheetVerdict::Refused ? RunResult::Refused : RunResult::Failed;
            result.message = verdict.message;
            return result;
        }
        ++result.stored;
        // With oneSheet the first stored sheet ends the run, so stored is 1.
        if (oneSheet) {
            link.send(releaseCommand());
            result.end = RunResult::KeyStored;
            return result;
        }
    }
}

} // namespace reading
