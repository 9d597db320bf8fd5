#include "SuiteTables.h"

#include "frame/SchemaRegistry.h"

#include <QSet>

#include <algorithm>

namespace backup {

bool holdsSuiteTables(const QStringList &tables)
{
    QSet<QString> held;
    for (const QString &name : tables)
        held.insert(name.toLower());
    if (!held.contains(QStringLiteral("pub_operator")))
        return false;
    if (held.contains(QStringLiteral("version")))
        return true;
    const QList<frame::TableDef> &made = frame::SchemaRegistry::tables();
    return std::all_of(made.begin(), made.end(), [&](const frame::TableDef &t) { return held.contains(t.name.toLower()); });
}

} // namespace backup
