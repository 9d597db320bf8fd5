#pragma once
#include <QString>
#include <QStringList>

namespace frame {

// What every server session of the suite sets as it starts, whatever the
// login or the server says: a backslash in a text is a backslash (LIKE ...
// ESCAPE '\' and the texts a restore writes rely on it), and names are found
// in the programs' schema (public, after the server's own catalog), never in
// a schema a login's search path puts first.
QStringList suiteSessionSettings();

// The session options of a server connection: those the clerk's environment
// (PGOPTIONS) or service file (PGSERVICE) give, as the client library takes
// them, then the suite's own and `more`, which win where they set the same.
// As "-c name=value ..." for the server.
QString serverOptions(const QStringList &more = {});

// One parameter of the client library's connection text, its value quoted
// ("options='-c a=b'").
QString connectionParameter(const QString &keyword, const QString &value);

} // namespace frame
