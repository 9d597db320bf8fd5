/*
 * Guards the print and design buttons: a report whose HTML cannot be built, or a template file
 * that does not exist, gives one warning and stops. Otherwise the report goes to the preview or
 * the designer.
 */
#include "ReportActions.h"
#include "evaluation/EvaluationReport.h"
#include "frame/MessageBox.h"
#include "frame/Report.h"
#include "frame/windows/ReportPreview.h"

#include <QFileInfo>

namespace evaluation {

void previewEvaluationReport(QWidget *parent, const frame::Report &report)
{
    try {
        // The HTML is built only to test the report; the preview is opened only once this has
        // succeeded.
        report.html();
    } catch (const frame::ReportError &) {
        frame::MessageBox::warning(parent, kReportError);
        return;
    }
    frame::previewReport(parent, report);
}

void designEvaluationReport(QWidget *parent, const QString &templateName)
{
    if (!QFileInfo::exists(frame::Report::templatePath(templateName))) {
        frame::MessageBox::warning(parent, kReportError);
        return;
    }
    frame::designReport(parent, templateName);
}

} // namespace evaluation
