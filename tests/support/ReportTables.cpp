/*
 * Reads a report's rendered QTextDocument back for tests. The table used is the first table frame
 * among the root frame's direct children, and its cells are reported row by row, with a spanning
 * cell listed only at its top-left position. Each function asks the report for a fresh document
 * and owns it through a unique_ptr. The two layout checks first build a PrintedLayout, which sets
 * up the page on a high-resolution PDF printer and lays the document out there. They then inspect
 * either the line counts of body cells' blocks or the table frame's right edge against the page
 * width.
 */
#include "ReportTables.h"
#include "frame/Report.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <memory>

namespace testsupport {

namespace {

// Only direct children of the root frame are searched, so a table nested inside another frame is
// not found; with no table the test aborts through qFatal.
QTextTable *firstTable(QTextDocument *doc)
{
    for (QTextFrame *f : doc->rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            return t;
    qFatal("the report has no table");
}

QString cellText(const QTextTableCell &cell)
{
    QTextCursor c = cell.firstCursorPosition();
    // Selecting from the cell's first to its last cursor position keeps a cell of several
    // paragraphs as one string, which is then trimmed at both ends.
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText().trimmed();
}

template <class F> void eachCell(QTextTable *table, F f)
{
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt returns the spanning cell for every position it covers, so it is accepted
            // only where its own row and column match. A cell spanning columns 0–1 of row 0 is
            // reported at (0,0) and skipped at (0,1).
            if (cell.row() == r && cell.column() == c)
                f(r, cell);
        }
}

} // namespace

QList<QStringList> reportTable(const frame::Report &report)
{
    // The document returned by report.document() is owned here and deleted on return.
    std::unique_ptr<QTextDocument> doc(report.document());
    QTextTable *table = firstTable(doc.get());
    // One empty list per row is made up front, so out[r] is valid for every row the callback
    // reaches.
    QList<QStringList> out(table->rows());
    eachCell(table, [&](int r, const QTextTableCell &cell) { out[r] << cellText(cell); });
    return out;
}

QList<QStringList> labelledRows(const frame::Report &report, const QString &label)
{
    QList<QStringList> out;
    // mid(1) drops the heading row. In each body row only the first cell equal to label counts,
    // and a row without that cell adds nothing.
    for (const QStringList &row : reportTable(report).mid(1))
        if (const qsizetype at = row.indexOf(label); at >= 0)
            out << row.mid(at + 1);
    return out;
}

int reportTableColumns(const frame::Report &report)
{
    std::unique_ptr<QTextDocument> doc(report.document());
    return firstTable(doc.get())->columns();
}

namespace {

// The report's document laid out as printing lays it out (frame::printDocument):
// on the printer's page in its resolution; without a footer line
// QTextDocument::print keeps 2 cm free on every side.
struct PrintedLayout {
    // Members are built in declaration order: dir, then printer, then doc. The temporary folder
    // therefore exists before the PDF's file name is taken from it.
    explicit PrintedLayout(const frame::Report &report) : printer(QPrinter::HighResolution), doc(report.document())
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("layout.pdf"));
        frame::setUpPage(&printer, report.orientation(), report.pageSize());
        doc->documentLayout()->setPaintDevice(&printer);
        if (report.footer().isEmpty()) {
            // The margin is measured in the screen's logical dots: 2 cm is 2/2.54 inch, so at 96
            // dpi it becomes int(75.59) = 75.
            const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
            QTextFrameFormat root = doc->rootFrame()->frameFormat();
            root.setMargin(int(2 / 2.54 * dpi));
            doc->rootFrame()->setFrameFormat(root);
        }
        // The page size is set after the paint device, so the layout works in printer units. The
        // documentSize call below forces the layout, so that block layouts and frame rectangles
        // exist when the checks read them.
        doc->setPageSize(QSizeF(printer.width(), printer.height()));
        doc->documentLayout()->documentSize(); // lays it out
    }
    QTemporaryDir dir;
    QPrinter printer;
    std::unique_ptr<QTextDocument> doc;
};

} // namespace

QStringList wrappedBodyCells(const frame::Report &report)
{
    const PrintedLayout laid(report);
    QStringList out;
    eachCell(firstTable(laid.doc.get()), [&](int r, const QTextTableCell &cell) {
        if (r == 0)
            return;
        // Walks the blocks from the cell's first block while their start lies inside the cell. One
        // block with more than one line marks the cell as wrapped, and the return lists each cell
        // at most once.
        for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid() && b.position() <= cell.lastPosition();
             b = b.next())
            if (b.layout() && b.layout()->lineCount() > 1) {
                out << cellText(cell);
                return;
            }
    });
    return out;
}

bool tableFitsThePage(const frame::Report &report)
{
    const PrintedLayout laid(report);
    // A table as wide as the page reaches a hair into the margin, by the document's own margin.
    const qreal millimetre = laid.printer.resolution() / 25.4;
    return laid.doc->documentLayout()->frameBoundingRect(firstTable(laid.doc.get())).right()
        <= laid.printer.width() + millimetre;
}

} // namespace testsupport
