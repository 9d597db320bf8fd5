#include "DumpText.h"
#include "BackupError.h"

#include "frame/Database.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace backup::dumptext {

namespace {

bool isPlainNameChar(QChar c, bool first)
{
    return (c >= u'a' && c <= u'z') || c == u'_' || (!first && ((c >= u'0' && c <= u'9') || c == u'$'));
}

// Where the name at the start of `text` ends; -1 when none starts there.
qsizetype nameEnd(QStringView text)
{
    if (text.startsWith(u'"')) {
        for (qsizetype i = 1; i < text.size(); ++i) {
            if (text[i] != u'"')
                continue;
            if (i + 1 < text.size() && text[i + 1] == u'"') {
                ++i;
                continue;
            }
            return i > 1 ? i + 1 : -1;
        }
        return -1;
    }
    qsizetype i = 0;
    while (i < text.size() && isPlainNameChar(text[i], i == 0))
        ++i;
    return i > 0 ? i : -1;
}

QString unquoted(QStringView name)
{
    if (!name.startsWith(u'"'))
        return name.toString();
    return name.sliced(1, name.size() - 2).toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

// The plain types of the server as pg_dump writes them, and their precision.
const QRegularExpression &plainType()
{
    static const QRegularExpression type(
        R"(^(character varying|character|numeric|timestamp|time)(\(\d{1,4}(,\d{1,4})?\))?( without time zone)?$)"
        R"(|^(text|integer|bigint|smallint|real|double precision|date|boolean|bytea)$)");
    return type;
}

} // namespace

QString identifier(QStringView text)
{
    const qsizetype end = nameEnd(text);
    return end == text.size() ? unquoted(text) : QString();
}

std::optional<QStringList> identifierList(QStringView text)
{
    QStringList out;
    for (const QStringView part : text.split(u',')) {
        // A comma inside a quoted name splits it: such names are not of the suite.
        const QString name = identifier(part.trimmed());
        if (name.isNull())
            return std::nullopt;
        out << name;
    }
    return out;
}

std::optional<CopyHead> copyHead(const QString &line)
{
    static const QString start = QStringLiteral("COPY public.");
    static const QString end = QStringLiteral(") FROM stdin;");
    if (!line.startsWith(start) || !line.endsWith(end))
        return std::nullopt;
    const QStringView rest = QStringView(line).sliced(start.size(), line.size() - start.size() - end.size());
    const qsizetype nameLength = nameEnd(rest);
    if (nameLength < 0 || !rest.sliced(nameLength).startsWith(u" ("))
        return std::nullopt;
    const std::optional<QStringList> columns = identifierList(rest.sliced(nameLength + 2));
    if (!columns)
        return std::nullopt;
    return CopyHead{unquoted(rest.first(nameLength)), *columns};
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

QList<TableText> tableDefinitions(const QString &file, const QString &schemaText)
{
    static const QRegularExpression column(
        R"(^    (.+?) ([a-z][a-z ]*[a-z](?:\(\d{1,4}(?:,\d{1,4})?\))?(?: without time zone)?))"
        R"(( DEFAULT (-?\d{1,18}(?:\.\d{1,18})?))?( NOT NULL)?,?$)");
    static const QString head = QStringLiteral("CREATE TABLE public.");
    const QStringList lines = schemaText.split(u'\n');
    QList<TableText> out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (!line.startsWith(head))
            continue;
        const auto refused = [&](const QString &what) {
            return BackupError::notSuiteBackup(file, "无法识别的数据表定义：" + what);
        };
        TableText table;
        table.name = line.endsWith(QStringLiteral(" ("))
                         ? identifier(QStringView(line).sliced(head.size()).chopped(2))
                         : QString();
        if (table.name.isNull())
            throw refused(line);
        requirePlainName(file, table.name);
        for (++i; i < lines.size() && lines[i] != u");"; ++i) {
            const QRegularExpressionMatch m = column.match(lines[i]);
            const QString name = m.hasMatch() ? identifier(m.captured(1)) : QString();
            if (name.isNull() || !plainType().match(m.captured(2)).hasMatch())
                throw refused(lines[i]);
            requirePlainName(file, name);
            table.columns.append({name, m.captured(2), m.captured(4), m.hasCaptured(5)});
        }
        if (i == lines.size())
            throw refused(line);
        out << table;
    }
    return out;
}

QStringList plainTables(const QList<TableText> &tables, const QSqlDatabase &db)
{
    QHash<QString, QSet<QString>> columns;
    QSqlQuery have = frame::exec(db, "SELECT table_name, column_name FROM information_schema.columns "
                                     "WHERE table_schema = current_schema()");
    while (have.next())
        columns[have.value(0).toString()].insert(have.value(1).toString());
    QStringList out;
    for (const TableText &table : tables) {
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
    return out;
}

} // namespace backup::dumptext
