#pragma once
#include "CardLayout.h"
#include "reading/ReadingRun.h"
#include "frame/PreparedStatement.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace evaluation {

// MeritBoard's buffers for the driver: commands and replies of up to 1000
// characters and the NUL (a card of 20 groups of 24 columns asks for 457 columns).
inline constexpr int kCardBufferSize = 1001;

// MeritBoard's reader error texts: the driver readers' seven codes, and for the
// vendor reader (type 6) its own list. Other codes have no text.
QString read_error_text(int code, int readerType);

// How a card-reading run ended.
struct CardRunResult {
    enum End { NoCardLeft, ReaderError, StoreFailed, Stopped, CommandTooLong };
    End end = NoCardLeft;
    int stored = 0;
    QString code;    // the reader's two characters after "R/" (ReaderError)
    QString message; // the reader error's text, or the database's text
};

// Stores one card (class-teacher part, ordinary part); returns the database's
// text when it failed, else an empty text.
using CardStore = std::function<QString(const QString &result_1, const QString &result_2)>;

// One run: "S <format file>/", then per card "R/"; after "OK" the ordinary groups
// and (when the card has one) the class teacher's group are fetched and stored.
// The run ends at the first "R/" that is not "OK", at a card that could not be
// stored, or when asked to stop; "-/" is sent in every case.
CardRunResult readCardRun(reading::ReaderLink &link, const QString &formatFile, const CardLayout &layout,
                          int readerType, const CardStore &store, const std::function<bool()> &stopRequested = {});

// The class's cards: the highest card number (0 for none), and the store that
// numbers cards on from it. Throws frame::DbError.
int lastCardNumber(const QSqlDatabase &db, const QString &classCode);
void deleteClassCards(const QSqlDatabase &db, const QString &classCode);
// The cards of a reading run, each inserted in its own commit (nothing read is
// lost) through one insert prepared for the run.
class CardInsert {
public:
    explicit CardInsert(const QSqlDatabase &db);
    // Inserts card `number` of the class; empty text on success, else the database's text.
    QString store(const QString &classCode, int number, const QString &result_1, const QString &result_2);

private:
    frame::PreparedStatement m_insert;
};
// The classes already analysed, for the class box.
QStringList analysedClasses(const QSqlDatabase &db);

// read_file_pg.ini [FileName] FileName (the vendor window: read_file_pg_forqs.ini).
QString loadCardFormatFile(const QString &programFolder, bool vendor);
bool saveCardFormatFile(const QString &programFolder, bool vendor, const QString &file);

} // namespace evaluation
