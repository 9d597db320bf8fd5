#pragma once
#include "ColumnWidths.h"
#include "Refusal.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>

namespace staff {

struct ArticleCriteria {
    QString title, author, grade, rank, keywords, text;
    QDate from, to; // inclusive: from the start of `from` to the end of `to`
};

// A text file read for the article text, or why it could not be.
struct LoadedText {
    bool ok = false;
    QString text;
    QString error;
};

// The article base xx_fbk: entry, search, the text of one article, purge.
class ArticleBase {
public:
    explicit ArticleBase(QSqlDatabase db) : m_db(std::move(db)) {}

    // The typed columns of the entry window, in the order of the INSERT.
    static const ColumnWidths &columns();
    static int maxLength(const QString &column);
    static QList<GridColumn> gridColumns();
    static SqlFilter filter(const ArticleCriteria &criteria);
    // Reads a text file written in UTF-8 (with or without BOM), UTF-16 with BOM, or GBK.
    static LoadedText loadTextFile(const QString &path);

    // Checks and appends an article entered at `now`. The text `nr` is kept exactly as
    // typed, every other value trimmed, the classification number in upper case.
    std::optional<Refusal> save(const QHash<QString, QString> &values, const QDateTime &now = QDateTime::currentDateTime());
    QString text(qint64 id) const;
    // Deletes every article entered before the start of `day`; returns how many.
    int purgeBefore(const QDate &day);

private:
    QSqlDatabase m_db;
};

} // namespace staff
