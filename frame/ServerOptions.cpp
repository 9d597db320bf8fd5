#include "ServerOptions.h"

#include <libpq-fe.h>

namespace frame {

QStringList suiteSessionSettings()
{
    return {QStringLiteral("-c standard_conforming_strings=on"), QStringLiteral("-c search_path=public")};
}

namespace {

// The clerk's options as the server reads them (words split at blanks, a
// backslash taking the character after it as it is, one at the very end
// nothing), written again so that no word of theirs runs on into the
// suite's: "-c application_name=a" followed by a backslash alone is read as "a",
// and must not swallow the blank before the options that follow it.
QString wordsAsTheServerReadsThem(const QString &options)
{
    QStringList words;
    QString word;
    bool inWord = false, escaped = false;
    for (const QChar c : options) {
        if (!escaped && c.isSpace() && c.unicode() < 0x80) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (!escaped && c == u'\\') {
            escaped = true;
            continue;
        }
        escaped = false;
        word += c;
    }
    if (inWord)
        words << word;
    for (QString &w : words) {
        QString written;
        for (const QChar c : w) {
            if (c == u'\\' || (c.isSpace() && c.unicode() < 0x80))
                written += u'\\';
            written += c;
        }
        w = written;
    }
    return words.join(u' ');
}

} // namespace

QString serverOptions(const QStringList &more)
{
    // What libpq would give a connection that names no options of its own:
    // the service file's, else the environment's.
    QString clerk;
    if (PQconninfoOption *defaults = PQconndefaults()) {
        for (const PQconninfoOption *o = defaults; o->keyword; ++o)
            if (qstrcmp(o->keyword, "options") == 0 && o->val)
                clerk = wordsAsTheServerReadsThem(QString::fromLocal8Bit(o->val));
        PQconninfoFree(defaults);
    }
    QStringList all;
    if (!clerk.isEmpty())
        all << clerk;
    // The server applies the options in order: a later one wins.
    all << suiteSessionSettings() << more;
    return all.join(u' ');
}

QString connectionParameter(const QString &keyword, const QString &value)
{
    QString quoted = value;
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return keyword + QStringLiteral("='") + quoted + u'\'';
}

} // namespace frame
