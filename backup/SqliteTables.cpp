#include "SqliteTables.h"
#include "SuiteTables.h"

#include "frame/SchemaUpdate.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace backup {

namespace {

// A word of a table's text as it counts: names and key words in upper case
// whether quoted or not (SQLite takes both in any case), texts in quotes,
// numbers and signs as written.
struct Token {
    enum Kind { Word, Name, Text, Number, Sign } kind;
    QString text;
};

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

std::optional<QList<Token>> tokens(const QString &sql)
{
    QList<Token> out;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        const QStringView rest = QStringView(sql).sliced(i);
        if (c.isSpace()) {
            ++i;
        } else if (rest.startsWith(u"--")) {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end + 1;
        } else if (rest.startsWith(u"/*")) {
            const qsizetype end = sql.indexOf(u"*/", i + 2);
            if (end < 0)
                return std::nullopt;
            i = end + 2;
        } else if (c == u'"' || c == u'`' || c == u'[' || c == u'\'') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            QString text;
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= sql.size())
                    return std::nullopt;
                if (sql[j] == close) {
                    if (close != u']' && j + 1 < sql.size() && sql[j + 1] == close) {
                        text += close; // a doubled quote stands for itself
                        ++j;
                        continue;
                    }
                    break;
                }
                text += sql[j];
            }
            out.append(c == u'\'' ? Token{Token::Text, text} : Token{Token::Name, text.toUpper()});
            i = j + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < sql.size() && sql[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < sql.size() && (sql[j].isDigit() || sql[j] == u'.'))
                ++j;
            out.append({Token::Number, sql.mid(i, j - i)});
            i = j;
        } else if (isWordChar(c)) {
            qsizetype j = i;
            while (j < sql.size() && isWordChar(sql[j]))
                ++j;
            out.append({Token::Word, sql.mid(i, j - i).toUpper()});
            i = j;
        } else {
            out.append({Token::Sign, QString(c)});
            ++i;
        }
    }
    return out;
}

bool isWord(const Token &t, const char *word) { return t.kind == Token::Word && t.text == QLatin1String(word); }
bool isSign(const Token &t, char sign) { return t.kind == Token::Sign && t.text == QChar::fromLatin1(sign); }

// Tokens as one comparable text: single blanks between them, none around brackets and commas.
QString joined(const QList<Token> &part)
{
    QStringList words;
    for (const Token &t : part)
        words << (t.kind == Token::Text ? "'" + t.text + "'" : t.text);
    static const QRegularExpression punctuation(R"( ?([(),]) ?)");
    return words.join(u' ').replace(punctuation, QStringLiteral("\\1"));
}

struct Column {
    QString name;        // upper case
    QList<Token> type;   // words, then a bracket of numbers
    QList<Token> rules;  // NOT NULL, PRIMARY KEY, DEFAULT ..., everything after the type
};

struct Table {
    QString name; // upper case
    QList<Column> columns;
    QStringList constraints; // of the table, as comparable texts
};

// The words that end a column's type and begin its rules.
bool beginsRule(const Token &t)
{
    static const QStringList words{"CONSTRAINT", "PRIMARY", "NOT",     "NULL",      "UNIQUE", "CHECK",
                                   "DEFAULT",    "COLLATE", "REFERENCES", "GENERATED", "AS"};
    return t.kind == Token::Word && words.contains(t.text);
}

std::optional<Column> column(const QList<Token> &part)
{
    if (part.isEmpty() || (part[0].kind != Token::Word && part[0].kind != Token::Name))
        return std::nullopt;
    Column c{part[0].text, {}, {}};
    qsizetype i = 1;
    while (i < part.size() && part[i].kind == Token::Word && !beginsRule(part[i]))
        c.type << part[i++];
    if (i < part.size() && isSign(part[i], '(')) {
        for (; i < part.size() && !isSign(part[i], ')'); ++i) {
            if (part[i].kind != Token::Number && !isSign(part[i], '(') && !isSign(part[i], ',')
                && !isSign(part[i], '-') && !isSign(part[i], '+'))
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

// "CREATE TABLE name (column, ..., constraint, ...)" taken apart; nothing when
// the text is of another kind (a virtual table, a table without row ids, ...).
std::optional<Table> table(const QString &sql)
{
    const std::optional<QList<Token>> all = tokens(sql);
    if (!all || all->size() < 5 || !isWord((*all)[0], "CREATE") || !isWord((*all)[1], "TABLE")
        || ((*all)[2].kind != Token::Word && (*all)[2].kind != Token::Name) || !isSign((*all)[3], '(')
        || !isSign(all->last(), ')'))
        return std::nullopt;
    Table t{(*all)[2].text, {}, {}};
    QList<QList<Token>> parts{{}};
    int depth = 0;
    for (qsizetype i = 4; i < all->size() - 1; ++i) {
        const Token &token = (*all)[i];
        depth += isSign(token, '(') ? 1 : isSign(token, ')') ? -1 : 0;
        if (depth < 0)
            return std::nullopt;
        if (depth == 0 && isSign(token, ','))
            parts.append(QList<Token>());
        else
            parts.last() << token;
    }
    if (depth != 0)
        return std::nullopt;
    static const QStringList tableConstraints{"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"};
    for (const QList<Token> &part : parts) {
        if (!part.isEmpty() && part[0].kind == Token::Word && tableConstraints.contains(part[0].text)) {
            t.constraints << joined(part);
            continue;
        }
        const std::optional<Column> c = column(part);
        if (!c)
            return std::nullopt;
        t.columns << *c;
    }
    return t;
}

// The type of an older version's column: a varchar or numeric narrower than declared.
bool takenForward(const QString &declared, const Column &c)
{
    return frame::isWidenedTo(declared, joined(c.type).toLower().remove(u' '));
}

bool sameColumn(const Column &expected, const frame::ColumnDef &declared, const Column &found)
{
    return found.name == expected.name && joined(found.rules) == joined(expected.rules)
           && (joined(found.type) == joined(expected.type) || takenForward(declared.type, found));
}

// The table the programs make, with `columns` in their order.
bool madeAs(const Table &found, const frame::TableDef &made, const QList<frame::ColumnDef> &columns)
{
    frame::TableDef shape = made;
    shape.columns = columns;
    const std::optional<Table> expected = table(frame::createTableSql(frame::Engine::Sqlite, shape));
    if (!expected || found.columns.size() != columns.size() || found.constraints != expected->constraints)
        return false;
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (!sameColumn(expected->columns[i], columns[i], found.columns[i]))
            return false;
    return true;
}

// A column of a table the programs make at run time: a plain type, perhaps
// NOT NULL and a numeric default.
bool isPlainColumn(const Column &c)
{
    QList<Token> rules = c.rules;
    while (!rules.isEmpty()) {
        if (rules.size() >= 2 && isWord(rules[0], "NOT") && isWord(rules[1], "NULL")) {
            rules.remove(0, 2);
            continue;
        }
        if (!isWord(rules[0], "DEFAULT") || rules.size() < 2)
            return false;
        const qsizetype sign = isSign(rules[1], '-') || isSign(rules[1], '+') ? 1 : 0;
        if (rules.size() < 2 + sign || rules[1 + sign].kind != Token::Number)
            return false;
        rules.remove(0, 2 + sign);
    }
    return true;
}

} // namespace

bool isProgramsTable(const QString &name, const QString &createSql)
{
    const std::optional<Table> found = table(createSql);
    if (!found || found->name != name.toUpper())
        return false;
    if (const MadeTable *made = madeTable(name))
        return madeAs(*found, made->table, made->table.columns)
               || (!made->added.isEmpty() && madeAs(*found, made->table, made->table.columns + made->added));
    return found->constraints.isEmpty()
           && std::all_of(found->columns.begin(), found->columns.end(), [](const Column &c) { return isPlainColumn(c); });
}

} // namespace backup
