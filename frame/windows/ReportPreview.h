#pragma once
// Showing, printing, exporting and designing reports (see Report.h).
//   frame::previewReport(this, report);   // print preview at the page's width, with print, PDF and .xlsx export
//   frame::printReport(this, report);     // print dialog, then the printer
//   frame::designReport(this, "stud_list"); // the template opens in the desktop's editor
// A missing or broken template gives a message box naming the file, and
// nothing else happens; a caller that has its own message for that passes it
// as failureMessage (shown as a warning with the caption "提示").
#include <QList>
#include <QString>
#include <QStringList>

class QPrintPreviewDialog;
class QWidget;

namespace frame {

class Report;

// Opens the preview (window-modal, not blocking) and returns it, or nullptr after a message.
QPrintPreviewDialog *previewReport(QWidget *parent, const Report &report, const QString &failureMessage = {});
bool printReport(QWidget *parent, const Report &report, const QString &failureMessage = {});
// Asks for the printer once and prints every report on it; a report that fails
// shows its message and the others still print. Returns how many were printed
// (0 when the operator cancels the print dialog).
int printReports(QWidget *parent, const QList<Report> &reports, const QString &failureMessage = {});
// Ask for a file and write it; messages "导出成功！" with where the file went, or the reason.
bool exportReportPdf(QWidget *parent, const Report &report);
bool exportReportExcel(QWidget *parent, const Report &report);
bool designReport(QWidget *parent, const QString &reportName, const QString &failureMessage = {});

// --- for tests: in scripted mode (see MessageBox) no print dialog is shown; the
// next print job goes to this PDF file, and without one queued the operator
// cancelled. The titles of the reports printed so far are kept until cleared,
// and so are the reports previewed.
void setNextPrinterFile(const QString &pdfPath);
QStringList printedReportTitles();
// The reports previewed so far in scripted mode, as they were handed over.
QList<Report> previewedReports();
void clearPrintedReports();

} // namespace frame
