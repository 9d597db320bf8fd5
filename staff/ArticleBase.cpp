/*
 * Stores articles in table xx_fbk. The static column list sets the entry limits, the grid columns
 * and the INSERT order. filter turns search criteria into a SqlFilter, and save validates typed
 * values before appending one row stamped with rq. The nr text is read one article at a time
 * through text, and purgeBefore removes old rows inside one transaction.
 */
#include "ArticleBase.h"
#include "frame/Database.h"
#include "frame/IniFile.h"

#include <QFile>
#include <QStringDecoder>

namespace staff {

const ColumnWidths &ArticleBase::columns()
{
    // Built once on first call. This order is also the INSERT column order in save, and a width of
    // 0, as for nr, means no length limit.
    static const ColumnWidths columns = {{"ztm", 200}, {"wzdj", 20}, {"zrz", 50},  {"zc", 20},  {"zrz02", 100},
                                         {"zrz03", 50}, {"cbz", 100}, {"zt", 100}, {"flh", 50}, {"ly", 100},
                                         {"issn", 20},  {"cn", 20},   {"nr", 0},   {"wxbsdm", 10}};
    return columns;
}

int ArticleBase::maxLength(const QString &column) { return columns().width(column); }

QList<GridColumn> ArticleBase::gridColumns()
{
    const auto text = [](const char *field, const char *title) { return columns().gridColumn(field, title); };
    // rq is set by save from its now argument and is never typed, so the grid shows it read-only.
    GridColumn date{"rq", "发布日期", GridColumn::DateTime};
    date.readOnly = true;
    return {date,
            text("ztm", "文章题名"),
            text("wzdj", "文章等级"),
            text("zrz02", "专题名称"),
            text("zrz", "作者"),
            text("zc", "职称"),
            text("zrz03", "指导老师"),
            text("cbz", "作者单位"),
            text("flh", "分类号"),
            text("ly", "文章来源"),
            text("zt", "主题词"),
            text("issn", "ISSN号"),
            text("cn", "CN号"),
            text("wxbsdm", "文献标识代码")};
}

SqlFilter ArticleBase::filter(const ArticleCriteria &c)
{
    // Both ends are inclusive: with from equal to to, rq must fall between 00:00:00.000 and
    // 23:59:59.999 of that one day. Blank criteria below add nothing.
    SqlFilter f{"rq BETWEEN ? AND ?", {QDateTime(c.from, QTime(0, 0)), QDateTime(c.to, QTime(23, 59, 59, 999))}};
    f.addPrefix("ztm", c.title);
    f.addPrefix("zrz", c.author);
    f.addEqual("wzdj", c.grade);
    f.addEqual("zc", c.rank);
    f.addPrefix("zt", c.keywords);
    f.addPrefix("nr", c.text);
    return f;
}

LoadedText ArticleBase::loadTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, {}, "无法读取文件：" + path + "\n" + file.errorString()};
    const QByteArray bytes = file.readAll();
    QString text;
    // A UTF-16 byte order mark, little- or big-endian, selects the UTF-16 decoder, which takes the
    // byte order from that mark; all other bytes go to frame::decodeLegacyText.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16, QStringDecoder::Flag::Stateless);
        text = decoder(bytes);
    } else {
        text = frame::decodeLegacyText(bytes);
    }
    // A NUL character after decoding marks binary content, and the file is refused instead of
    // being stored as text.
    if (text.contains(QChar(0)))
        return {false, {}, "不是文本文件：" + path};
    text.replace("\r\n", "\n");
    return {true, text, {}};
}

std::optional<Refusal> ArticleBase::save(const QHash<QString, QString> &values, const QDateTime &now)
{
    if (values.value("ztm").trimmed().isEmpty())
        return Refusal{"ztm", "文章题名不可为空!"};
    if (values.value("zrz").trimmed().isEmpty())
        return Refusal{"zrz", "作者不可为空!"};
    // rq takes the first placeholder, so binds and marks start one entry ahead of the loop and
    // stay aligned with the column names joined into the INSERT.
    QVariantList binds{now};
    QStringList marks{"?"};
    for (const QString &column : columns().names()) {
        QString v = values.value(column);
        if (column != "nr")
            v = v.trimmed();
        if (column == "flh")
            v = v.toUpper();
        const int width = maxLength(column);
        // Checked after trimming and upper-casing. For example, a 201-character ztm against width
        // 200 is refused, and nothing is inserted.
        if (width > 0 && v.size() > width)
            return Refusal{column, QString("此项最多%1个字!").arg(width)};
        binds << v;
        marks << "?";
    }
    frame::exec(m_db, "INSERT INTO xx_fbk (rq, " + columns().names().join(", ") + ") VALUES (" + marks.join(", ") + ")", binds);
    return std::nullopt;
}

QString ArticleBase::text(qint64 id) const
{
    return frame::scalar(m_db, "SELECT nr FROM xx_fbk WHERE id = ?", {id}).toString();
}

int ArticleBase::purgeBefore(const QDate &day)
{
    frame::Transaction tx(m_db);
    const QVariant limit = QDateTime(day, QTime(0, 0));
    // The count runs in the same transaction and with the same condition as the delete that
    // follows.
    const int n = frame::scalar(m_db, "SELECT COUNT(*) FROM xx_fbk WHERE rq < ?", {limit}).toInt();
    frame::exec(m_db, "DELETE FROM xx_fbk WHERE rq < ?", {limit});
    tx.commit();
    return n;
}

} // namespace staff
