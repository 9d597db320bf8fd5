/*
 * Recognises the ALTER TABLE, ALTER SEQUENCE and CREATE INDEX definitions of a dump's text by
 * their exact word shapes and turns them into serial defaults, sequence owners, identity columns,
 * foreign keys, keys and indexes. Each reader walks the words with an index through alterTable and
 * the shared helpers publicName, bracketOfNames and nameOf, and gives nullopt when the statement
 * is not of its kind. A foreign key, key or index that is of its kind but not fully read is still
 * returned with its text in `written`, and is marked readable only once every part was accepted.
 * An index takes two calls: readIndexHead finds where its bracket begins, then readIndexItems
 * rebuilds the items against the table's columns.
 */
#include "DumpTableParts.h"

#include "frame/Database.h"

#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace backup::dumptext {

namespace {

using frame::SqlWord;

// "ALTER TABLE [ONLY] public.<table> <first> <second> <name> ": the table and
// the name (null when it is no name), `i` moved past them.
std::optional<std::pair<QString, QString>> alterTable(const Words &w, qsizetype &i, const char *first, const char *second)
{
    if (w.size() < 2 || !w[0].is("ALTER") || !w[1].is("TABLE"))
        return std::nullopt;
    // ONLY is optional, so the table's name begins at word 2 or 3.
    i = 2 + (w.size() > 2 && w[2].is("ONLY") ? 1 : 0);
    const QString table = publicName(w, i);
    if (table.isNull() || i + 2 >= w.size() || !w[i].is(first) || !w[i + 1].is(second))
        return std::nullopt;
    // The name may be null here; alterColumn rejects that, while constraintHead keeps it so the
    // statement can still be returned with its text.
    const QString name = nameOf(w[i + 2]);
    i += 3;
    return std::pair{table, name};
}

// "ALTER TABLE [ONLY] public.<table> ALTER COLUMN <column> " and where the rest begins.
std::optional<std::pair<QString, QString>> alterColumn(const Words &w, qsizetype &i)
{
    const auto column = alterTable(w, i, "ALTER", "COLUMN");
    if (!column || column->second.isNull())
        return std::nullopt;
    return column;
}

// "ALTER TABLE [ONLY] public.<table> ADD CONSTRAINT <name> ": the table and
// the name (null when it is no name), `i` moved past them.
std::optional<std::pair<QString, QString>> constraintHead(const Words &w, qsizetype &i)
{
    return alterTable(w, i, "ADD", "CONSTRAINT");
}

} // namespace

std::optional<SerialDefault> readSerialDefault(const Words &w)
{
    qsizetype i = 0;
    const auto column = alterColumn(w, i);
    // Exactly nine words after the column: SET DEFAULT nextval ( '<text>' : : regclass ), the cast
    // being two ':' signs; anything after the bracket rejects the statement.
    if (!column || w.size() != i + 9 || !w[i].is("SET") || !w[i + 1].is("DEFAULT") || !w[i + 2].is("NEXTVAL")
        || !w[i + 3].isSign('(') || w[i + 4].kind != SqlWord::Text || !w[i + 5].isSign(':') || !w[i + 6].isSign(':')
        || !w[i + 7].is("REGCLASS") || !w[i + 8].isSign(')'))
        return std::nullopt;
    const QString sequence = w[i + 4].text;
    if (!sequence.startsWith(QLatin1String("public.")))
        return std::nullopt;
    // 7 is the length of "public."; the rest goes to identifier(), and a null result rejects the
    // statement.
    const QString name = identifier(QStringView(sequence).sliced(7));
    if (name.isNull())
        return std::nullopt;
    return SerialDefault{column->first, column->second, name};
}

std::optional<SerialDefault> readSequenceOwner(const Words &w)
{
    qsizetype i = 2;
    // Exactly twelve words, "ALTER SEQUENCE public . s OWNED BY public . t . c", so every index
    // used below is within the list.
    if (w.size() != 12 || !w[0].is("ALTER") || !w[1].is("SEQUENCE"))
        return std::nullopt;
    const QString sequence = publicName(w, i);
    if (sequence.isNull() || !w[i].is("OWNED") || !w[i + 1].is("BY"))
        return std::nullopt;
    i += 2;
    const QString table = publicName(w, i);
    if (table.isNull() || !w[i].isSign('.'))
        return std::nullopt;
    const QString column = nameOf(w[i + 1]);
    if (column.isNull())
        return std::nullopt;
    return SerialDefault{table, column, sequence};
}

namespace {

// A whole number of a sequence's options, a minus sign glued to it; `i` moved past it.
QString sequenceNumber(const Words &w, qsizetype &i)
{
    // A minus sign comes as a word of its own: for "- 5" the result is "-5" and `i` moves on two
    // words.
    const bool minus = i < w.size() && w[i].isSign('-');
    const qsizetype at = i + (minus ? 1 : 0);
    static const QRegularExpression digits(R"(^\d{1,19}$)");
    if (at >= w.size() || w[at].kind != SqlWord::Number || !digits.match(w[at].text).hasMatch())
        return {};
    i = at + 1;
    return (minus ? QStringLiteral("-") : QString()) + w[at].text;
}

// The options of an identity column's sequence, from the "(" at words[i] to
// the end of the statement; null when one of them is no option of these.
// `sequence` is set to the name the dump gives the sequence.
QString identityOptions(const Words &w, qsizetype i, QString &sequence)
{
    // No bracket at all gives an empty but non-null string: an identity with no options, told
    // apart from a rejected one.
    if (i == w.size())
        return QString("");
    if (!w[i].isSign('(') || !w.last().isSign(')'))
        return {};
    const qsizetype end = w.size() - 1;
    QStringList out;
    for (++i; i < end;) {
        // The sequence gets a name of its own in the new database.
        if (w[i].is("SEQUENCE") && i + 4 < end && w[i + 1].is("NAME")) {
            qsizetype at = i + 2;
            sequence = publicName(w, at);
            if (sequence.isNull())
                return {};
            i = at;
            continue;
        }
        QString words;
        if (w[i].is("START") && i + 1 < end && w[i + 1].is("WITH")) {
            words = QStringLiteral("START WITH");
            i += 2;
        } else if (w[i].is("INCREMENT") && i + 1 < end && w[i + 1].is("BY")) {
            words = QStringLiteral("INCREMENT BY");
            i += 2;
        } else if (w[i].is("MINVALUE") || w[i].is("MAXVALUE") || w[i].is("CACHE")) {
            words = frame::asciiUpper(w[i++].text);
        } else if (w[i].is("NO") && i + 1 < end && (w[i + 1].is("MINVALUE") || w[i + 1].is("MAXVALUE") || w[i + 1].is("CYCLE"))) {
            out << "NO " + frame::asciiUpper(w[i + 1].text);
            i += 2;
            continue;
        } else if (w[i].is("CYCLE")) {
            out << QStringLiteral("CYCLE");
            ++i;
            continue;
        } else if (w[i].is("AS") && i + 1 < end && w[i + 1].kind == SqlWord::Bare
                   && QStringList{"smallint", "integer", "bigint"}.contains(w[i + 1].text)) {
            out << "AS " + w[i + 1].text;
            i += 2;
            continue;
        } else {
            return {};
        }
        const QString number = sequenceNumber(w, i);
        if (number.isEmpty())
            return {};
        // For "( START WITH 1 INCREMENT BY - 1 )" the options come out as "START WITH 1 INCREMENT
        // BY -1".
        out << words + u' ' + number;
    }
    return out.join(u' ');
}

} // namespace

std::optional<IdentityText> readIdentity(const Words &w)
{
    qsizetype i = 0;
    const auto column = alterColumn(w, i);
    // i + 4 < size keeps ADD GENERATED and the shortest rest, ALWAYS AS IDENTITY, within the list;
    // BY DEFAULT is checked again below.
    if (!column || i + 4 >= w.size() || !w[i].is("ADD") || !w[i + 1].is("GENERATED"))
        return std::nullopt;
    i += 2;
    QString kind;
    if (w[i].is("ALWAYS")) {
        kind = QStringLiteral("ALWAYS");
        ++i;
    } else if (w[i].is("BY") && w[i + 1].is("DEFAULT")) {
        kind = QStringLiteral("BY DEFAULT");
        i += 2;
    }
    if (kind.isEmpty() || i + 1 >= w.size() || !w[i].is("AS") || !w[i + 1].is("IDENTITY"))
        return std::nullopt;
    QString sequence;
    // The options run from the word after IDENTITY to the end of the statement.
    const QString options = identityOptions(w, i + 2, sequence);
    if (options.isNull())
        return std::nullopt;
    return IdentityText{column->first, column->second, kind, sequence, options};
}

std::optional<ForeignKeyText> readForeignKey(const Statement &s)
{
    const Words &w = s.words;
    qsizetype i = 0;
    const auto head = constraintHead(w, i);
    if (!head || i + 1 >= w.size() || !w[i].is("FOREIGN") || !w[i + 1].is("KEY"))
        return std::nullopt;
    ForeignKeyText key;
    // The name may be null; the key still carries the table and text so it can be reported.
    std::tie(key.table, key.name) = *head;
    key.written = spanOf(s, w);
    i += 2;
    const std::optional<QStringList> columns = bracketOfNames(w, i);
    // From here on the key is returned before `readable` is set whenever a part doesn't fit.
    if (!columns || i >= w.size() || !w[i].is("REFERENCES"))
        return key;
    ++i;
    key.referenced = publicName(w, i);
    const std::optional<QStringList> referenced = bracketOfNames(w, i);
    if (key.name.isNull() || key.referenced.isNull() || !referenced)
        return key;
    key.columns = *columns;
    key.referencedColumns = *referenced;
    // The rules, in the grammar's words; SET NULL and SET DEFAULT may name columns.
    static const QStringList ruleWords{"MATCH", "FULL",     "SIMPLE",   "PARTIAL", "ON",       "UPDATE", "DELETE",
                                       "CASCADE", "RESTRICT", "NO",     "ACTION",  "SET",      "NULL",   "DEFAULT",
                                       "DEFERRABLE", "NOT",   "INITIALLY", "DEFERRED", "IMMEDIATE", "VALID"};
    QStringList rules;
    while (i < w.size()) {
        // A bracket among the rules names the columns of SET NULL or SET DEFAULT, which are
        // written again quoted.
        if (w[i].isSign('(')) {
            const std::optional<QStringList> names = bracketOfNames(w, i);
            if (!names)
                return key;
            rules << u'(' + quotedNames(*names) + u')';
            continue;
        }
        // Any word outside the grammar's list stops the reading, leaving the key unreadable.
        if (w[i].kind != SqlWord::Bare || !ruleWords.contains(frame::asciiUpper(w[i].text)))
            return key;
        rules << frame::asciiUpper(w[i++].text);
    }
    key.rules = rules.join(u' ');
    key.readable = true;
    return key;
}

std::optional<KeyText> readKey(const Statement &s, bool &readable)
{
    const Words &w = s.words;
    qsizetype i = 0;
    const auto head = constraintHead(w, i);
    if (!head || i >= w.size())
        return std::nullopt;
    KeyText key;
    std::tie(key.table, key.name) = *head;
    key.primary = w[i].is("PRIMARY") && i + 1 < w.size() && w[i + 1].is("KEY");
    // Neither PRIMARY KEY nor UNIQUE: a constraint of another kind, not a key.
    if (!key.primary && !w[i].is("UNIQUE"))
        return std::nullopt;
    key.written = spanOf(s, w);
    // Once it is known to be a key it counts as unreadable until every part has been read.
    readable = false;
    i += key.primary ? 2 : 1;
    // NULLS NOT DISTINCT is kept; NULLS DISTINCT is skipped and not kept.
    if (!key.primary && i + 2 < w.size() && w[i].is("NULLS") && w[i + 1].is("NOT") && w[i + 2].is("DISTINCT")) {
        key.nullsNotDistinct = true;
        i += 3;
    } else if (!key.primary && i + 1 < w.size() && w[i].is("NULLS") && w[i + 1].is("DISTINCT")) {
        i += 2;
    }
    const std::optional<QStringList> columns = bracketOfNames(w, i);
    if (key.name.isNull() || !columns)
        return key;
    key.columns = *columns;
    if (i < w.size() && w[i].is("INCLUDE")) {
        ++i;
        const std::optional<QStringList> include = bracketOfNames(w, i);
        if (!include)
            return key;
        key.include = *include;
    }
    // When the key is checked, in the grammar's words.
    static const QStringList timingWords{"DEFERRABLE", "NOT", "INITIALLY", "DEFERRED", "IMMEDIATE"};
    QStringList timing;
    // Only timing words may follow the columns; anything else leaves the key unreadable.
    for (; i < w.size(); ++i) {
        if (w[i].kind != SqlWord::Bare || !timingWords.contains(frame::asciiUpper(w[i].text)))
            return key;
        timing << frame::asciiUpper(w[i].text);
    }
    key.timing = timing.join(u' ');
    readable = true;
    return key;
}

std::optional<IndexText> readIndexHead(const Statement &s, qsizetype &body)
{
    const Words &w = s.words;
    qsizetype i = 1;
    IndexText index;
    // Word 1 may be UNIQUE, which moves INDEX to word 2.
    index.unique = w.size() > 1 && w[1].is("UNIQUE");
    i += index.unique ? 1 : 0;
    if (w.size() < i + 3 || !w[0].is("CREATE") || !w[i].is("INDEX"))
        return std::nullopt;
    index.written = spanOf(s, w);
    index.name = nameOf(w[i + 1]);
    // Returned without table, method or body: readIndexItems does nothing for an index whose table
    // is null or whose method is empty.
    if (!w[i + 2].is("ON"))
        return index;
    i += 3;
    i += i < w.size() && w[i].is("ONLY") ? 1 : 0;
    index.table = publicName(w, i);
    if (i + 1 >= w.size() || !w[i].is("USING"))
        return index;
    static const QStringList methods{"btree", "hash", "gist", "gin", "brin", "spgist"};
    // Only these methods, written in lower case; any other leaves `method` empty.
    if (w[i + 1].kind == SqlWord::Bare && methods.contains(w[i + 1].text))
        index.method = w[i + 1].text;
    // `body` is the word after the method, where readIndexItems expects the "(".
    body = i + 2;
    return index;
}

void readIndexItems(const Statement &s, qsizetype body, const QStringList &columns, IndexText &index)
{
    const Words &w = s.words;
    if (index.name.isNull() || index.table.isNull() || index.method.isEmpty() || body >= w.size() || !w[body].isSign('('))
        return;
    // The items: top-level commas between "(" and its ")".
    QList<Words> items{{}};
    qsizetype i = body + 1;
    for (int depth = 0; i < w.size(); ++i) {
        if (depth == 0 && w[i].isSign(')'))
            break;
        depth += w[i].isSign('(') ? 1 : w[i].isSign(')') ? -1 : 0;
        if (depth == 0 && w[i].isSign(','))
            items.append(Words());
        else
            items.last() << w[i];
    }
    // Without the closing bracket the index stays unreadable.
    if (i == w.size())
        return;
    ++i;
    static const QStringList operatorClasses{"text_pattern_ops", "varchar_pattern_ops", "bpchar_pattern_ops"};
    QStringList rebuilt;
    // Each item is taken by value because its endings are cut off as they are read.
    for (Words item : items) {
        // Its order and operator class at its end, its column or expression before them.
        QStringList after;
        // Endings are taken from the back, NULLS FIRST/LAST, then ASC/DESC, then an operator
        // class; prepending keeps their order, e.g. "text_pattern_ops DESC NULLS LAST".
        if (item.size() > 2 && item[item.size() - 2].is("NULLS") && (item.last().is("FIRST") || item.last().is("LAST"))) {
            after.prepend("NULLS " + frame::asciiUpper(item.last().text));
            item.resize(item.size() - 2);
        }
        if (item.size() > 1 && (item.last().is("ASC") || item.last().is("DESC")))
            after.prepend(frame::asciiUpper(item.takeLast().text));
        if (item.size() > 1 && item.last().kind == SqlWord::Bare && operatorClasses.contains(item.last().text))
            after.prepend(item.takeLast().text);
        // A collation of the server's catalog, which pg_dump names with or
        // without its schema; written again as the catalog's, whatever else
        // the name could be found as.
        const qsizetype named = item.size() - 2, qualified = item.size() - 4;
        // "a COLLATE "C"" has 3 words, so COLLATE is at 1; "a COLLATE pg_catalog . "C"" has 5, so
        // also at 1; collate > 0 keeps at least one word of expression.
        const qsizetype collate = named > 0 && item[named].is("COLLATE") ? named
                                  : qualified > 0 && item[qualified].is("COLLATE") && item[qualified + 1].kind == SqlWord::Bare
                                          && item[qualified + 1].text == u"pg_catalog" && item[qualified + 2].isSign('.')
                                      ? qualified
                                      : -1;
        if (collate > 0 && !nameOf(item.last()).isNull()) {
            after.prepend("COLLATE pg_catalog." + frame::quoteName(nameOf(item.last())));
            item.resize(collate);
        }
        // Each item is rebuilt against the table's columns and wrapped in brackets; an empty
        // result leaves the whole index unreadable.
        const QString expression = rebuiltExpression(s.text, item, columns);
        if (expression.isEmpty())
            return;
        rebuilt << (QStringList{u'(' + expression + u')'} + after).join(u' ');
    }
    if (i < w.size() && w[i].is("INCLUDE")) {
        ++i;
        const std::optional<QStringList> include = bracketOfNames(w, i);
        if (!include)
            return;
        index.include = *include;
    }
    if (i < w.size() && w[i].is("WHERE")) {
        // WHERE takes every remaining word as the predicate.
        index.where = rebuiltExpression(s.text, w.mid(i + 1), columns);
        if (index.where.isEmpty())
            return;
        i = w.size();
    }
    // Any word left unread keeps the index unreadable.
    if (i != w.size())
        return;
    index.items = rebuilt;
    index.readable = true;
}

} // namespace backup::dumptext
