/*
 * Qt Test cases for the K7 command layer and the helpers around it. Pure functions are checked by
 * data-driven slot pairs, where each _data slot lists rows that its partner fetches: request
 * rewriting and reply lengths, frame building and checking, format-file commands and lines, ini
 * values and port paths. Driver tests build a fresh ReaderBehaviour per case and wire a K7Driver
 * to it through the in-process loopback transports. They then compare what the simulated reader
 * recorded in received with what the driver left in its reply and in the caller's buffer.
 */
#include "Loopback.h"
#include "MessageLog.h"

#include "readers/K7Command.h"
#include "readers/K7Driver.h"
#include "readers/K7UsbTransport.h"
#include "readers/Messages.h"
#include "readers/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace readers;
using readers::sim::ReaderBehaviour;
using readers::sim::parseSheets;

Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

namespace {

// Views a byte vector as a QByteArray so frames compare and print as QTest values.
QByteArray bytes(const std::vector<std::uint8_t> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), static_cast<qsizetype>(v.size()));
}

// A data request as a caller writes it: a three-digit start, one blank per column, then a slash;
// dataCommand(1, 3) is "001   /".
std::string dataCommand(int first, int columns)
{
    char head[8];
    std::snprintf(head, sizeof head, "%03d", first);
    return std::string(head) + std::string(static_cast<std::size_t>(columns), ' ') + "/";
}

// Gives an empty string when the file cannot be opened, otherwise the full path of the written
// file.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(content);
    return f.fileName();
}

} // namespace

class K7CommandTest : public QObject {
    Q_OBJECT

private slots:
    void requestTextAndReplyLength_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("replyLength");

        // Two-character commands pass unchanged, and their reply length of 5 is a two-character
        // answer plus the three frame bytes.
        QTest::newRow("read sheet") << QByteArray("R/") << QByteArray("R/") << 5;
        QTest::newRow("handshake") << QByteArray("SD/") << QByteArray("SD/") << 5;
        QTest::newRow("online") << QByteArray("OL/") << QByteArray("OL/") << 5;
        QTest::newRow("eject") << QByteArray("-/") << QByteArray("-/") << 5;
        // Data requests become "r A" followed by the start and the column count, each
        // right-aligned in four places, and the reply is the columns plus 3: 110 blanks give "r A
        // 1 110/" and 113.
        QTest::newRow("data 110 columns") << QByteArray(dataCommand(1, 110).c_str()) << QByteArray("r A   1 110/")
                                          << 113;
        QTest::newRow("class-teacher field") << QByteArray(dataCommand(268, 19).c_str())
                                             << QByteArray("r A 268  19/") << 22;
        QTest::newRow("evaluation card 267") << QByteArray(dataCommand(1, 267).c_str())
                                             << QByteArray("r A   1 267/") << 270;
        QTest::newRow("over 450 columns") << QByteArray(dataCommand(1, 460).c_str()) << QByteArray("r A   1 460/")
                                          << 463;
        // Blanks are counted with or without a closing slash, and a start padded with blanks
        // instead of zeros still counts: "  7" followed by two blanks gives start 7 and 2 columns.
        QTest::newRow("data without slash") << QByteArray("001   ") << QByteArray("r A   1   3/") << 6;
        QTest::newRow("right-aligned start") << QByteArray("  7  /") << QByteArray("r A   7   2/") << 5;
        // A start of 000, or one that is not all digits, leaves the command as it is, with the
        // default length 5.
        QTest::newRow("start 0 is no data request") << QByteArray("000 /") << QByteArray("000 /") << 5;
        QTest::newRow("letters are no number") << QByteArray("1ab  /") << QByteArray("1ab  /") << 5;
        // Raw r requests of 12 or 13 characters pass unchanged, "r A/" too with length 6, the
        // 14-character row is rewritten to ask for 6 columns, and a count that is no number leaves
        // only the three frame bytes.
        QTest::newRow("r short") << QByteArray("r A/") << QByteArray("r A/") << 6;
        QTest::newRow("r 12 characters") << QByteArray("r A   1 110/") << QByteArray("r A   1 110/") << 113;
        QTest::newRow("r 13 characters") << QByteArray("r A    1 110/") << QByteArray("r A    1 110/") << 113;
        QTest::newRow("r other length") << QByteArray("r A   1 12345/") << QByteArray("r A   1 006/") << 9;
        QTest::newRow("r count not a number") << QByteArray("r A   1 xyz/") << QByteArray("r A   1 xyz/") << 3;
        // Some keywords have their own reply lengths, matched case-sensitively: "BC" with an
        // argument gives 58, bare "BC/" gives 6 and "VDC/" gives 7; anything else gets 5.
        QTest::newRow("BC long") << QByteArray("BC 1/") << QByteArray("BC 1/") << 58;
        QTest::newRow("BC short") << QByteArray("BC/") << QByteArray("BC/") << 6;
        QTest::newRow("VDC") << QByteArray("VDC/") << QByteArray("VDC/") << 7;
        QTest::newRow("other keyword") << QByteArray("SM 3/") << QByteArray("SM 3/") << 5;
        QTest::newRow("unknown word") << QByteArray("XYZ/") << QByteArray("XYZ/") << 5;
        QTest::newRow("keywords are case-sensitive") << QByteArray("vdc/") << QByteArray("vdc/") << 5;
    }

    void requestTextAndReplyLength()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, sent);
        QFETCH(int, replyLength);
        const K7Request r = k7Request(command.toStdString());
        QCOMPARE(QByteArray::fromStdString(r.text), sent);
        QCOMPARE(static_cast<int>(r.replyLength), replyLength);
    }

    void frameBytes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("frame");
        // A frame is 0xCC, the text, 0xEE, then the XOR of all bytes before it: for "C/" that is
        // cc^43^2f^ee = 4e, and an empty text gives cc ee 22.
        QTest::newRow("C/") << QByteArray("C/") << QByteArray::fromHex("cc432fee4e");
        QTest::newRow("SD/") << QByteArray("SD/") << QByteArray::fromHex("cc53442fee1a");
        QTest::newRow("empty") << QByteArray() << QByteArray::fromHex("ccee22");
    }

    void frameBytes()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, frame);
        QCOMPARE(bytes(k7Frame(text.toStdString())), frame);
    }

    void replyCheck_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("text");
        const QByteArray ok = bytes(k7Frame("OK"));
        QByteArray badCheck = ok;
        badCheck[badCheck.size() - 1] = static_cast<char>(badCheck.back() ^ 1);
        QTest::newRow("good") << ok << QByteArray("OK");
        // A bit flipped in the check byte makes k7ReplyText give "28", the same code that a frame
        // too short to check gets; otherwise the text stops at the first NUL.
        QTest::newRow("wrong check byte") << badCheck << QByteArray("28");
        QTest::newRow("status") << bytes(k7Frame("07")) << QByteArray("07");
        QTest::newRow("stops at NUL") << bytes(k7Frame(std::string("A\0B", 3))) << QByteArray("A");
        QTest::newRow("too short for a frame") << QByteArray::fromHex("cc") << QByteArray("28");
        // The markers are not checked, only the XOR, as the reader firmware expects.
        QTest::newRow("markers not checked") << QByteArray::fromHex("004f4b0004") << QByteArray("OK");
    }

    void replyCheck()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, text);
        const auto *p = reinterpret_cast<const std::uint8_t *>(frame.constData());
        QCOMPARE(QByteArray::fromStdString(k7ReplyText(p, static_cast<std::size_t>(frame.size()))), text);
    }

    void formatFileCommand_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<bool>("isFormat");
        QTest::addColumn<QByteArray>("path");
        // "S " or "s " followed by a path is a format-file command; one trailing slash is dropped
        // and the path keeps its own slashes. "SD/" and a lone "S" are not format-file commands.
        QTest::newRow("absolute path") << QByteArray("S /home/office/format/k7.fmt/") << true
                                       << QByteArray("/home/office/format/k7.fmt");
        QTest::newRow("lower s") << QByteArray("s fmt.txt/") << true << QByteArray("fmt.txt");
        QTest::newRow("no slash") << QByteArray("S fmt.txt") << true << QByteArray("fmt.txt");
        QTest::newRow("handshake is no format") << QByteArray("SD/") << false << QByteArray();
        QTest::newRow("S alone") << QByteArray("S") << false << QByteArray();
    }

    void formatFileCommand()
    {
        QFETCH(QByteArray, command);
        QFETCH(bool, isFormat);
        QFETCH(QByteArray, path);
        QCOMPARE(isFormatFileCommand(command.toStdString()), isFormat);
        if (isFormat)
            QCOMPARE(QByteArray::fromStdString(formatFilePath(command.toStdString())), path);
    }

    void formatLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("carries");
        QTest::addColumn<QByteArray>("command");
        // As the rows show, a line of at least two characters, once its LF or CR LF is removed,
        // yields what lies between its first and last character, so "xy" carries an empty command;
        // shorter lines carry none.
        QTest::newRow("quoted") << QByteArray("\"B/\"\n") << true << QByteArray("B/");
        QTest::newRow("CR LF loses both") << QByteArray("\"SM 3/\"\r\n") << true << QByteArray("SM 3/");
        QTest::newRow("last line without end") << QByteArray("\"G/\"") << true << QByteArray("G/");
        QTest::newRow("empty line") << QByteArray("\n") << false << QByteArray();
        QTest::newRow("empty CR LF line") << QByteArray("\r\n") << false << QByteArray();
        QTest::newRow("one character") << QByteArray("x\n") << false << QByteArray();
        QTest::newRow("one character CR LF") << QByteArray("x\r\n") << false << QByteArray();
        QTest::newRow("two characters") << QByteArray("xy\n") << true << QByteArray();
    }

    void formatLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, carries);
        QFETCH(QByteArray, command);
        const auto c = formatLineCommand(line.toStdString());
        QCOMPARE(c.has_value(), carries);
        if (c)
            QCOMPARE(QByteArray::fromStdString(*c), command);
    }

    // What each driver sends for a command, and what it leaves in the caller's buffer.
    void rewriteBeforeSending_data()
    {
        QTest::addColumn<bool>("serial");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("sent");
        // Serial turns "R/", or any command holding "R/", into "C/", while USB sends "R/" as
        // given. Both send "C/" for "-/ ". Data requests go out in their r form but leave the
        // caller's buffer alone.
        QTest::newRow("serial R/") << true << QByteArray("R/") << QByteArray("C/");
        QTest::newRow("usb R/") << false << QByteArray("R/") << QByteArray("R/");
        QTest::newRow("serial R/ inside") << true << QByteArray("BR/") << QByteArray("C/");
        QTest::newRow("serial slash blank") << true << QByteArray("-/ ") << QByteArray("C/");
        QTest::newRow("usb slash blank") << false << QByteArray("-/ ") << QByteArray("C/");
        QTest::newRow("serial eject") << true << QByteArray("-/") << QByteArray("-/");
        QTest::newRow("serial data") << true << QByteArray(dataCommand(1, 110).c_str())
                                     << QByteArray("r A   1 110/");
    }

    void rewriteBeforeSending()
    {
        QFETCH(bool, serial);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, sent);
        ReaderBehaviour reader;
        test::LoopbackK7Transport transport(reader);
        K7Driver driver(serial ? K7Driver::Variant::Serial : K7Driver::Variant::Usb, transport);
        QByteArray buffer = command;
        driver.run(buffer.data());
        QCOMPARE(reader.received.size(), std::size_t(1));
        QCOMPARE(QByteArray::fromStdString(reader.received[0]), sent);
        // The caller's buffer shows "C/" exactly when "C/" went out; otherwise it still holds the
        // original command.
        const bool rewritten = sent == "C/";
        QCOMPARE(QByteArray(buffer.constData()), rewritten ? QByteArray("C/") : command);
    }

    void busyReaderIsAskedAgain()
    {
        ReaderBehaviour reader;
        reader.loadSheets(parseSheets("1234567\n"));
        // Each busy reply makes the driver send "C/" once more. Three busy replies therefore give
        // one "R/" and three "C/", the last of them answered "OK", and the caller's buffer ends as
        // "C/".
        reader.busyReplies = 3;
        test::LoopbackK7Transport transport(reader);
        K7Driver driver(K7Driver::Variant::Usb, transport);
        char buffer[256] = "R/";
        driver.run(buffer);
        QCOMPARE(driver.reply(), std::string_view("OK"));
        QCOMPARE(reader.received, (std::vector<std::string>{"R/", "C/", "C/", "C/"}));
        QCOMPARE(QByteArray(buffer), QByteArray("C/"));
    }

    void busyReplyToOneCharacterCommandKeepsCallerBuffer()
    {
        ReaderBehaviour reader;
        reader.busyReplies = 1;
        test::LoopbackK7Transport transport(reader);
        K7Driver driver(K7Driver::Variant::Serial, transport);
        // Two bytes cannot hold "C/" and its terminator, so the buffer must stay "B" while "C/"
        // still goes to the reader.
        char buffer[2] = {'B', '\0'};
        driver.run(buffer);
        QCOMPARE(QByteArray(buffer, 2), QByteArray("B\0", 2));
        QCOMPARE(reader.received.back(), std::string("C/"));
    }

    void replyOutcomes_data()
    {
        QTest::addColumn<QByteArray>("sheets");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("sheet read") << QByteArray("1234\n") << false << QByteArray("OK");
        // The "!" lines of the sheet script pick a status: "!03" and "!07" come back as they are,
        // "!badcheck" spoils the check byte and yields "28", and a silent reader or "!silent"
        // yields "08".
        QTest::newRow("double sheet") << QByteArray("!03\n") << false << QByteArray("03");
        QTest::newRow("jam") << QByteArray("!07\n") << false << QByteArray("07");
        QTest::newRow("wrong check byte") << QByteArray("!badcheck\n1234\n") << false << QByteArray("28");
        QTest::newRow("no answer") << QByteArray("1234\n") << true << QByteArray("08");
        QTest::newRow("reader falls silent") << QByteArray("!silent\n") << false << QByteArray("08");
    }

    void replyOutcomes()
    {
        QFETCH(QByteArray, sheets);
        QFETCH(bool, silent);
        QFETCH(QByteArray, reply);
        ReaderBehaviour reader;
        reader.loadSheets(parseSheets(sheets.toStdString()));
        reader.silent = silent;
        test::LoopbackK7Transport transport(reader);
        K7Driver driver(K7Driver::Variant::Serial, transport);
        char command[256] = "R/";
        driver.run(command);
        char buffer[256];
        // Filling with 'x' first shows that fetch writes a terminator after the two characters;
        // fetch returns 2 because "R/" expects 5 bytes.
        std::memset(buffer, 'x', sizeof buffer);
        QCOMPARE(driver.fetch(buffer), 2);
        QCOMPARE(QByteArray(buffer), reply);
    }

    void dataReplyIsTheSheetLine()
    {
        ReaderBehaviour reader;
        const std::string line = "A123456789" + std::string(100, '1');
        reader.loadSheets(parseSheets(line + "\n"));
        test::LoopbackK7Transport transport(reader);
        K7Driver driver(K7Driver::Variant::Serial, transport);
        char command[256] = "R/";
        // The first run reads the sheet, so the data request that follows has a line to answer
        // with; its frame is 15 bytes, the 12-character r request plus 3.
        driver.run(command);
        const std::string data = dataCommand(1, 110);
        std::strcpy(command, data.c_str());
        driver.run(command);
        char buffer[256] = {};
        QCOMPARE(driver.fetch(buffer), 110);
        QCOMPARE(std::string(buffer), line);
        QCOMPARE(transport.sentFrames.back().size(), std::size_t(15));
    }

    // A fetch copies what the reply holds, never the whole expected length.
    void failedDataRequestCopiesOnlyTheCode()
    {
        ReaderBehaviour reader;
        reader.silent = true;
        test::LoopbackK7Transport transport(reader);
        K7Driver driver(K7Driver::Variant::Serial, transport);
        const std::string data = dataCommand(1, 600);
        std::vector<char> command(data.begin(), data.end());
        command.push_back('\0');
        driver.run(command.data());
        char buffer[8];
        // An 'x' left past the third byte shows that fetch wrote only "08" and its NUL, though it
        // reports all 600 promised columns.
        std::memset(buffer, 'x', sizeof buffer);
        QCOMPARE(driver.fetch(buffer), 600);
        QCOMPARE(QByteArray(buffer, 3), QByteArray("08\0", 3));
        QCOMPARE(buffer[3], 'x');
    }

    void overlongCommandIsRefused()
    {
        ReaderBehaviour reader;
        test::LoopbackK7Transport transport(reader);
        K7Driver driver(K7Driver::Variant::Serial, transport);
        // "001", kMaxCommand blanks and "/" exceed the limit, so the driver answers "06" without
        // sending anything.
        std::string longCommand = "001" + std::string(kMaxCommand, ' ') + "/";
        driver.run(longCommand.data());
        QCOMPARE(driver.reply(), std::string_view("06"));
        QVERIFY(reader.received.empty());
    }

    void formatFileIsSentLineByLine_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("refused");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("sent");
        // The empty CR LF line is skipped and a last line without an ending still goes out; 0
        // means every line was accepted.
        QTest::newRow("all lines") << QByteArray("\"SM 1/\"\r\n\r\n\"PD 2/\"\r\n\"G/\"") << QByteArray() << 0
                                   << QStringList{"SM 1/", "PD 2/", "G/"};
        // Once a line is refused, sending stops with -2, so "G/" is never sent.
        QTest::newRow("second line refused") << QByteArray("\"SM 1/\"\n\"PD 2/\"\n\"G/\"\n") << QByteArray("PD 2/")
                                             << -2 << QStringList{"SM 1/", "PD 2/"};
    }

    void formatFileIsSentLineByLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, refused);
        QFETCH(int, result);
        QFETCH(QStringList, sent);
        QTemporaryDir dir;
        const QString path = writeFile(dir, "k7.fmt", content);
        ReaderBehaviour reader;
        if (!refused.isEmpty())
            reader.refused.insert(refused.toStdString());
        test::LoopbackK7Transport transport(reader);
        K7Driver driver(K7Driver::Variant::Serial, transport);
        QCOMPARE(driver.sendFormatFile(path.toStdString()), result);
        QStringList received;
        for (const auto &r : reader.received)
            received << QString::fromStdString(r);
        QCOMPARE(received, sent);

        // Through the command: the path may hold "/" of its own.
        reader.received.clear();
        reader.refused.clear();
        std::string command = "S " + path.toStdString() + "/";
        driver.run(command.data());
        // Each quoted line holds two quotes, so half the quote count is the number of lines;
        // refusals were cleared, so every line goes out.
        QCOMPARE(static_cast<int>(reader.received.size()), content.count("\"") / 2);
    }

    void missingFormatFileKeepsTheLastReply()
    {
        ReaderBehaviour reader;
        test::LoopbackK7Transport transport(reader);
        K7Driver driver(K7Driver::Variant::Serial, transport);
        // The preset reply shows that a file that cannot be opened returns -1, sends nothing and
        // leaves the last reply as it was.
        driver.setReply("OK");
        QCOMPARE(driver.sendFormatFile("/nonexistent/format.fmt"), -1);
        QCOMPARE(driver.reply(), std::string_view("OK"));
        QVERIFY(reader.received.empty());
    }

    void usbReadsInPiecesOnRisingPipes_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<int>>("pipes");
        QTest::addColumn<QList<int>>("sizes");
        // Replies are read in pieces of at most 64 bytes, the first from pipe 7 and each next one
        // from the pipe after: 129 bytes take 64, 64 and 1 from pipes 7, 8 and 9.
        QTest::newRow("5 bytes") << 5 << QList<int>{7} << QList<int>{5};
        QTest::newRow("113 bytes") << 113 << QList<int>{7, 8} << QList<int>{64, 49};
        QTest::newRow("128 bytes") << 128 << QList<int>{7, 8} << QList<int>{64, 64};
        QTest::newRow("129 bytes") << 129 << QList<int>{7, 8, 9} << QList<int>{64, 64, 1};
    }

    void usbReadsInPiecesOnRisingPipes()
    {
        QFETCH(int, length);
        QFETCH(QList<int>, pipes);
        QFETCH(QList<int>, sizes);
        ReaderBehaviour reader;
        reader.loadSheets(parseSheets("x\n"));
        // The sheet is read before the exchange so that the data request has a line to answer
        // with; the single write goes to pipe 0.
        reader.readSheet();
        test::LoopbackUsbDevice device(reader);
        K7UsbTransport transport;
        transport.setDevice(&device);
        K7Driver driver(K7Driver::Variant::Usb, transport);
        driver.exchange(dataCommand(1, length - 3));
        QCOMPARE(device.writePipes, std::vector<int>{0});
        QList<int> readPipes, readSizes;
        for (const auto &[pipe, size] : device.reads) {
            readPipes << pipe;
            readSizes << size;
        }
        QCOMPARE(readPipes, pipes);
        QCOMPARE(readSizes, sizes);
        QCOMPARE(driver.reply().size(), std::size_t(length - 3));
    }

    void usbFailedOrEmptyPieceEndsInNoAnswer()
    {
        ReaderBehaviour reader;
        reader.silent = true;
        test::LoopbackUsbDevice device(reader);
        K7UsbTransport transport;
        transport.setDevice(&device);
        K7Driver driver(K7Driver::Variant::Usb, transport);
        char command[] = "R/";
        driver.run(command);
        // A read with nothing waiting returns -1 from the loopback device, and that case and a
        // transport with no device at all both end in "08".
        QCOMPARE(driver.reply(), std::string_view("08"));

        K7UsbTransport noDevice;
        K7Driver alone(K7Driver::Variant::Usb, noDevice);
        alone.run(command);
        QCOMPARE(alone.reply(), std::string_view("08"));
    }

    void pipesAreEndpointPositions()
    {
        // A pipe number indexes the endpoint list and counts only if the endpoint's USB direction
        // bit (0x80 for IN) matches. Pipe 0 is 0x02, an OUT endpoint, so it has no IN side, and
        // indexes outside the list give -1.
        PipeTable table{{0x02, 0x86, 0x81}};
        QCOMPARE(table.endpoint(0, false), 0x02);
        QCOMPARE(table.endpoint(0, true), -1);
        QCOMPARE(table.endpoint(1, true), 0x86);
        QCOMPARE(table.endpoint(2, true), 0x81);
        QCOMPARE(table.endpoint(3, true), -1);
        QCOMPARE(table.endpoint(-1, true), -1);
    }

    void iniSettings_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("value");
        // Section and key names match without regard to case, blanks around the value and a CR are
        // dropped, ";" lines are comments, and only the first "=" splits the key from the value.
        QTest::newRow("plain") << QByteArray("[Ports]\nCOM1=/dev/ttyUSB0\n") << QByteArray("/dev/ttyUSB0");
        QTest::newRow("names ignore case, CR LF") << QByteArray("[ports]\r\ncom1 = /dev/ttyUSB1 \r\n")
                                                  << QByteArray("/dev/ttyUSB1");
        QTest::newRow("other section") << QByteArray("[Usb]\nCOM1=/dev/x\n") << QByteArray();
        QTest::newRow("comment") << QByteArray("[Ports]\n;COM1=/dev/x\n") << QByteArray();
        QTest::newRow("value after first equals") << QByteArray("[Ports]\nCOM1=/dev/a=b\n") << QByteArray("/dev/a=b");
    }

    void iniSettings()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, value);
        QCOMPARE(QByteArray::fromStdString(iniValue(ini.toStdString(), "Ports", "COM1")), value);
    }

    // Settings files are read up to the size of a settings file and only when
    // they are plain files; anything else reads as missing, at once.
    void smallFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("read");
        QTest::newRow("small") << "small" << true;
        QTest::newRow("exactly the limit") << "limit" << true;
        QTest::newRow("one byte more") << "over" << false;
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("link to an endless device") << "zero" << false;
        QTest::newRow("folder") << "folder" << false;
    }
    void smallFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QString path = dir.filePath("readers.ini");
        QByteArray bytes = "[Ports]\nCOM1=/dev/ttyUSB0\n";
        if (kind == "limit" || kind == "over")
            bytes = bytes.leftJustified(qsizetype(kMaxIniBytes) + (kind == "over" ? 1 : 0), ' ');
        if (kind == "zero") {
            // A symlink to /dev/zero is no plain file, so it must read as missing instead of being
            // read without end.
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("readers.ini"));
        } else if (kind != "missing") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        std::string text = "untouched";
        QCOMPARE(readSmallFile(path.toStdString(), kMaxIniBytes, text), read);
        // On any failure the output string keeps its old text.
        QCOMPARE(QByteArray::fromStdString(text), read ? bytes : QByteArray("untouched"));
    }

    void environmentNamesThePorts()
    {
        // OMR_COMn names port n; without it, port n falls back to /dev/ttyS with n - 1, so port 2
        // becomes /dev/ttyS1. The variable is unset again so that later cases see the default.
        qputenv("OMR_COM1", "/dev/pts/77");
        qunsetenv("OMR_COM2");
        QCOMPARE(serialPortPath(1), std::string("/dev/pts/77"));
        QCOMPARE(serialPortPath(2), std::string("/dev/ttyS1"));
        qunsetenv("OMR_COM1");
        QCOMPARE(serialPortPath(1), std::string("/dev/ttyS0"));
    }

    void messagesGoToTheHook()
    {
        test::MessageLog log;
        // The hook receives text and caption, and MessageLog stores them caption first; the hook
        // is removed before the log goes out of scope.
        setMessageHook(&test::MessageLog::hook, &log);
        showMessage("握手错误!", "ERROR");
        setMessageHook(nullptr, nullptr);
        QCOMPARE(log.shown.size(), std::size_t(1));
        QCOMPARE(log.shown[0].first, std::string("ERROR"));
        QCOMPARE(log.shown[0].second, std::string("握手错误!"));
    }
};

// Runs every private slot without a GUI; the moc include supplies the Q_OBJECT code for a class
// declared in a .cpp file.
QTEST_GUILESS_MAIN(K7CommandTest)
#include "tst_k7command.moc"
