/*
 * Drives one card-reading run over a ReaderLink and keeps the read cards in eva_read_answer.
 * readCardRun sends the format command, then a read command for each card. After each successful
 * read it fetches the ordinary groups and, only when the layout has one, the class teacher's
 * group. It hands both texts to the caller's store until a reader error, a failed store or a stop
 * request, and then sends the release command. The remaining functions are the card table queries,
 * the per-run prepared insert, the reader error texts and the format file name kept in an ini
 * file.
 */
#include "CardReading.h"
#include "frame/Database.h"
#include "frame/IniFile.h"
#include "reading/ReaderCommands.h"

#include <QDir>

namespace evaluation {

// A readerType other than 6 maps codes 1 to 7; type 6 maps 10 to 20, 30 to 36, 40 and 41. Any
// other code gives an empty text, so code 3 on reader 6 yields an empty message.
QString read_error_text(int code, int readerType)
{
    if (readerType != 6) {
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
    switch (code) {
    case 10: return QStringLiteral("等待串口超时");
    case 11: return QStringLiteral("信息卡跟张");
    case 12: return QStringLiteral("信息卡连张");
    case 13: return QStringLiteral("进纸超时");
    case 14: return QStringLiteral("信息卡超长");
    case 15: return QStringLiteral("信息卡过短");
    case 16: return QStringLiteral("信息卡重张");
    case 17: return QStringLiteral("纸仓上升超时");
    case 18: return QStringLiteral("错误处理未完成");
    case 19: return QStringLiteral("收到上层的某一命令");
    case 20: return QStringLiteral("未知的硬件错误");
    case 30: return QStringLiteral("信息卡扭曲");
    case 31: return QStringLiteral("串口通讯校验错");
    case 32: return QStringLiteral("同步头个数错");
    case 33: return QStringLiteral("格式标志错");
    case 34: return QStringLiteral("检测点错");
    case 35: return QStringLiteral("其它阅读错");
    case 36: return QStringLiteral("读串口错");
    case 40: return QStringLiteral("打开串口错");
    case 41: return QStringLiteral("未打开 OMR 设备的电源开关，或串口参数设置错");
    default: return {};
    }
}

namespace {

// left() caps the reply at 1000 bytes, and fromLatin1 on the bare pointer stops at the first NUL,
// so anything after it is dropped.
QString replyText(const QByteArray &reply)
{
    // Bytes one to one, up to the NUL the driver put after the reply.
    return QString::fromLatin1(reply.left(kCardBufferSize - 1).constData());
}

} // namespace

CardRunResult readCardRun(reading::ReaderLink &link, const QString &formatFile, const CardLayout &layout,
                          int readerType, const CardStore &store, const std::function<bool()> &stopRequested)
{
    CardRunResult result;
    // All three commands are built and measured before anything is sent.
    const QByteArray format = reading::formatCommand(formatFile.trimmed());
    const QByteArray data = layout.dataCommand();
    const QByteArray classTeacher = layout.classTeacherCommand();
    // A command of 1001 or more bytes leaves no room for the NUL in the driver's buffer. The run
    // then returns CommandTooLong without sending the format or the release command.
    for (const QByteArray &command : {format, data, classTeacher})
        if (command.size() >= kCardBufferSize) {
            result.end = CardRunResult::CommandTooLong;
            return result;
        }
    link.send(format);
    for (;;) {
        // The stop is checked only before each read, so a card already fetched is still stored. An
        // empty function never stops the run.
        if (stopRequested && stopRequested()) {
            result.end = CardRunResult::Stopped;
            break;
        }
        link.send(reading::readCommand());
        const reading::ReadReply reply = reading::parseReadReply(link.fetch());
        if (!reply.ok) {
            result.end = CardRunResult::ReaderError;
            result.code = reply.code;
            bool isNumber = false;
            const int code = reply.code.toInt(&isNumber);
            // A reply that is no number ends the run like one without a text.
            result.message = isNumber ? read_error_text(code, readerType) : QString();
            break;
        }
        link.send(data);
        const QString result_2 = replyText(link.fetch());
        // Without a class-teacher group, result_1 is the layout's fixed text and the class-teacher
        // command is never sent.
        QString result_1 = layout.noClassTeacherGroup();
        if (layout.hasClassTeacherGroup()) {
            link.send(classTeacher);
            result_1 = replyText(link.fetch());
        }
        // The class-teacher part goes first. stored counts only the cards the store accepted.
        const QString failed = store(result_1, result_2);
        if (!failed.isEmpty()) {
            result.end = CardRunResult::StoreFailed;
            result.message = failed;
            break;
        }
        ++result.stored;
    }
    // Reached after every loop exit: stopped, reader error or failed store.
    link.send(reading::releaseCommand());
    return result;
}

int lastCardNumber(const QSqlDatabase &db, const QString &classCode)
{
    // COALESCE turns the MAX over no rows into 0. The class code is trimmed the same way as in
    // store, so both match the same rows.
    return frame::scalar(db, "SELECT COALESCE(MAX(id), 0) FROM eva_read_answer WHERE class_code = ?", {classCode.trimmed()})
        .toInt();
}

void deleteClassCards(const QSqlDatabase &db, const QString &classCode)
{
    frame::exec(db, "DELETE FROM eva_read_answer WHERE class_code = ?", {classCode.trimmed()});
}

CardInsert::CardInsert(const QSqlDatabase &db)
    : m_insert(db, "INSERT INTO eva_read_answer (class_code, id, result_1, result_2) VALUES (?, ?, ?, ?)")
{
}

QString CardInsert::store(const QString &classCode, int number, const QString &result_1, const QString &result_2)
{
    // A database error becomes its message, so the run can end with StoreFailed instead of
    // unwinding. Other exceptions pass through.
    try {
        m_insert.exec({classCode.trimmed(), number, result_1, result_2});
    } catch (const frame::DbError &e) {
        return e.message();
    }
    return {};
}


QStringList analysedClasses(const QSqlDatabase &db)
{
    return frame::column(db, "SELECT DISTINCT class_code FROM eva_read_score ORDER BY class_code");
}

// The vendor flag picks both the ini file and the default, pg.sht instead of pg.txt. That default
// applies when the key is absent.
QString loadCardFormatFile(const QString &programFolder, bool vendor)
{
    const QString ini = QDir(programFolder).filePath(vendor ? "read_file_pg_forqs.ini" : "read_file_pg.ini");
    return frame::IniFile(ini).readString("FileName", "FileName",
                                          QDir(programFolder).filePath(vendor ? "pg.sht" : "pg.txt"));
}

bool saveCardFormatFile(const QString &programFolder, bool vendor, const QString &file)
{
    const QString ini = QDir(programFolder).filePath(vendor ? "read_file_pg_forqs.ini" : "read_file_pg.ini");
    // Writes the same key that loadCardFormatFile reads; the result is the IniFile write's
    // success.
    return frame::IniFile(ini).writeString("FileName", "FileName", file);
}

} // namespace evaluation
