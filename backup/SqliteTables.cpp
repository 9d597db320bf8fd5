#include "SqliteTables.h"
#include "SuiteTables.h"

#include "frame/SchemaUpdate.h"
#include "frame/SqlWords.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace backup {

namespace {

using frame::SqlWord;
using Words = QList<SqlWord>;

// The same word for SQLite: of one kind, key words and names in any ASCII case.
bool sameWord(const SqlWord &a, const SqlWord &b)
{
    if (a.kind != b.kind)
        return false;
    return a.kind == SqlWord::Bare || a.kind == SqlWord::Quoted ? frame::sameSqliteName(a.text, b.text) : a.text == b.text;
}

bool sameWords(const Words &a, const Words &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameWord);
}

// A name, with or without quotes.
bool isName(const SqlWord &w) { return w.kind == SqlWord::Bare || w.kind == SqlWord::Quoted; }

struct Column {
    SqlWord name;
    Words type;  // names, then a bracket of numbers
    Words rules; // NOT NULL, PRIMARY KEY, DEFAULT ..., everything after the type
};

struct Table {
    SqlWord name;
    QList<Column> columns;
    QList<Words> constraints; // of the table
};

// The key words that end a column's type and begin its rules.
bool beginsRule(const SqlWord &w)
{
    static const char *const words[] = {"CONSTRAINT", "PRIMARY", "NOT",        "NULL",      "UNIQUE", "CHECK",
                                        "DEFAULT",    "COLLATE", "REFERENCES", "GENERATED", "AS"};
    return std::any_of(std::begin(words), std::end(words), [&](const char *k) { return w.is(k); });
}

std::optional<Column> column(const Words &part)
{
    if (part.isEmpty() || !isName(part[0]))
        return std::nullopt;
    Column c{part[0], {}, {}};
    qsizetype i = 1;
    while (i < part.size() && part[i].kind == SqlWord::Bare && !beginsRule(part[i]))
        c.type << part[i++];
    if (i < part.size() && part[i].isSign('(')) {
        for (; i < part.size() && !part[i].isSign(')'); ++i) {
            if (part[i].kind != SqlWord::Number && !part[i].isSign('(') && !part[i].isSign(',')
                && !part[i].isSign('-') && !part[i].isSign('+'))
                return std::nullopt;
            c.type << part[i];
        }
        if (i == part.size())
            return std::nullopt;
        c.type << part[i++];
    }
    c.rules = part.mid(i);
    return c;
}

// "CREATE TABLE name (column, ..., constraint, ...)" taken apart as SQLite
// reads it; nothing when the text is of another kind (a virtual table, a
// table without row ids, ...).
std::optional<Table> table(const QString &sql)
{
    const std::optional<Words> all = frame::readSqlWords(sql, frame::Engine::Sqlite);
    if (!all || all->size() < 5 || !(*all)[0].is("CREATE") || !(*all)[1].is("TABLE") || !isName((*all)[2])
        || !(*all)[3].isSign('(') || !all->last().isSign(')'))
        return std::nullopt;
    Table t{(*all)[2], {}, {}};
    QList<Words> parts{{}};
    int depth = 0;
    for (qsizetype i = 4; i < all->size() - 1; ++i) {
        const SqlWord &w = (*all)[i];
        depth += w.isSign('(') ? 1 : w.isSign(')') ? -1 : 0;
        if (depth < 0)
            return std::nullopt;
        if (depth == 0 && w.isSign(','))
            parts.append(Words());
        else
            parts.last() << w;
    }
    if (depth != 0)
        return std::nullopt;
    for (const Words &part : parts) {
        if (!part.isEmpty() && (part[0].is("CONSTRAINT") || part[0].is("PRIMARY") || part[0].is("UNIQUE")
                                || part[0].is("CHECK") || part[0].is("FOREIGN"))) {
            t.constraints << part;
            continue;
        }
        const std::optional<Column> c = column(part);
        if (!c)
            return std::nullopt;
        t.columns << *c;
    }
    return t;
}

// A table's key as the programs write it, "PRIMARY KEY (a, b)", its names
// with or without quotes.
bool sameKey(const Words &found, const Words &made)
{
    if (found.size() != made.size() || found.size() < 4)
        return false;
    for (qsizetype i = 0; i < made.size(); ++i) {
        const bool name = i >= 3 && i < made.size() - 1 && i % 2 == 1;
        if (name ? !isName(found[i]) || !frame::sameSqliteName(found[i].text, made[i].text) : !sameWord(found[i], made[i]))
            return false;
    }
    return true;
}

// A type as widenNarrowColumns reads it from the database: "varchar(3)".
QString storedForm(const Words &type)
{
    QString out;
    for (const SqlWord &w : type) {
        if (w.kind == SqlWord::Quoted || w.kind == SqlWord::Text)
            return {};
        out += w.text;
    }
    return out.toLower();
}

bool sameColumn(const Column &made, const frame::ColumnDef &declared, const Column &found)
{
    // An older version's column: a varchar or numeric narrower than declared.
    const bool type = sameWords(found.type, made.type) || frame::isWidenedTo(declared.type, storedForm(found.type));
    return isName(found.name) && frame::sameSqliteName(found.name.text, made.name.text) && type
           && sameWords(found.rules, made.rules);
}

// The table the programs make, with `columns` in their order.
bool madeAs(const Table &found, const frame::TableDef &made, const QList<frame::ColumnDef> &columns)
{
    frame::TableDef shape = made;
    shape.columns = columns;
    const std::optional<Table> expected = table(frame::createTableSql(frame::Engine::Sqlite, shape));
    if (!expected || found.columns.size() != columns.size() || found.constraints.size() != expected->constraints.size())
        return false;
    for (qsizetype i = 0; i < expected->constraints.size(); ++i)
        if (!sameKey(found.constraints[i], expected->constraints[i]))
            return false;
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (!sameColumn(expected->columns[i], columns[i], found.columns[i]))
            return false;
    return true;
}

// A column of an exam's ranking table as the programs make it: a plain type,
// perhaps NOT NULL and a numeric default.
bool isPlainColumn(const Column &c)
{
    Words rules = c.rules;
    while (!rules.isEmpty()) {
        if (rules.size() >= 2 && rules[0].is("NOT") && rules[1].is("NULL")) {
            rules.remove(0, 2);
            continue;
        }
        if (!rules[0].is("DEFAULT") || rules.size() < 2)
            return false;
        const qsizetype sign = rules[1].isSign('-') || rules[1].isSign('+') ? 1 : 0;
        if (rules.size() < 2 + sign || rules[1 + sign].kind != SqlWord::Number)
            return false;
        rules.remove(0, 2 + sign);
    }
    return true;
}

} // namespace

bool isProgramsTable(const QString &name, const QString &createSql)
{
    const TableRole role = tableRole(name, frame::Engine::Sqlite);
    if (role == TableRole::Unread)
        return true;
    const std::optional<Table> found = table(createSql);
    if (!found || !frame::sameSqliteName(found->name.text, name))
        return false;
    if (role == TableRole::Ranking)
        return found->constraints.isEmpty()
               && std::all_of(found->columns.begin(), found->columns.end(), [](const Column &c) { return isPlainColumn(c); });
    const frame::MadeTable *made = madeTable(name, frame::Engine::Sqlite);
    return madeAs(*found, made->table, made->table.columns)
           || (!made->added.isEmpty() && madeAs(*found, made->table, made->table.columns + made->added));
}

} // namespace backup
