#include "ServerOptions.h"

#include <libpq-fe.h>

namespace frame {

QStringList suiteSessionSettings()
{
    return {QStringLiteral("-c standard_conforming_strings=on"), QStringLiteral("-c search_path=public")};
}

QString serverOptions(const QStringList &more)
{
    // What libpq would give a connection that names no options of its own:
    // the service file's, else the environment's.
    QString clerk;
    if (PQconninfoOption *defaults = PQconndefaults()) {
        for (const PQconninfoOption *o = defaults; o->keyword; ++o)
            if (qstrcmp(o->keyword, "options") == 0 && o->val)
                clerk = QString::fromLocal8Bit(o->val).trimmed();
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
