#pragma once
// Printed reports from templates: HTML files with Mustache tags in the folder
// "report" beside the programs, one per report, named after the report.
//
//   frame::Report report("stud_list");                 // report/stud_list.html
//   report.setValue("title", "学生名单");
//   report.setRows("rows", model);                       // a grid's model, or fields and rows
//   frame::previewReport(this, report);                  // windows/ReportPreview.h
//
// In a template: {{title}} a value (HTML-escaped), {{{html}}} a value as it
// stands, {{#rows}}<tr><td>{{_no}}</td><td>{{stud_name}}</td></tr>{{/rows}}
// one block per row (columns by their field names, _no counts from 1),
// {{^rows}}no rows{{/rows}} when the list is empty. A value (or a row's cell)
// that is a QVariantList loops like rows: {{#cells}}<td>{{value}}</td>{{/cells}}
// over a list of QVariantMap. The page is A4 portrait;
// <meta name="orientation" content="landscape"> in the template turns it.
// <meta name="footer" content="制表时间：{{date}}　第{page}页，共{pages}页"> prints that
// line at the foot of every page, {page} and {pages} filled per page; without it
// the page number stands at the foot. Chinese and digits print in one CJK
// font family (reportFontFamily), so a table reads evenly.
#include <QList>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

class QAbstractItemModel;
class QPagedPaintDevice;
class QTextDocument;

namespace frame {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

class Report {
public:
    // `name` is the report's base name; an extension given with it is ignored.
    explicit Report(const QString &name);

    QString name() const { return m_name; }
    QString templatePath() const;
    static QString templatePath(const QString &name);

    void setValue(const QString &key, const QVariant &value);
    // A list of rows; titles (defaulting to the fields) head the columns of a spreadsheet export.
    void setRows(const QString &key, const QStringList &fields, const QList<QVariantList> &rows,
                 const QStringList &titles = {});
    // Every row of a model (rows not yet fetched are fetched). Columns are named by
    // the query's field names when the model is a QSqlQueryModel (or a proxy over
    // one), otherwise by their header titles.
    void setRows(const QString &key, QAbstractItemModel *model);

    // The filled template; throws ReportError when the template is missing or broken.
    QString html() const;
    QPageLayout::Orientation orientation() const;
    QPageSize::PageSizeId pageSize() const;
    // The title of the preview window and the default name of exported files:
    // the value "title", else the template's own <title> (its tags filled),
    // else the caption of the window it is shown from (setCaption), else the name.
    QString title() const;
    void setCaption(const QString &caption) { m_caption = caption; }
    QString caption() const { return m_caption; }

    // A document ready for printing (caller owns it); throws ReportError.
    QTextDocument *document() const;
    void writePdf(const QString &path) const;
    // The template's page footer (its Mustache tags filled), or empty.
    QString footer() const;
    // The first row list with its titles, as one sheet; throws ReportError.
    void writeWorkbook(const QString &path) const;

    // Text of a value as a report shows it (dates as yyyy-MM-dd, whole numbers as digits).
    static QString text(const QVariant &value);

private:
    struct Rows {
        QStringList fields;
        QStringList titles;
        QList<QVariantList> rows;
    };
    QString templateText() const;
    QString templateTitle() const;

    QString m_name;
    QString m_caption;
    QMap<QString, QVariant> m_values;
    QList<QPair<QString, Rows>> m_lists;
};

// The family every report prints in, Chinese and digits alike.
QString reportFontFamily();

// Prints a filled document on a paged device whose page is set up: A4 with
// 12 mm margins in the given orientation unless the operator chose otherwise.
void setUpPage(QPagedPaintDevice *device, QPageLayout::Orientation orientation,
               QPageSize::PageSizeId size = QPageSize::A4);
// Prints a report's document page by page, with the report's footer when it has one.
void printDocument(QTextDocument *document, QPagedPaintDevice *device);

} // namespace frame
