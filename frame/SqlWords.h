#pragma once
// SQL text read word by word as the engine itself reads it. The engines
// differ where a misreading matters: SQLite takes names in "..", `..` and
// [..] and ends a comment at the first "*/"; PostgreSQL nests comments and
// has E'..' strings with backslash escapes and dollar-quoted bodies. Both
// count only ASCII blanks as blanks and only ASCII digits as digits (a
// no-break space or a full-width digit is part of a name), fold only ASCII
// letters, and never take a quoted word for a key word.
//
//   frame::SqlWords words(text, frame::Engine::Sqlite);
//   while (const std::optional<frame::SqlWord> w = words.next()) ...
#include "ConnectionSettings.h"

#include <QList>
#include <QString>

#include <optional>

namespace frame {

struct SqlWord {
    enum Kind {
        Bare,   // a key word or a name, as written
        Quoted, // a name in quotes, without them: never a key word
        Text,   // a string (or a PostgreSQL dollar-quoted body), without its quotes
        Number, // ASCII digits, a point, an exponent, as written
        Sign,   // one character of anything else: ( ) , ; operators, parameter marks
    };
    Kind kind = Sign;
    QString text;
    // A text whose backslashes escape (PostgreSQL's E'..', or any '..' read
    // with standard_conforming_strings off): `text` is then as written between
    // its quotes, escapes and doubled quotes untouched.
    bool escapes = false;
    qsizetype start = 0; // where the word begins in the text
    qsizetype end = 0;   // just past its end

    // A bare word that is this key word (given in capitals), in any ASCII case.
    bool is(const char *keyword) const;
    bool isSign(char c) const { return kind == Sign && text.size() == 1 && text[0] == QLatin1Char(c); }
};

class SqlWords {
public:
    SqlWords(QStringView sql, Engine engine) : m_sql(sql), m_engine(engine) {}

    // The next word, blanks and comments passed over; nothing at the end.
    std::optional<SqlWord> next();
    // Whether the text ended inside a quote, a comment or a dollar-quoted body.
    bool leftOpen() const { return m_open; }
    // PostgreSQL: whether '..' texts from here on take a backslash as it is
    // (standard_conforming_strings on, the default) or as an escape.
    void setStandardStrings(bool on) { m_standardStrings = on; }

private:
    bool startsName(QChar c) const;
    bool continuesName(QChar c) const;
    // Each reads from m_at, which is past the opening mark, and moves m_at past the closing one.
    QString quoted(QChar close, bool doubledCloses);
    QString escapedText();
    void skipComment();

    QStringView m_sql;
    Engine m_engine;
    qsizetype m_at = 0;
    bool m_open = false;
    bool m_standardStrings = true;
};

// Every word of the text; nothing when a quote, a comment or a body is left
// open. `standardStrings` as for SqlWords::setStandardStrings.
std::optional<QList<SqlWord>> readSqlWords(QStringView sql, Engine engine, bool standardStrings = true);

// A blank between words to both engines: ASCII space, tab and line breaks
// only (a no-break space or an ideographic space is part of a name).
bool isSqlBlank(QChar c);

// ASCII letters in capitals, every other character as it is: how both
// engines fold key words, and how SQLite compares names.
QString asciiUpper(QStringView text);
// ASCII letters in lower case: how PostgreSQL folds a name written without quotes.
QString asciiLower(QStringView text);

// Whether SQLite takes the two names for one: ASCII letters in any case, the
// rest exactly.
bool sameSqliteName(QStringView a, QStringView b);

} // namespace frame
