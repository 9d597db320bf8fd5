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

namespace backup::dumptext {

using Words = QList<frame::SqlWord>;

// A name as pg_dump writes it, quoted or plain (lower case); null otherwise.
QString nameOf(const frame::SqlWord &w);

// A type as pg_dump writes it ("character varying(20)", "timestamp(3)
// without time zone", "text[]") from words[i] on, `i` moved past it. Empty
// when it is no type the restore knows. `consoleOnly` tells a type only a
// table of the console may have (an array, money, a network address).
QString typeAt(const Words &words, qsizetype &i, bool *consoleOnly = nullptr);

// Names as SQL text, each quoted as one name, joined by ", ".
QString quotedNames(const QStringList &names);

// The expression of `words` (found in `text`) as the restore writes it again,
// or empty when one of its words is not one that merely computes: a name of
// `columns`, a number, a plain text, a cast to a type typeAt knows, an
// operator, a key word of expressions, a clock value, or a function of a
// fixed list.
QString rebuiltExpression(QStringView text, const Words &words, const QStringList &columns);

} // namespace backup::dumptext
