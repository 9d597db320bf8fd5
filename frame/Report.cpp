/*
 * Fills an HTML Mustache template, report/<name>.html, from named values and row lists. The result
 * can become a QTextDocument, a PDF or a workbook. html() builds the Mustache data, adds a 1-based
 * _no to each row and renders it. Orientation, page size, title and footer are read from tags in
 * the template or in the rendered page, so each of these calls reads the template file again. The
 * footer travels on the document as a property, so printDocument can paint it on each page.
 */
#include "Report.h"
#include "GridModel.h"
#include "PrivateFolderWrite.h"
#include "Session.h"
#include "Workbook.h"
#include "WorkbookCells.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <kainjow/mustache.hpp>
#include <memory>

namespace frame {

namespace ms = kainjow::mustache;

// Only the base name is kept: "exam.html" and "x/exam.html" both give "exam", and "a.b.html" gives
// "a.b".
Report::Report(const QString &name) : m_name(QFileInfo(name).completeBaseName()) {}

QString Report::templatePath(const QString &name)
{
    return Session::appFile(QStringLiteral("report/") + QFileInfo(name).completeBaseName() + QStringLiteral(".html"));
}

QString Report::templatePath() const { return templatePath(m_name); }

void Report::setValue(const QString &key, const QVariant &value) { m_values.insert(key, value); }

void Report::setRows(const QString &key, const QStringList &fields, const QList<QVariantList> &rows,
                     const QStringList &titles)
{
    // Without titles, the field names also serve as column titles.
    Rows list{fields, titles.isEmpty() ? fields : titles, rows};
    // Setting a key again replaces its list in place, so the first key set stays first, which is
    // the list writeWorkbook uses.
    for (auto &entry : m_lists)
        if (entry.first == key) {
            entry.second = list;
            return;
        }
    m_lists.append({key, list});
}

void Report::setRows(const QString &key, QAbstractItemModel *model)
{
    QStringList fields, titles;
    QList<QVariantList> rows;
    if (model) {
        // All rows are fetched first, so a lazily fetching SQL model gives its whole result.
        while (model->canFetchMore({}))
            model->fetchMore({});
        const QAbstractItemModel *base = model;
        // Walks down the proxy chain to the model that holds the data.
        while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(base))
            base = proxy->sourceModel();
        const auto *sql = qobject_cast<const QSqlQueryModel *>(base);
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString title = model->headerData(c, Qt::Horizontal).toString();
            titles << title;
            // SQL field names are used directly only when the model is the SQL model itself;
            // otherwise the header title stands in for now.
            fields << (sql && base == model ? sql->record().fieldName(c) : title);
        }
        // Through proxies, the source's field names are taken only when the column counts agree,
        // matched column by column.
        if (sql && base != model && sql->columnCount() == model->columnCount())
            for (int c = 0; c < model->columnCount(); ++c)
                fields[c] = sql->record().fieldName(c);
        // A GridModel's own column fields win over both header titles and SQL names.
        if (const auto *grid = qobject_cast<const GridModel *>(base); grid && grid->columnCount() == model->columnCount())
            for (int c = 0; c < model->columnCount(); ++c)
                fields[c] = grid->columns()[c].field;
        for (int r = 0; r < model->rowCount(); ++r) {
            QVariantList row;
            for (int c = 0; c < model->columnCount(); ++c)
                row << model->index(r, c).data(Qt::DisplayRole);
            rows << row;
        }
    }
    setRows(key, fields, rows, titles);
}

QString Report::text(const QVariant &value)
{
    // An invalid or null value gives empty text before any type is looked at.
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString("yyyy-MM-dd");
    case QMetaType::QDateTime: return value.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
    case QMetaType::Double:
    // Floating values are formatted as the workbook cells format them.
    case QMetaType::Float: return workbookcells::numberText(value.toDouble());
    default: return value.toString();
    }
}

QString Report::templateText() const
{
    QFile file(templatePath());
    // Tested apart from open, so a missing template gets its own message.
    if (!file.exists())
        throw ReportError(QStringLiteral("报表模板不存在：%1").arg(templatePath()));
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("无法读取报表模板：%1").arg(templatePath()));
    return QString::fromUtf8(file.readAll());
}

namespace {

// A value for the template: a list (of maps or of plain values) becomes a
// section to loop over, a map an object, anything else its report text.
ms::data templateData(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantList) {
        ms::data list{ms::data::type::list};
        for (const QVariant &item : value.toList())
            list.push_back(templateData(item));
        return list;
    }
    if (value.typeId() == QMetaType::QVariantMap) {
        ms::data object;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.set(it.key().toStdString(), templateData(it.value()));
        return object;
    }
    return ms::data(Report::text(value).toStdString());
}

// The report's values as the template's data.
ms::data valuesData(const QMap<QString, QVariant> &values)
{
    ms::data data;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        data.set(it.key().toStdString(), templateData(it.value()));
    return data;
}

// Text Mustache filled in is HTML-escaped; a title or a footer line is shown as text.
QString unescaped(QString text)
{
    // "&amp;" comes last so an escaped literal survives: "&amp;lt;" first passes the "&lt;" step
    // unchanged, then becomes "&lt;", not "<".
    for (const auto &[entity, character] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&quot;", "\""},
                                            std::pair{"&#39;", "'"}, std::pair{"&amp;", "&"}})
        text.replace(QLatin1String(entity), QLatin1String(character));
    return text;
}

} // namespace

QString Report::html() const
{
    const std::string source = templateText().toStdString();
    ms::mustache tmpl(source);
    // Checked before rendering for parse errors, and again after, because rendering can also mark
    // the template invalid.
    if (!tmpl.is_valid())
        throw ReportError(QStringLiteral("报表模板有错误：%1\n%2")
                              .arg(templatePath(), QString::fromStdString(tmpl.error_message())));
    ms::data data = valuesData(m_values);
    for (const auto &[key, list] : m_lists) {
        ms::data rows{ms::data::type::list};
        for (int r = 0; r < list.rows.size(); ++r) {
            ms::data row;
            // _no is set before the fields, so a field named _no replaces it.
            row.set("_no", std::to_string(r + 1));
            for (int c = 0; c < list.fields.size(); ++c)
                row.set(list.fields[c].toStdString(), templateData(list.rows[r].value(c)));
            rows.push_back(row);
        }
        data.set(key.toStdString(), rows);
    }
    const std::string out = tmpl.render(data);
    if (!tmpl.is_valid())
        throw ReportError(QStringLiteral("报表模板有错误：%1\n%2")
                              .arg(templatePath(), QString::fromStdString(tmpl.error_message())));
    return QString::fromStdString(out);
}

QPageLayout::Orientation Report::orientation() const
{
    static const QRegularExpression landscape(
        R"(<meta\s+name\s*=\s*["']orientation["']\s+content\s*=\s*["']landscape["'])",
        QRegularExpression::CaseInsensitiveOption);
    // The name attribute must come before content; without such a tag the page is portrait.
    return landscape.match(templateText()).hasMatch() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

QPageSize::PageSizeId Report::pageSize() const
{
    static const QRegularExpression size(R"(<meta\s+name\s*=\s*["']page-size["']\s+content\s*=\s*["'](A3|A5)["'])",
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = size.match(templateText());
    if (!m.hasMatch())
        return QPageSize::A4;
    // Only A3 and A5 are recognised, in any case; every other value or no tag gives A4.
    return m.captured(1).toUpper() == QLatin1String("A3") ? QPageSize::A3 : QPageSize::A5;
}

QString Report::title() const
{
    // The title comes from the first of these that is not blank: the "title" value, the template's
    // title tag, the caption, then the report name.
    if (const QString t = text(m_values.value(QStringLiteral("title"))).trimmed(); !t.isEmpty())
        return t;
    if (const QString t = templateTitle(); !t.isEmpty())
        return t;
    return m_caption.trimmed().isEmpty() ? m_name : m_caption.trimmed();
}

QString Report::templateTitle() const
{
    static const QRegularExpression tag(QStringLiteral("<title>(.*?)</title>"),
                                        QRegularExpression::CaseInsensitiveOption
                                            | QRegularExpression::DotMatchesEverythingOption);
    QString source;
    try {
        source = templateText();
    } catch (const ReportError &) {
        return {}; // the template's own fault is told where it is filled
    }
    const QRegularExpressionMatch m = tag.match(source);
    if (!m.hasMatch())
        return {};
    // The title tag is rendered as a small template of its own with the plain values only, not the
    // row lists, then unescaped and reduced to single spaces.
    ms::mustache tmpl(m.captured(1).toStdString());
    if (!tmpl.is_valid())
        return {};
    const std::string filled = tmpl.render(valuesData(m_values));
    return tmpl.is_valid() ? unescaped(QString::fromStdString(filled)).simplified() : QString();
}

QString reportFontFamily() { return QStringLiteral("Noto Sans CJK SC"); }

namespace {
const char kFooterProperty[] = "reportFooter";

QString footerOf(const QString &html)
{
    static const QRegularExpression meta(
        R"re(<meta\s+name\s*=\s*["']footer["']\s+content\s*=\s*"([^"]*)")re", QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = meta.match(html);
    if (!m.hasMatch())
        return {};
    return unescaped(m.captured(1).trimmed());
}

void printWithFooter(QTextDocument *document, QPagedPaintDevice *device, const QString &footer)
{
    // A clone is laid out, so the caller's document keeps its own paint device and page size.
    std::unique_ptr<QTextDocument> doc(document->clone());
    doc->documentLayout()->setPaintDevice(device);
    QPainter painter(device);
    const QFontMetricsF metrics(doc->defaultFont(), device);
    // The footer band is two lines of the default font high, and is taken off the bottom of each
    // page body.
    const qreal footerHeight = metrics.height() * 2;
    const QSizeF body(device->width(), device->height() - footerHeight);
    doc->setPageSize(body);
    const int pages = doc->pageCount();
    painter.setFont(QFont(doc->defaultFont(), device));
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device->newPage();
        painter.save();
        // Shifting up by whole page heights makes each page's slice of the document draw at the
        // top of its sheet.
        painter.translate(0, -page * body.height());
        doc->drawContents(&painter, QRectF(QPointF(0, page * body.height()), body));
        painter.restore();
        QString line = footer;
        line.replace(QStringLiteral("{page}"), QString::number(page + 1));
        line.replace(QStringLiteral("{pages}"), QString::number(pages));
        // A footer "{page} / {pages}" on the second of three pages prints "2 / 3", centred under
        // the body.
        painter.drawText(QRectF(0, body.height(), body.width(), footerHeight), Qt::AlignCenter, line);
    }
}
} // namespace

// Renders the whole template just to find the footer.
QString Report::footer() const { return footerOf(html()); }

QTextDocument *Report::document() const
{
    // The caller owns the returned document.
    auto *doc = new QTextDocument;
    const QString page = html();
    // Digits would otherwise come from the desktop's Latin font, larger and darker than the Chinese beside them.
    QFont font = doc->defaultFont();
    font.setFamilies({reportFontFamily()});
    doc->setDefaultFont(font);
    doc->setHtml(page);
    doc->setMetaInformation(QTextDocument::DocumentTitle, title());
    // The footer comes from the page already rendered here, without a second render.
    doc->setProperty(kFooterProperty, footerOf(page));
    return doc;
}

void setUpPage(QPagedPaintDevice *device, QPageLayout::Orientation orientation, QPageSize::PageSizeId size)
{
    device->setPageSize(QPageSize(size));
    device->setPageOrientation(orientation);
    // 12 mm on every side, whatever the size and orientation.
    device->setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

void printDocument(QTextDocument *document, QPagedPaintDevice *device)
{
    const QString footer = document->property(kFooterProperty).toString();
    // Without a footer, QTextDocument's own print lays out the pages.
    if (footer.isEmpty())
        document->print(device);
    else
        printWithFooter(document, device, footer);
}

void Report::writePdf(const QString &path) const
{
    std::unique_ptr<QTextDocument> doc(document());
    const QPageLayout::Orientation turn = orientation();
    // Written in a folder of this write alone, then moved over the target:
    // nothing planted beside the target is followed, and a failure never
    // leaves a broken file under its name.
    PrivateFolderWrite out(path, QStringLiteral("report.pdf"));
    if (out.isValid()) {
        QPdfWriter pdf(out.filePath());
        pdf.setTitle(title());
        pdf.setCreator(Session::program().title);
        setUpPage(&pdf, turn, pageSize());
        printDocument(doc.get(), &pdf);
    }
    // A file that is missing or empty counts as a failure, which also covers a folder that could
    // not be made, since the file path is then empty.
    if (QFileInfo(out.filePath()).size() <= 0 || !out.commit())
        throw ReportError(QStringLiteral("无法写入文件：%1").arg(path));
}

void Report::writeWorkbook(const QString &path) const
{
    QList<QStringList> rows;
    if (!m_lists.isEmpty()) {
        // Only the first list goes into the workbook, with its titles as the first row.
        const Rows &list = m_lists.first().second;
        rows << list.titles;
        for (const QVariantList &row : list.rows) {
            QStringList cells;
            // Cells follow the field list: values beyond it are dropped, and missing ones become
            // empty.
            for (int c = 0; c < list.fields.size(); ++c)
                cells << text(row.value(c));
            rows << cells;
        }
    }
    try {
        Workbook::writeRows(path, rows, title());
    } catch (const WorkbookError &e) {
        // Rethrown as ReportError, so callers catch one error type for every output.
        throw ReportError(e.message());
    }
}

} // namespace frame
