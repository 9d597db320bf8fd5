#pragma once
// One definition of a dump's text, as its words and the text they stand in.
#include "DumpExpression.h"

#include <QStringList>

#include <optional>

namespace backup::dumptext {

struct Statement {
    Words words;
    QStringView text; // the whole text the offsets are in
};

// "a, b, ..." from words[from] to words[to] (exclusive) as names; nullopt when it is not.
std::optional<QStringList> namesIn(const Words &words, qsizetype from, qsizetype to);

// "public.<name>" from words[i] on, `i` moved past it; null when it is not.
QString publicName(const Words &w, qsizetype &i);

// The names of a bracket, "(a, b, ...)", from words[i] on, `i` moved past it;
// nullopt when it is none.
std::optional<QStringList> bracketOfNames(const Words &w, qsizetype &i);

// The line of the text that holds a word, for messages (its first few hundred characters).
QString lineOf(const Statement &s, const frame::SqlWord &w);

// The text from the first to the last of some words, for messages (likewise cut).
QString spanOf(const Statement &s, const Words &words);

} // namespace backup::dumptext
