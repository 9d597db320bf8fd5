#include "DumpText.h"
#include "BackupError.h"

#include "frame/Database.h"
#include "frame/SqlWords.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace backup::dumptext {

namespace {

using frame::SqlWord;
using Words = QList<SqlWord>;

bool isPlainNameChar(QChar c, bool first)
{
    return (c >= u'a' && c <= u'z') || c == u'_' || (!first && ((c >= u'0' && c <= u'9') || c == u'$'));
}

// A name as pg_dump writes it, quoted or plain (lower case); null otherwise.
QString nameOf(const SqlWord &w)
{
    if (w.kind == SqlWord::Quoted)
        return w.text.isEmpty() ? QString() : w.text;
    if (w.kind != SqlWord::Bare)
        return {};
    for (qsizetype i = 0; i < w.text.size(); ++i)
        if (!isPlainNameChar(w.text[i], i == 0))
            return {};
    return w.text;
}

// The words of `text` as PostgreSQL reads them; nothing when one is left open.
std::optional<Words> wordsOf(QStringView text) { return frame::readSqlWords(text, frame::Engine::Postgres); }

// "a, b, ..." from words[from] to words[to] (exclusive) as names; nullopt when it is not.
std::optional<QStringList> namesIn(const Words &words, qsizetype from, qsizetype to)
{
    QStringList out;
    for (qsizetype i = from; i < to; i += 2) {
        const QString name = nameOf(words[i]);
        if (name.isNull() || (i + 1 < to && !words[i + 1].isSign(',')))
            return std::nullopt;
        out << name;
    }
    if (out.isEmpty() || (to - from) % 2 == 0)
        return std::nullopt;
    return out;
}

// The plain types of the server as pg_dump writes them, and their precision.
const QRegularExpression &plainType()
{
    static const QRegularExpression type(
        R"(^(character varying|character|numeric|timestamp|time)(\(\d{1,4}(,\d{1,4})?\))?( with(out)? time zone)?$)"
        R"(|^(text|integer|bigint|smallint|real|double precision|date|boolean|bytea|json|jsonb|uuid|interval)$)");
    return type;
}

// One definition of the dump, its words and where it stands in the text.
struct Statement {
    Words words;
    QStringView text; // the whole text the offsets are in
};

// The line of the text that holds a word, for messages.
QString lineOf(const Statement &s, const SqlWord &w)
{
    const qsizetype start = s.text.lastIndexOf(u'\n', w.start) + 1;
    const qsizetype end = s.text.indexOf(u'\n', w.start);
    return s.text.sliced(start, (end < 0 ? s.text.size() : end) - start).trimmed().toString();
}

// The text from the first to the last of some words.
QString spanOf(const Statement &s, const Words &words)
{
    return words.isEmpty() ? QString() : s.text.sliced(words.first().start, words.last().end - words.first().start).toString();
}

BackupError notSuite(const QString &file, const QString &why) { return BackupError::notSuiteBackup(file, why); }

BackupError constraintOrDefault(const QString &file, const QString &what)
{
    return notSuite(file, "本系统的数据表中没有的约束或默认值：" + what);
}

// A type of words and a bracket of numbers ("character varying(20)",
// "timestamp(3) without time zone") from words[i] on, up to a word that is
// not part of it. Empty when it is no plain type.
QString typeAt(const Words &words, qsizetype &i)
{
    static const char *const ends[] = {"DEFAULT", "NOT",  "NULL",   "COLLATE", "GENERATED", "CONSTRAINT",
                                       "CHECK",   "REFERENCES", "UNIQUE", "PRIMARY"};
    const auto isEnd = [&](const SqlWord &w) {
        return std::any_of(std::begin(ends), std::end(ends), [&](const char *k) { return w.is(k); });
    };
    QStringList before, after;
    QString bracket;
    while (i < words.size() && words[i].kind == SqlWord::Bare && !isEnd(words[i]))
        before << words[i++].text;
    if (i < words.size() && words[i].isSign('(')) {
        bracket = QStringLiteral("(");
        for (++i; i < words.size() && !words[i].isSign(')'); ++i) {
            if (words[i].kind != SqlWord::Number && !words[i].isSign(','))
                return {};
            bracket += words[i].text;
        }
        if (i == words.size())
            return {};
        bracket += u')';
        ++i;
        while (i < words.size() && words[i].kind == SqlWord::Bare && !isEnd(words[i]))
            after << words[i++].text;
    }
    QString type = before.join(u' ') + bracket;
    if (!after.isEmpty())
        type += u' ' + after.join(u' ');
    return plainType().match(type).hasMatch() ? type : QString();
}

// A default as pg_dump writes a constant: a number, a text in quotes with or
// without a cast to a plain type, true, false or NULL. Sets the column's
// default as the restore writes it again; false when it is no constant.
bool readDefault(const Statement &s, const Words &words, TableText::Column &c)
{
    if (words.isEmpty())
        return false;
    const qsizetype sign = words[0].isSign('-') ? 1 : 0;
    if (words.size() == 1 + sign && words[sign].kind == SqlWord::Number) {
        static const QRegularExpression number(R"(^\d{1,18}(\.\d{1,18})?$)");
        if (!number.match(words[sign].text).hasMatch())
            return false;
        c.defaultValue = (sign ? QStringLiteral("-") : QString()) + words[sign].text;
        return true;
    }
    QString constant;
    // A plain text: no E'' string, whose backslashes would read otherwise.
    if (words[0].kind == SqlWord::Text && s.text[words[0].start] == u'\'')
        constant = u'\'' + QString(words[0].text).replace(u'\'', QStringLiteral("''")) + u'\'';
    else if (words[0].is("TRUE") || words[0].is("FALSE") || words[0].is("NULL"))
        constant = words[0].text.toLower();
    else
        return false;
    if (words.size() > 1) {
        qsizetype i = 3;
        if (words.size() < 4 || !words[1].isSign(':') || !words[2].isSign(':') || words[2].start != words[1].end)
            return false;
        const QString cast = typeAt(words, i);
        if (cast.isEmpty() || i != words.size())
            return false;
        constant += QStringLiteral("::") + cast;
    }
    c.defaultValue = constant;
    c.textDefault = true;
    return true;
}

// "CREATE TABLE public.<name> (<column>, ...)" as pg_dump writes a plain table.
TableText readTable(const QString &file, const Statement &s)
{
    const Words &w = s.words;
    const auto refused = [&](const SqlWord &at) {
        return notSuite(file, "无法识别的数据表定义：" + lineOf(s, at));
    };
    if (w.size() < 7 || !(w[2].kind == SqlWord::Bare && w[2].text == u"public") || !w[3].isSign('.')
        || nameOf(w[4]).isNull() || !w[5].isSign('(') || !w.last().isSign(')'))
        throw refused(w.first());
    TableText table;
    table.name = nameOf(w[4]);
    requirePlainName(file, table.name);
    QList<Words> parts{{}};
    int depth = 0;
    for (qsizetype i = 6; i < w.size() - 1; ++i) {
        depth += w[i].isSign('(') ? 1 : w[i].isSign(')') ? -1 : 0;
        if (depth < 0)
            throw refused(w[i]);
        if (depth == 0 && w[i].isSign(','))
            parts.append(Words());
        else
            parts.last() << w[i];
    }
    if (depth != 0)
        throw refused(w.last());
    if (parts.size() == 1 && parts.first().isEmpty())
        return table;
    for (const Words &part : parts) {
        if (part.isEmpty())
            throw refused(w.first());
        for (qsizetype i = 0; i + 1 < part.size(); ++i)
            if (part[i].is("CHECK") && part[i + 1].isSign('('))
                throw constraintOrDefault(file, spanOf(s, part));
        TableText::Column c;
        c.name = nameOf(part[0]);
        c.written = spanOf(s, part);
        qsizetype i = 1;
        c.type = typeAt(part, i);
        if (c.name.isNull() || c.type.isEmpty())
            throw refused(part.first());
        requirePlainName(file, c.name);
        while (i < part.size()) {
            if (part[i].is("NOT") && i + 1 < part.size() && part[i + 1].is("NULL")) {
                c.notNull = true;
                i += 2;
            } else if (part[i].is("DEFAULT") && c.defaultValue.isEmpty()) {
                qsizetype end = i + 1;
                while (end < part.size() && !(part[end].is("NOT") && end + 1 < part.size() && part[end + 1].is("NULL")))
                    ++end;
                if (!readDefault(s, part.mid(i + 1, end - i - 1), c))
                    throw constraintOrDefault(file, c.written);
                i = end;
            } else {
                throw refused(part[i]);
            }
        }
        table.columns << c;
    }
    return table;
}

// "ALTER TABLE [ONLY] public.<table> ADD CONSTRAINT <name> PRIMARY KEY|UNIQUE (<columns>)";
// nothing when the statement is another one.
std::optional<KeyText> readKey(const QString &file, const Words &w)
{
    qsizetype i = 2 + (w.size() > 2 && w[2].is("ONLY") ? 1 : 0);
    if (w.size() < i + 10 || !(w[i].kind == SqlWord::Bare && w[i].text == u"public") || !w[i + 1].isSign('.')
        || !w[i + 3].is("ADD") || !w[i + 4].is("CONSTRAINT") || !w.last().isSign(')'))
        return std::nullopt;
    KeyText key;
    key.table = nameOf(w[i + 2]);
    key.name = nameOf(w[i + 5]);
    i += 6;
    key.primary = w[i].is("PRIMARY") && w[i + 1].is("KEY");
    i += key.primary ? 2 : w[i].is("UNIQUE") ? 1 : w.size();
    if (i >= w.size() || !w[i].isSign('(') || key.table.isNull() || key.name.isNull())
        return std::nullopt;
    const std::optional<QStringList> columns = namesIn(w, i + 1, w.size() - 1);
    if (!columns)
        return std::nullopt;
    key.columns = *columns;
    for (const QString &name : QStringList{key.table, key.name} + key.columns)
        requirePlainName(file, name);
    return key;
}

} // namespace

QString identifier(QStringView text)
{
    const std::optional<Words> words = wordsOf(text);
    if (!words || words->size() != 1 || words->first().start != 0 || words->first().end != text.size())
        return {};
    return nameOf(words->first());
}

std::optional<QStringList> identifierList(QStringView text)
{
    const std::optional<Words> words = wordsOf(text);
    if (!words)
        return std::nullopt;
    return namesIn(*words, 0, words->size());
}

std::optional<CopyHead> copyHead(const QString &line)
{
    static const QString start = QStringLiteral("COPY public.");
    static const QString end = QStringLiteral(") FROM stdin;");
    if (!line.startsWith(start) || !line.endsWith(end))
        return std::nullopt;
    const QStringView rest = QStringView(line).sliced(start.size(), line.size() - start.size() - end.size());
    const std::optional<Words> words = wordsOf(rest);
    if (!words || words->size() < 3 || words->first().start != 0 || !(*words)[1].isSign('('))
        return std::nullopt;
    const QString table = nameOf(words->first());
    const std::optional<QStringList> columns = namesIn(*words, 2, words->size());
    if (table.isNull() || !columns)
        return std::nullopt;
    return CopyHead{table, *columns};
}

void requirePlainName(const QString &file, const QString &name)
{
    if (frame::isPlainName(name))
        return;
    // The name as it can be shown: control characters made visible, a long one cut.
    QString shown;
    for (const QChar c : name.left(80))
        shown += c.category() == QChar::Other_Control ? u'?' : c;
    throw BackupError::notSuiteBackup(file, "其中有本系统不会使用的数据表名或列名：" + shown);
}

SchemaText readSchema(const QString &file, const QString &schemaText)
{
    // pg_restore's marks that keep a script from giving psql commands are no SQL.
    QString text = schemaText;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype end = text.indexOf(u'\n', at);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (text[at] == u'\\')
            text.replace(at, next - at - (end < 0 ? 0 : 1), QString(next - at - (end < 0 ? 0 : 1), u' '));
        at = next;
    }
    QList<Statement> statements{{{}, text}};
    frame::SqlWords words(text, frame::Engine::Postgres);
    while (const std::optional<SqlWord> w = words.next()) {
        if (w->isSign(';'))
            statements.append({{}, text});
        else
            statements.last().words << *w;
    }
    if (words.leftOpen())
        throw BackupError::damaged(file, "其中数据表的定义不完整。");

    SchemaText out;
    for (const Statement &s : statements) {
        const Words &w = s.words;
        if (w.isEmpty())
            continue;
        if (w.size() > 1 && w[0].is("CREATE") && w[1].is("TABLE")) {
            out.tables << readTable(file, s);
            continue;
        }
        if (w.size() > 4 && w[0].is("CREATE") && w[1].is("VIEW")) {
            if (!(w[2].kind == SqlWord::Bare && w[2].text == u"public") || !w[3].isSign('.'))
                throw notSuite(file, "其他模式中的内容：" + lineOf(s, w[0]));
            out.views << nameOf(w[4]);
            continue;
        }
        // What else the dump defines is not restored; a check or a computed
        // default there marks a file the suite never wrote all the same
        // (an identity column says "BY DEFAULT AS IDENTITY").
        for (qsizetype i = 0; i < w.size(); ++i) {
            const bool check = w[i].is("CHECK") && i + 1 < w.size() && w[i + 1].isSign('(');
            const bool computed = w[i].is("DEFAULT") && !(i + 1 < w.size() && w[i + 1].is("AS"));
            if (check || computed)
                throw constraintOrDefault(file, lineOf(s, w[i]));
        }
        if (w.size() > 1 && w[0].is("ALTER") && w[1].is("TABLE"))
            if (const std::optional<KeyText> key = readKey(file, w))
                out.keys << *key;
    }
    return out;
}

QStringList missingDefinitions(const SchemaText &schema, const QSqlDatabase &db,
                               const std::function<bool(const QString &table)> &keepsKeys)
{
    QHash<QString, QSet<QString>> columns;
    QSqlQuery have = frame::exec(db, "SELECT table_name, column_name FROM information_schema.columns "
                                     "WHERE table_schema = current_schema()");
    while (have.next())
        columns[have.value(0).toString()].insert(have.value(1).toString());
    QStringList out;
    for (const TableText &table : schema.tables) {
        // The programs' own tables are as the programs make them; columns
        // added to them later and the other tables come from the column list.
        const bool known = columns.contains(table.name);
        const QString quotedTable = frame::quoteName(table.name);
        QStringList definitions;
        for (const TableText::Column &c : table.columns) {
            if (known && columns[table.name].contains(c.name))
                continue;
            QString definition = frame::quoteName(c.name) + u' ' + c.type;
            if (!c.defaultValue.isEmpty())
                definition += QStringLiteral(" DEFAULT ") + c.defaultValue;
            if (c.notNull && !known)
                definition += QStringLiteral(" NOT NULL");
            if (known)
                out << "ALTER TABLE " + quotedTable + " ADD COLUMN " + definition;
            else
                definitions << definition;
        }
        if (!known)
            out << "CREATE TABLE " + quotedTable + " (" + definitions.join(", ") + ")";
    }
    for (const KeyText &key : schema.keys) {
        if (!keepsKeys(key.table) || columns.contains(key.table))
            continue;
        QStringList names;
        for (const QString &c : key.columns)
            names << frame::quoteName(c);
        out << "ALTER TABLE " + frame::quoteName(key.table) + " ADD CONSTRAINT " + frame::quoteName(key.name)
                   + (key.primary ? QStringLiteral(" PRIMARY KEY (") : QStringLiteral(" UNIQUE (")) + names.join(", ")
                   + ")";
    }
    return out;
}

} // namespace backup::dumptext
