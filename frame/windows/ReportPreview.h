#pragma once
// Showing, printing, exporting and designing reports (see Report.h).
//   frame::previewReport(this, report);   // print preview with print, PDF and .xlsx export
//   frame::printReport(this, report);     // print dialog, then the printer
//   frame::designReport(this, "stud_list"); // the template opens in the desktop's editor
// A missing or broken template gives a message box naming the file, and
// nothing else happens.
#include <QString>

class QPrintPreviewDialog;
class QWidget;

namespace frame {

class Report;

// Opens the preview (window-modal, not blocking) and returns it, or nullptr after a message.
QPrintPreviewDialog *previewReport(QWidget *parent, const Report &report);
bool printReport(QWidget *parent, const Report &report);
// Ask for a file and write it; messages "导出成功！" or the reason.
bool exportReportPdf(QWidget *parent, const Report &report);
bool exportReportExcel(QWidget *parent, const Report &report);
bool designReport(QWidget *parent, const QString &reportName);

} // namespace frame
