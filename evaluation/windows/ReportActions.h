#pragma once
// Print and design buttons of the evaluation windows: a template that cannot
// be filled gives the one report error message, nothing else happens.
#include <QString>

class QWidget;

namespace frame {
class Report;
}

namespace evaluation {

void previewEvaluationReport(QWidget *parent, const frame::Report &report);
void designEvaluationReport(QWidget *parent, const QString &templateName);

} // namespace evaluation
