#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

namespace reading {

// What a reading run talks to: a bound driver, or a script in tests.
class ReaderLink {
public:
    virtual ~ReaderLink() = default;
    virtual void send(const QByteArray &command) = 0;
    virtual QByteArray fetch() = 0;
};

// What the host made of one sheet line.
struct SheetVerdict {
    enum Kind { Stored, Refused, Failed };
    Kind kind = Stored;
    QString message; // Refused: the refusal; Failed: the database's text

    static SheetVerdict stored() { return {Stored, {}}; }
    static SheetVerdict refused(const QString &why) { return {Refused, why}; }
    static SheetVerdict failed(const QString &why) { return {Failed, why}; }
};

struct RunResult {
    enum End {
        KeyStored,      // one-sheet run: the sheet was taken
        ReaderError,    // "R/" answered an error code; message empty when the code has none
        Refused,        // a sheet was refused (message: why)
        Failed,         // storing failed (message: the database's text)
        Stopped,        // asked to stop between sheets
        NoFormatFile,   // nothing sent
        CommandTooLong, // nothing sent
    };
    End end = Stopped;
    QString message;
    int stored = 0;
};

// One reading run: "S file/", then per sheet "R/" and, when a sheet was read,
// the data request; each line goes to take(). An error reply, a refused or
// failed sheet gives the sheet back ("-/") and ends the run. With oneSheet
// (reading a key) the run ends after the first sheet, which is given back too.
// stopRequested is asked before every sheet.
RunResult runReading(ReaderLink &link, const QString &formatFile, bool oneSheet,
                     const std::function<SheetVerdict(const QString &line)> &take,
                     const std::function<bool()> &stopRequested = {});

} // namespace reading
