#include "DumpText.h"
#include "BackupError.h"
#include "DumpExpression.h"
#include "DumpStatement.h"
#include "DumpTableParts.h"

#include "frame/Database.h"
#include "frame/SqlWords.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace backup::dumptext {

namespace {

using frame::SqlWord;

// The words of `text` as PostgreSQL reads them; nothing when one is left open.
std::optional<Words> wordsOf(QStringView text) { return frame::readSqlWords(text, frame::Engine::Postgres); }

BackupError notSuite(const QString &file, const QString &why) { return BackupError::notSuiteBackup(file, why); }

BackupError constraintOrDefault(const QString &file, const QString &what)
{
    return notSuite(file, "本系统的数据表中没有的约束或默认值：" + what);
}

// A default as pg_dump writes a constant: a number, a text in quotes with or
// without a cast to a plain type, true, false or NULL; or, for a table of the
// console, an expression that merely computes (now(), CURRENT_DATE + 7).
// Sets the column's default as the restore writes it again; false when it is
// neither.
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
    const QString rebuilt = rebuiltExpression(s.text, words, {});
    if (rebuilt.isEmpty())
        return false;
    c.defaultValue = words.size() == 1 ? rebuilt : u'(' + rebuilt + u')';
    c.consoleDefault = true;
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
    QList<Words> checks;
    for (const Words &part : parts) {
        if (part.isEmpty())
            throw refused(w.first());
        if (part[0].is("CONSTRAINT")) {
            checks << part;
            continue;
        }
        for (qsizetype i = 0; i + 1 < part.size(); ++i)
            if (part[i].is("CHECK") && part[i + 1].isSign('('))
                throw constraintOrDefault(file, spanOf(s, part));
        TableText::Column c;
        c.name = nameOf(part[0]);
        c.written = spanOf(s, part);
        qsizetype i = 1;
        c.type = typeAt(part, i, &c.consoleType);
        if (c.name.isNull() || c.type.isEmpty())
            throw refused(part.first());
        requirePlainName(file, c.name);
        while (i < part.size()) {
            if (part[i].is("NOT") && i + 1 < part.size() && part[i + 1].is("NULL")) {
                c.notNull = true;
                i += 2;
            } else if (part[i].is("COLLATE") && c.collation.isNull() && i + 3 < part.size()
                       && part[i + 1].kind == SqlWord::Bare && part[i + 1].text == u"pg_catalog"
                       && part[i + 2].isSign('.') && !nameOf(part[i + 3]).isNull()) {
                // A collation of the server's catalog, as pg_dump names it.
                c.collation = nameOf(part[i + 3]);
                i += 4;
            } else if (part[i].is("DEFAULT") && c.defaultValue.isEmpty()) {
                // It ends where NOT NULL or the column's collation begins (pg_dump
                // writes the collation after the default).
                qsizetype end = i + 1;
                for (int depth = 0; end < part.size(); ++end) {
                    depth += part[end].isSign('(') ? 1 : part[end].isSign(')') ? -1 : 0;
                    if (part[end].is("NOT") && end + 1 < part.size() && part[end + 1].is("NULL"))
                        break;
                    if (depth == 0 && part[end].is("COLLATE"))
                        break;
                }
                if (!readDefault(s, part.mid(i + 1, end - i - 1), c))
                    throw constraintOrDefault(file, c.written);
                i = end;
            } else {
                throw refused(part[i]);
            }
        }
        table.columns << c;
    }
    // "CONSTRAINT <name> CHECK (<expression>)", of the columns above.
    QStringList columns;
    for (const TableText::Column &c : table.columns)
        columns << c.name;
    for (const Words &part : checks) {
        TableText::Check check{nameOf(part.value(1)), {}, spanOf(s, part)};
        if (part.size() < 5 || check.name.isNull() || !part[2].is("CHECK") || !part[3].isSign('(')
            || !part.last().isSign(')'))
            throw refused(part.first());
        requirePlainName(file, check.name);
        check.expression = rebuiltExpression(s.text, part.mid(4, part.size() - 5), columns);
        if (check.expression.isEmpty())
            throw constraintOrDefault(file, check.written);
        table.checks << check;
    }
    return table;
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

namespace {

// "SET [SESSION] standard_conforming_strings = on|off" (or TO, or the value
// in quotes): whether texts after it take a backslash as it is. Nothing
// when the statement sets something else.
std::optional<bool> standardStrings(const QString &file, const Statement &s)
{
    const Words &w = s.words;
    const qsizetype i = w.size() > 1 && w[1].is("SESSION") ? 2 : 1;
    if (w.size() != i + 3 || !w[0].is("SET") || !w[i].is("STANDARD_CONFORMING_STRINGS")
        || !(w[i + 1].isSign('=') || w[i + 1].is("TO")))
        return std::nullopt;
    const SqlWord &value = w[i + 2];
    const QString v = value.kind == SqlWord::Bare || value.kind == SqlWord::Text ? frame::asciiLower(value.text)
                                                                                 : QString();
    if (v == u"on" || v == u"true")
        return true;
    if (v == u"off" || v == u"false")
        return false;
    throw notSuite(file, "无法识别的设置：" + lineOf(s, w[0]));
}

// A setting of the script's own session, none of which the restore runs:
// "SET <name> = <value>" or pg_dump's "SELECT pg_catalog.set_config('search_path', '', false)".
bool isScriptSetting(const Statement &s)
{
    const Words &w = s.words;
    if (w[0].is("SET") || w[0].is("RESET"))
        return true;
    return w.size() == 11 && w[0].is("SELECT") && w[1].kind == SqlWord::Bare && w[1].text == u"pg_catalog"
           && w[2].isSign('.') && w[3].kind == SqlWord::Bare && w[3].text == u"set_config" && w[4].isSign('(')
           && w[5].kind == SqlWord::Text && w[5].text == u"search_path" && w[6].isSign(',')
           && w[7].kind == SqlWord::Text && w[8].isSign(',') && w[9].is("FALSE") && w[10].isSign(')');
}

bool isHead(const Words &w, const char *first, const char *second)
{
    return w.size() > 1 && w[0].is(first) && w[1].is(second);
}

// How many words one definition may have. The longest of a backup of the
// suite, a table of the programs or an exam's ranking table, has a few
// hundred; PostgreSQL's own bound of 1,600 columns stays well within it.
constexpr qsizetype kStatementWords = 65536;
// How often reading the definitions lets the window repaint, in words.
constexpr qsizetype kWordsPerProgress = 16384;

} // namespace

SchemaText readSchema(const QString &file, const QString &schemaText, const Progress &progress)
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

    SchemaText out;
    QList<std::pair<SerialDefault, QString>> serials; // and the statement, for messages
    QList<SerialDefault> owners;
    QList<IdentityText> identities;
    frame::SqlWords words(text, frame::Engine::Postgres);
    QHash<QString, QStringList> columnNames; // of each table read so far
    const auto columnsOf = [&](const QString &table) { return columnNames.value(table); };
    // Each definition is read once its ";" is reached, and only its words are held.
    const auto read = [&](const Statement &s) {
        const Words &w = s.words;
        if (w.isEmpty())
            return;
        if (const std::optional<bool> standard = standardStrings(file, s)) {
            words.setStandardStrings(*standard);
            return;
        }
        if (isScriptSetting(s) || w[0].is("COMMENT"))
            return;
        // Rights and owners are given again from their parts, once the
        // tables are made. Default rights for tables made later are the
        // database's own set-up, which a restore keeps as it is.
        if (std::optional<RightsText> rights = readRights(file, s)) {
            out.rights << *rights;
            return;
        }
        if (const std::optional<OwnerText> owner = readOwner(w)) {
            if (owner->object != RightsObject::Schema)
                out.owners << *owner;
            return;
        }
        if (w.size() > 2 && w[0].is("ALTER") && w[1].is("DEFAULT") && w[2].is("PRIVILEGES"))
            return;
        if (isHead(w, "CREATE", "TABLE")) {
            out.tables << readTable(file, s);
            QStringList &names = columnNames[out.tables.last().name];
            for (const TableText::Column &c : out.tables.last().columns)
                names << c.name;
            return;
        }
        if (isHead(w, "CREATE", "VIEW") && w.size() > 4) {
            if (!(w[2].kind == SqlWord::Bare && w[2].text == u"public") || !w[3].isSign('.'))
                throw notSuite(file, "其他模式中的内容：" + lineOf(s, w[0]));
            out.views << nameOf(w[4]);
            return;
        }
        qsizetype body = -1;
        if (std::optional<IndexText> index = readIndexHead(s, body)) {
            // pg_dump writes a table before its indexes.
            readIndexItems(s, body, columnsOf(index->table), *index);
            out.indexes << *index;
            return;
        }
        // The sequences of serial and identity columns are made anew by the
        // restore, which numbers on after the rows restored.
        if (isHead(w, "CREATE", "SEQUENCE"))
            return;
        if (const std::optional<SerialDefault> owner = readSequenceOwner(w)) {
            owners << *owner;
            return;
        }
        if (const std::optional<SerialDefault> serial = readSerialDefault(w)) {
            serials.append({*serial, lineOf(s, w.first())});
            return;
        }
        if (const std::optional<IdentityText> identity = readIdentity(w)) {
            identities << *identity;
            return;
        }
        if (const std::optional<ForeignKeyText> key = readForeignKey(s)) {
            out.foreignKeys << *key;
            return;
        }
        bool readable = false;
        if (const std::optional<KeyText> key = readKey(s, readable)) {
            if (!readable)
                throw constraintOrDefault(file, key->written);
            for (const QString &name : QStringList{key->table, key->name} + key->columns + key->include)
                requirePlainName(file, name);
            out.keys << *key;
            return;
        }
        // Anything else would be a part of a table the restore did not make
        // again (another kind of constraint, a table's settings): the file is
        // refused, naming it.
        for (qsizetype i = 0; i < w.size(); ++i) {
            const bool check = w[i].is("CHECK") && i + 1 < w.size() && w[i + 1].isSign('(');
            const bool computed = w[i].is("DEFAULT") && !(i + 1 < w.size() && w[i + 1].is("AS"));
            const bool constraint = w[i].is("CONSTRAINT") && i > 0 && w[i - 1].is("ADD");
            if (check || computed || constraint)
                throw constraintOrDefault(file, spanOf(s, w));
        }
        throw notSuite(file, "本系统无法恢复的数据库定义：" + spanOf(s, w));
    };

    Statement current{{}, text};
    qsizetype count = 0;
    while (const std::optional<SqlWord> w = words.next()) {
        if (++count % kWordsPerProgress == 0)
            progress.part(double(w->end) / double(std::max<qsizetype>(text.size(), 1)));
        if (w->isSign(';')) {
            read(current);
            current.words.clear();
            continue;
        }
        if (current.words.size() >= kStatementWords)
            throw BackupError::damaged(file, QString("其中有一条定义长于 %1 个词：%2")
                                                 .arg(kStatementWords)
                                                 .arg(lineOf(current, current.words.first())));
        current.words << *w;
    }
    if (words.leftOpen())
        throw BackupError::damaged(file, "其中数据表的定义不完整。");
    read(current);

    // Columns by table and name, and the sequences' owners, each looked up
    // once per statement that names them.
    QHash<QString, QHash<QString, TableText::Column *>> columnsByName;
    for (TableText &t : out.tables)
        for (TableText::Column &c : t.columns)
            columnsByName[t.name].insert(c.name, &c);
    const auto columnOf = [&](const QString &table, const QString &column) -> TableText::Column * {
        return columnsByName.value(table).value(column);
    };
    const auto key = [](const SerialDefault &d) { return QStringList{d.sequence, d.table, d.column}; };
    QSet<QStringList> owned;
    for (const SerialDefault &o : owners)
        owned.insert(key(o));
    // A default from a sequence is a serial column's numbering only when the
    // sequence is the column's own; any other is a computed default.
    for (const auto &[serial, written] : serials) {
        if (++count % kWordsPerProgress == 0)
            progress.alive();
        TableText::Column *c = columnOf(serial.table, serial.column);
        static const QStringList numbered{"smallint", "integer", "bigint"};
        if (!owned.contains(key(serial)) || !c || !numbered.contains(c->type) || !c->defaultValue.isEmpty())
            throw constraintOrDefault(file, written);
        c->serial = true;
        out.sequences.insert(serial.sequence, {serial.table, serial.column});
    }
    for (const IdentityText &identity : identities)
        if (TableText::Column *c = columnOf(identity.table, identity.column)) {
            c->identity = identity.kind;
            c->identityOptions = identity.options;
            if (!identity.sequence.isEmpty())
                out.sequences.insert(identity.sequence, {identity.table, identity.column});
        }
    return out;
}

QStringList missingDefinitions(const SchemaText &schema, const QHash<QString, QSet<QString>> &columns,
                               const std::function<bool(const QString &table)> &ownTables)
{
    QStringList out;
    for (const TableText &table : schema.tables) {
        // The programs' own tables are as the programs make them; columns
        // added to them later and the other tables come from the column list.
        const bool known = columns.contains(table.name);
        const bool own = !known && ownTables(table.name);
        const QString quotedTable = frame::quoteName(table.name);
        QStringList definitions;
        for (const TableText::Column &c : table.columns) {
            if (known && columns.value(table.name).contains(c.name))
                continue;
            // A serial column is made as one, with a sequence of its own.
            static const QHash<QString, QString> serialOf{
                {"smallint", "smallserial"}, {"integer", "serial"}, {"bigint", "bigserial"}};
            QString definition = frame::quoteName(c.name) + u' ' + (own && c.serial ? serialOf.value(c.type) : c.type);
            if (own && !c.collation.isEmpty())
                definition += " COLLATE pg_catalog." + frame::quoteName(c.collation);
            if (own && !c.identity.isEmpty())
                definition += " GENERATED " + c.identity + " AS IDENTITY"
                              + (c.identityOptions.isEmpty() ? QString() : " (" + c.identityOptions + ")");
            if (!c.defaultValue.isEmpty())
                definition += QStringLiteral(" DEFAULT ") + c.defaultValue;
            if (c.notNull && !known)
                definition += QStringLiteral(" NOT NULL");
            if (known)
                out << "ALTER TABLE " + quotedTable + " ADD COLUMN " + definition;
            else
                definitions << definition;
        }
        if (own)
            for (const TableText::Check &check : table.checks)
                definitions << "CONSTRAINT " + frame::quoteName(check.name) + " CHECK (" + check.expression + ")";
        if (!known)
            out << "CREATE TABLE " + quotedTable + " (" + definitions.join(", ") + ")";
        // A serial column takes NULL when the operator let it.
        for (const TableText::Column &c : table.columns)
            if (own && c.serial && !c.notNull)
                out << "ALTER TABLE " + quotedTable + " ALTER COLUMN " + frame::quoteName(c.name) + " DROP NOT NULL";
    }
    return out;
}

QList<TableStatement> laterDefinitions(const SchemaText &schema,
                                       const std::function<bool(const QString &table)> &ownTables)
{
    QList<TableStatement> out;
    for (const KeyText &key : schema.keys) {
        if (!ownTables(key.table))
            continue;
        QString sql = "ALTER TABLE " + frame::quoteName(key.table) + " ADD CONSTRAINT " + frame::quoteName(key.name)
                      + (key.primary ? QStringLiteral(" PRIMARY KEY") : QStringLiteral(" UNIQUE"))
                      + (key.nullsNotDistinct ? QStringLiteral(" NULLS NOT DISTINCT") : QString()) + " ("
                      + quotedNames(key.columns) + ")";
        if (!key.include.isEmpty())
            sql += " INCLUDE (" + quotedNames(key.include) + ")";
        if (!key.timing.isEmpty())
            sql += u' ' + key.timing;
        out.append({sql, key.table});
    }
    for (const IndexText &index : schema.indexes) {
        if (!index.readable || !ownTables(index.table))
            continue;
        QString sql = QStringLiteral("CREATE ") + (index.unique ? "UNIQUE " : "") + "INDEX " + frame::quoteName(index.name)
                      + " ON " + frame::quoteName(index.table) + " USING " + index.method + " (" + index.items.join(", ")
                      + ")";
        if (!index.include.isEmpty())
            sql += " INCLUDE (" + quotedNames(index.include) + ")";
        if (!index.where.isEmpty())
            sql += " WHERE " + index.where;
        out.append({sql, index.table});
    }
    for (const ForeignKeyText &key : schema.foreignKeys) {
        if (!key.readable || !ownTables(key.table))
            continue;
        QString sql = "ALTER TABLE " + frame::quoteName(key.table) + " ADD CONSTRAINT " + frame::quoteName(key.name)
                      + " FOREIGN KEY (" + quotedNames(key.columns) + ") REFERENCES " + frame::quoteName(key.referenced)
                      + " (" + quotedNames(key.referencedColumns) + ")";
        if (!key.rules.isEmpty())
            sql += u' ' + key.rules;
        out.append({sql, key.table});
    }
    return out;
}

} // namespace backup::dumptext
