/*
 * Sorts a backup's table names against the programs' own tables. isProgramsName compares one name
 * the way the engine does, and madeTable and holdsSuiteTables build on it. tableRole asks
 * madeTable first and only then tests for a ranking-table name.
 */
#include "SuiteTables.h"

#include "frame/SqlWords.h"
#include "frame/RankingTableName.h"

#include <algorithm>

namespace backup {

bool isProgramsName(const QString &found, const QString &programs, frame::Engine engine)
{
    // On PostgreSQL the found name must equal the programs' name lower-cased, so "pub_operator"
    // matches the programs' "Pub_Operator", but "Pub_Operator" found does not.
    return engine == frame::Engine::Sqlite ? frame::sameSqliteName(found, programs) : found == programs.toLower();
}

bool holdsSuiteTables(const QStringList &tables, frame::Engine engine)
{
    const auto holds = [&](const QString &programs) {
        return std::any_of(tables.begin(), tables.end(),
                           [&](const QString &found) { return isProgramsName(found, programs, engine); });
    };
    if (!holds(QStringLiteral("pub_operator")))
        return false;
    // With the operator table present, the version table settles it; without it, every table in
    // the schema registry must be found.
    if (holds(QStringLiteral("version")))
        return true;
    const QList<frame::TableDef> &made = frame::SchemaRegistry::tables();
    return std::all_of(made.begin(), made.end(), [&](const frame::TableDef &t) { return holds(t.name); });
}

const frame::MadeTable *madeTable(const QString &name, frame::Engine engine)
{
    for (const frame::MadeTable &m : frame::madeTables())
        if (isProgramsName(name, m.table.name, engine))
            return &m;
    return nullptr;
}

TableRole tableRole(const QString &name, frame::Engine engine)
{
    if (madeTable(name, engine))
        return TableRole::Programs;
    // The programs begin the name in lower case; SQLite finds it in any.
    const QString prefix = QStringLiteral("temp_");
    // On SQLite, "TEMP_x" becomes "temp_x": only the prefix is lower-cased, and the rest keeps its
    // case.
    const QString asMade = engine == frame::Engine::Sqlite && frame::sameSqliteName(name.left(prefix.size()), prefix)
                               ? prefix + name.mid(prefix.size())
                               : name;
    return frame::isRankingTableName(asMade) ? TableRole::Ranking : TableRole::Unread;
}

} // namespace backup
