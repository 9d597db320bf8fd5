#include "ReportPreview.h"
#include "DesktopLinks.h"
#include "GridToExcel.h"
#include "../FileDialog.h"
#include "../MessageBox.h"
#include "../Report.h"

#include <QAction>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QToolBar>
#include <memory>

namespace frame {

namespace {

// The filled document, or nullptr after telling the operator why not.
std::shared_ptr<QTextDocument> fill(QWidget *parent, const Report &report, QPageLayout::Orientation *turn)
{
    try {
        std::shared_ptr<QTextDocument> doc(report.document());
        *turn = report.orientation();
        return doc;
    } catch (const ReportError &e) {
        MessageBox::information(parent, e.message());
        return nullptr;
    }
}

} // namespace

QPrintPreviewDialog *previewReport(QWidget *parent, const Report &report)
{
    QPageLayout::Orientation turn = QPageLayout::Portrait;
    const std::shared_ptr<QTextDocument> doc = fill(parent, report, &turn);
    if (!doc)
        return nullptr;

    auto *printer = new QPrinter(QPrinter::HighResolution);
    setUpPage(printer, turn);
    printer->setDocName(report.title());
    auto *dialog = new QPrintPreviewDialog(printer, parent);
    dialog->setObjectName("ReportPreview");
    dialog->setWindowTitle(report.title());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [doc](QPrinter *p) { printDocument(doc.get(), p); });

    // The export commands work on a copy of the report, as the caller's may be gone.
    const auto copy = std::make_shared<Report>(report);
    if (QToolBar *bar = dialog->findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *pdf = bar->addAction(QStringLiteral("导出PDF"));
        pdf->setObjectName("actionExportPdf");
        QObject::connect(pdf, &QAction::triggered, dialog, [dialog, copy] { exportReportPdf(dialog, *copy); });
        QAction *excel = bar->addAction(QStringLiteral("导出Excel"));
        excel->setObjectName("actionExportExcel");
        QObject::connect(excel, &QAction::triggered, dialog, [dialog, copy] { exportReportExcel(dialog, *copy); });
    }
    dialog->resize(900, 700);
    dialog->open();
    return dialog;
}

bool printReport(QWidget *parent, const Report &report)
{
    QPageLayout::Orientation turn = QPageLayout::Portrait;
    const std::shared_ptr<QTextDocument> doc = fill(parent, report, &turn);
    if (!doc)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    setUpPage(&printer, turn);
    printer.setDocName(report.title());
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    printDocument(doc.get(), &printer);
    return true;
}

bool exportReportPdf(QWidget *parent, const Report &report)
{
    QString path = FileDialog::getSaveFileName(parent, QStringLiteral("导出PDF"), report.title() + QStringLiteral(".pdf"),
                                               QStringLiteral("PDF(*.pdf)"));
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    try {
        report.writePdf(path);
    } catch (const ReportError &e) {
        MessageBox::information(parent, e.message());
        return false;
    }
    MessageBox::information(parent, QStringLiteral("导出成功！"));
    return true;
}

bool exportReportExcel(QWidget *parent, const Report &report)
{
    const QString path = askExcelFileName(parent, QStringLiteral("导出到Excel"), report.title() + QStringLiteral(".xlsx"));
    if (path.isEmpty())
        return false;
    try {
        report.writeWorkbook(path);
    } catch (const ReportError &e) {
        MessageBox::information(parent, e.message());
        return false;
    }
    MessageBox::information(parent, QStringLiteral("导出成功！"));
    return true;
}

bool designReport(QWidget *parent, const QString &reportName)
{
    const QString path = Report::templatePath(reportName);
    if (!QFileInfo::exists(path)) {
        MessageBox::information(parent, QStringLiteral("报表模板不存在：%1").arg(path));
        return false;
    }
    if (!openWithDesktop(QUrl::fromLocalFile(path))) {
        MessageBox::information(parent, QStringLiteral("无法打开报表模板：%1").arg(path));
        return false;
    }
    return true;
}

} // namespace frame
