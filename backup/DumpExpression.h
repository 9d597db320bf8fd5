#pragma once
// The words of a PostgreSQL dump's definitions that the restore writes again
// itself: names, types, and the expressions of a check, a default or an
// index of a table an operator made in the SQL console. An expression is
// taken only when each of its words merely computes a value from the row
// (its columns, constants, casts, operators and a fixed list of functions),
// and is written again from those words, so nothing the file says beyond
// them ever reaches the server.
#include "frame/SqlWords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace backup::dumptext {

using Words = QList<frame::SqlWord>;

// How deep the brackets of an expression the restore writes again may nest;
// deeper ones mark a forged file (pg_dump writes the few levels people type).
inline constexpr qsizetype kExpressionDepth = 64;

// How many digits a number an expression writes may have, and how far its
// exponent may go either way. A division or a root works on every digit of
// its numbers: one of a hundred thousand digits (1e131000) keeps the server
// at it a tenth of a second or more for every row. An expression's own
// numbers stay far below that, and far above any a rule needs (a double
// reaches 1e308). The numbers a row holds are not the expression's to bound.
inline constexpr qsizetype kNumberDigits = 1000;

// Whether every number in `text` has at most kNumberDigits digits and an
// exponent of at most kNumberDigits either way: a number word, or the
// numbers anywhere in a text (the server reads a text as a number where one
// is wanted, and an array's or a JSON value's numbers in it), with a point
// and an exponent, or of base 16, 8 or 2 after 0x, 0o or 0b, "_" between
// digits, as the server reads numbers.
bool numbersWithinBounds(QStringView text);

// A name as pg_dump writes it, quoted or plain (lower case); null otherwise.
QString nameOf(const frame::SqlWord &w);

// A type as pg_dump writes it ("character varying(20)", "timestamp(3)
// without time zone", "text[]") from words[i] on, `i` moved past it. Empty
// when it is no type the restore knows. `consoleOnly` tells a type only a
// table of the console may have (an array, money, a network address).
QString typeAt(const Words &words, qsizetype &i, bool *consoleOnly = nullptr);

// Names as SQL text, each quoted as one name, joined by ", ".
QString quotedNames(const QStringList &names);

// The value of a plain text ('..') of `text`, as the server reads it: with
// standard_conforming_strings off (the word then `escapes`) a doubled
// backslash or quote, or a backslash and a quote, stand for one; any other
// backslash escape, an E'' string or a dollar-quoted body gives nothing.
std::optional<QString> textValue(QStringView text, const frame::SqlWord &w);

// A text as SQL that the server reads as `value` whatever the session's
// standard_conforming_strings: in E'' with its backslashes doubled when it
// holds one, else plain; quotes doubled.
QString textLiteral(const QString &value);

// The expression of `words` (found in `text`) as the restore writes it again,
// or empty when one of its words is not one that merely computes: a name of
// `columns`, a number, a plain text, a cast to a type typeAt knows, an
// operator, a key word of expressions, a clock value, or a function of a
// fixed list, which is written as the server's own (pg_catalog.<name>): any
// other name before "(" (a column's) gives nothing, as the server would read
// it as a call. Texts are written with textLiteral(); brackets nest at most
// kExpressionDepth deep; numbers, and texts that read as numbers, are within
// numbersWithinBounds().
QString rebuiltExpression(QStringView text, const Words &words, const QStringList &columns);

} // namespace backup::dumptext
