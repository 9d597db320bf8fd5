#include "SuiteTables.h"

#include "frame/SchemaUpdate.h"

#include <QSet>

#include <algorithm>

namespace backup {

bool holdsSuiteTables(const QStringList &tables, Qt::CaseSensitivity names)
{
    QSet<QString> held;
    for (const QString &name : tables)
        held.insert(names == Qt::CaseSensitive ? name : name.toLower());
    if (!held.contains(QStringLiteral("pub_operator")))
        return false;
    if (held.contains(QStringLiteral("version")))
        return true;
    const QList<frame::TableDef> &made = frame::SchemaRegistry::tables();
    return std::all_of(made.begin(), made.end(), [&](const frame::TableDef &t) { return held.contains(t.name.toLower()); });
}

const MadeTable *madeTable(const QString &name)
{
    static const QList<MadeTable> made = [] {
        QList<MadeTable> out;
        for (const frame::TableDef &t : frame::SchemaRegistry::tables())
            out.append({t, {}});
        for (const frame::TableDef &t : frame::SchemaUpdate::createdTables())
            out.append({t, {}});
        for (const frame::TableDef &t : frame::SchemaUpdate::addedColumns())
            for (MadeTable &m : out)
                if (m.table.name == t.name)
                    m.added = t.columns;
        return out;
    }();
    for (const MadeTable &m : made)
        if (m.table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

} // namespace backup
