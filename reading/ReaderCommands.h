#pragma once
// The text commands a reading window sends to a reader driver and how it reads
// the replies:
//   "S " + format file + "/"   load a format file (no reply read)
//   "R/"                       read a sheet: reply "OK" or a two-digit error code
//   "001" + 110 blanks + "/"   fetch the sheet's columns: reply is the sheet line
//   "-/"                       give the sheet back / end the exchange
#include <QByteArray>
#include <QString>

namespace reading {

// Commands travel in a buffer of this size, NUL included.
inline constexpr int kCommandBufferSize = 256;
// Sheet lines are kept to this many characters.
inline constexpr int kSheetLineLimit = 200;

QByteArray formatCommand(const QString &formatFile);
QByteArray readCommand();
QByteArray dataCommand();
QByteArray releaseCommand();
// True when the command and its NUL fit the command buffer.
bool fitsCommandBuffer(const QByteArray &command);

// The reply to "R/": ok, or the error code (first two characters, possibly empty).
struct ReadReply {
    bool ok = false;
    QString code;
};
ReadReply parseReadReply(const QByteArray &reply);
// Characters 1..200 of a data reply, blanks trimmed at both ends. Bytes are
// kept one to one (marks such as 0x10 and 0x07 survive).
QString sheetLineFromReply(const QByteArray &reply);

// The message for a reader error code; empty for codes without one (the run
// then ends silently).
QString read_error_text(int code);
// The message for a code as the reply gave it: empty when the code is empty or not a number.
QString readErrorMessage(const QString &code);

} // namespace reading
