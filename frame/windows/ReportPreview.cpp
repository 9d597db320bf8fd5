/*
 * Shows, prints and exports reports for the frame's windows. Each entry point first copies the
 * report and gives it the calling window's caption when it has none. Except for designReport, it
 * then fills a QTextDocument, and on a ReportError tells the operator and stops. Preview opens a
 * print preview dialog that owns its printer and adds PDF and Excel export to its toolbar.
 * Printing goes through the print dialog, or in scripted mode to PDF paths queued by
 * setNextPrinterFile. Three function-local lists record queued printer files, printed titles and
 * previewed reports; clearPrintedReports empties all three.
 */
#include "ReportPreview.h"
#include "DesktopLinks.h"
#include "GridToExcel.h"
#include "../FileDialog.h"
#include "../MessageBox.h"
#include "../Report.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QToolBar>
#include <memory>

namespace frame {

namespace {

// Function-local statics are built on first use and shared by every caller for the life of the
// program.
QStringList &printerFiles()
{
    static QStringList files;
    return files;
}

QStringList &printedTitles()
{
    static QStringList titles;
    return titles;
}

// Filled only in scripted mode, by previewReport.
QList<Report> &previewed()
{
    static QList<Report> reports;
    return reports;
}

// The caption of the window `w` belongs to: the MDI child's or the dialog's.
QString windowCaption(QWidget *w)
{
    // Climbs from w through its parents to the first widget that is a top-level window or the
    // direct content of an MDI subwindow and has a title. For a table inside a form inside a
    // QMdiSubWindow, the untitled table is skipped and the form's title is returned. A null w or
    // no titled ancestor gives an empty string.
    for (; w; w = w->parentWidget())
        if ((w->isWindow() || qobject_cast<QMdiSubWindow *>(w->parentWidget())) && !w->windowTitle().isEmpty())
            return w->windowTitle();
    return {};
}

// The report as shown from `parent`: a report that names itself nowhere else
// takes the caption of the window it comes from.
Report captioned(const Report &report, QWidget *parent)
{
    // Works on a copy, so the caller's report is never changed.
    Report out(report);
    if (out.caption().isEmpty())
        out.setCaption(windowCaption(parent));
    return out;
}

void tellFailure(QWidget *parent, const QString &reason, const QString &failureMessage)
{
    // An empty failureMessage shows the reason as information; otherwise the caller's message is
    // shown as a warning and the reason is dropped.
    if (failureMessage.isEmpty())
        MessageBox::information(parent, reason);
    else
        MessageBox::warning(parent, failureMessage);
}

// The filled document, or nullptr after telling the operator why not.
std::shared_ptr<QTextDocument> fill(QWidget *parent, const Report &report, QPageLayout::Orientation *turn,
                                    const QString &failureMessage)
{
    try {
        // Held by a shared pointer so the preview's paint handler can keep the document alive
        // after this function returns.
        std::shared_ptr<QTextDocument> doc(report.document());
        *turn = report.orientation();
        return doc;
    } catch (const ReportError &e) {
        tellFailure(parent, e.message(), failureMessage);
        return nullptr;
    }
}

// The print dialog, or in scripted mode the queued file; false when cancelled.
bool choosePrinter(QWidget *parent, QPrinter *printer)
{
    // In scripted mode each call takes the oldest queued path, and an empty queue counts as a
    // cancelled dialog.
    if (MessageBox::isScripted()) {
        if (printerFiles().isEmpty())
            return false;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printerFiles().takeFirst());
        return true;
    }
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void printOn(QPrinter *printer, const Report &report, QTextDocument *doc, QPageLayout::Orientation turn)
{
    setUpPage(printer, turn, report.pageSize());
    printer->setDocName(report.title());
    printDocument(doc, printer);
    // The title is recorded only after the document has been sent to the printer.
    printedTitles() << report.title();
}

} // namespace

QPrintPreviewDialog *previewReport(QWidget *parent, const Report &shown, const QString &failureMessage)
{
    const Report report = captioned(shown, parent);
    QPageLayout::Orientation turn = QPageLayout::Portrait;
    const std::shared_ptr<QTextDocument> doc = fill(parent, report, &turn, failureMessage);
    if (!doc)
        return nullptr;
    if (MessageBox::isScripted())
        previewed() << report;

    // The printer is on the heap because the dialog outlives this function; it is deleted when the
    // dialog is destroyed, which WA_DeleteOnClose makes happen on close.
    auto *printer = new QPrinter(QPrinter::HighResolution);
    setUpPage(printer, turn, report.pageSize());
    printer->setDocName(report.title());
    auto *dialog = new QPrintPreviewDialog(printer, parent);
    dialog->setObjectName("ReportPreview");
    dialog->setWindowTitle(report.title());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    // The lambda holds its own copy of the shared pointer, so every repaint draws the same filled
    // document.
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [doc](QPrinter *p) { printDocument(doc.get(), p); });

    // The export commands work on a copy of the report, as the caller's may be gone.
    const auto copy = std::make_shared<Report>(report);
    // If the preview dialog has no toolbar, the export actions are simply not added.
    if (QToolBar *bar = dialog->findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *pdf = bar->addAction(QStringLiteral("导出PDF"));
        pdf->setObjectName("actionExportPdf");
        QObject::connect(pdf, &QAction::triggered, dialog, [dialog, copy] { exportReportPdf(dialog, *copy); });
        QAction *excel = bar->addAction(QStringLiteral("导出Excel"));
        excel->setObjectName("actionExportExcel");
        QObject::connect(excel, &QAction::triggered, dialog, [dialog, copy] { exportReportExcel(dialog, *copy); });
    }
    // At the page's width the text reads without zooming; the whole page at once is too small to read.
    if (auto *fitWidth = dialog->findChild<QAction *>(QStringLiteral("fitWidthAction")))
        fitWidth->trigger();
    dialog->resize(900, 700);
    // open() returns at once, so the dialog is handed back while still showing.
    dialog->open();
    return dialog;
}

bool printReport(QWidget *parent, const Report &shown, const QString &failureMessage)
{
    const Report report = captioned(shown, parent);
    QPageLayout::Orientation turn = QPageLayout::Portrait;
    const std::shared_ptr<QTextDocument> doc = fill(parent, report, &turn, failureMessage);
    if (!doc)
        return false;
    // A stack printer is enough here because printing finishes before the function returns.
    QPrinter printer(QPrinter::HighResolution);
    setUpPage(&printer, turn, report.pageSize());
    printer.setDocName(report.title());
    // The report is filled before the printer is chosen, so a failing report is reported without
    // ever showing the print dialog.
    if (!choosePrinter(parent, &printer))
        return false;
    printOn(&printer, report, doc.get(), turn);
    return true;
}

// One printer choice serves the whole list; each report then sets its own page through printOn.
// Reports that fail to fill are reported and skipped: with three reports and a failing second, two
// print and 2 is returned. An empty list returns 0 without asking for a printer.
int printReports(QWidget *parent, const QList<Report> &reports, const QString &failureMessage)
{
    if (reports.isEmpty())
        return 0;
    QPrinter printer(QPrinter::HighResolution);
    setUpPage(&printer, QPageLayout::Portrait);
    if (!choosePrinter(parent, &printer))
        return 0;
    int printed = 0;
    for (const Report &shown : reports) {
        const Report report = captioned(shown, parent);
        QPageLayout::Orientation turn = QPageLayout::Portrait;
        const std::shared_ptr<QTextDocument> doc = fill(parent, report, &turn, failureMessage);
        if (!doc)
            continue;
        printOn(&printer, report, doc.get(), turn);
        ++printed;
    }
    return printed;
}

// Each call queues one path for one later choosePrinter in scripted mode.
void setNextPrinterFile(const QString &pdfPath) { printerFiles() << pdfPath; }
QStringList printedReportTitles() { return printedTitles(); }
QList<Report> previewedReports() { return previewed(); }
void clearPrintedReports()
{
    printedTitles().clear();
    previewed().clear();
    printerFiles().clear();
}

bool exportReportPdf(QWidget *parent, const Report &shown)
{
    const Report report = captioned(shown, parent);
    // The suggested file name is the report's title plus .pdf.
    QString path = FileDialog::getSaveFileName(parent, QStringLiteral("导出PDF"), report.title() + QStringLiteral(".pdf"),
                                               QStringLiteral("PDF(*.pdf)"));
    if (path.isEmpty())
        return false;
    // The extension is added only when the path has none: "report" becomes "report.pdf", while
    // "report.v2" has the suffix "v2" and is kept as is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    try {
        report.writePdf(path);
    } catch (const ReportError &e) {
        MessageBox::information(parent, e.message());
        return false;
    }
    MessageBox::information(parent, exportedTo(path));
    return true;
}

bool exportReportExcel(QWidget *parent, const Report &shown)
{
    const Report report = captioned(shown, parent);
    // Unlike the PDF export, the chosen path is used exactly as returned.
    const QString path = askExcelFileName(parent, QStringLiteral("导出到Excel"), report.title() + QStringLiteral(".xlsx"));
    if (path.isEmpty())
        return false;
    try {
        report.writeWorkbook(path);
    } catch (const ReportError &e) {
        MessageBox::information(parent, e.message());
        return false;
    }
    MessageBox::information(parent, exportedTo(path));
    return true;
}

bool designReport(QWidget *parent, const QString &reportName, const QString &failureMessage)
{
    // The template must exist on disk before it is opened with the desktop's program for that file
    // type.
    const QString path = Report::templatePath(reportName);
    if (!QFileInfo::exists(path)) {
        tellFailure(parent, QStringLiteral("报表模板不存在：%1").arg(path), failureMessage);
        return false;
    }
    if (!openWithDesktop(QUrl::fromLocalFile(path))) {
        tellFailure(parent, QStringLiteral("无法打开报表模板：%1").arg(path), failureMessage);
        return false;
    }
    return true;
}

} // namespace frame
