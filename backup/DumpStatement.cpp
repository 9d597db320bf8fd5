/*
 * Reads small shapes out of a definition's words (a comma list of names, a public-qualified name,
 * a bracket of names) and cuts a line or a span of its text for messages, at most 300 characters.
 * The readers move a caller's index past what they read, so one statement can be read piece by
 * piece.
 */
#include "DumpStatement.h"

namespace backup::dumptext {

std::optional<QStringList> namesIn(const Words &words, qsizetype from, qsizetype to)
{
    QStringList out;
    // Names sit at even offsets from `from` and commas at odd ones: for "a , b" from 0 to 3, i
    // takes 0 and 2.
    for (qsizetype i = from; i < to; i += 2) {
        const QString name = nameOf(words[i]);
        if (name.isNull() || (i + 1 < to && !words[i + 1].isSign(',')))
            return std::nullopt;
        out << name;
    }
    // An even count of words means a trailing comma, as in "a ," (2 words), or nothing at all.
    if (out.isEmpty() || (to - from) % 2 == 0)
        return std::nullopt;
    return out;
}

QString publicName(const Words &w, qsizetype &i)
{
    if (i + 2 >= w.size() || !(w[i].kind == frame::SqlWord::Bare && w[i].text == u"public") || !w[i + 1].isSign('.'))
        return {};
    i += 3;
    return nameOf(w[i - 1]);
}

std::optional<QStringList> bracketOfNames(const Words &w, qsizetype &i)
{
    if (i >= w.size() || !w[i].isSign('('))
        return std::nullopt;
    qsizetype close = i + 1;
    while (close < w.size() && !w[close].isSign(')'))
        ++close;
    if (close == w.size())
        return std::nullopt;
    const std::optional<QStringList> names = namesIn(w, i + 1, close);
    i = close + 1;
    return names;
}

namespace {

// A part of a forged file may be megabytes long; a message shows its beginning.
QString shown(QStringView text)
{
    constexpr qsizetype most = 300;
    return text.size() <= most ? text.toString() : text.left(most).toString() + QStringLiteral("…");
}

} // namespace

QString lineOf(const Statement &s, const frame::SqlWord &w)
{
    // lastIndexOf gives -1 when no line break comes before the word, so the line then starts at 0.
    const qsizetype start = s.text.lastIndexOf(u'\n', w.start) + 1;
    const qsizetype end = s.text.indexOf(u'\n', w.start);
    return shown(s.text.sliced(start, (end < 0 ? s.text.size() : end) - start).trimmed());
}

QString spanOf(const Statement &s, const Words &words)
{
    return words.isEmpty() ? QString() : shown(s.text.sliced(words.first().start, words.last().end - words.first().start));
}

} // namespace backup::dumptext
