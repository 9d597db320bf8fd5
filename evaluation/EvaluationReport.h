#pragma once
#include "frame/Report.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace evaluation {

// What every print of the evaluation windows shows when a template fails.
inline const QString kReportError = QStringLiteral("报表错误，请检查文件是否存在和文件中的字段是否正确！");

// The rows a report is given, with their field names.
struct ReportRows {
    QStringList fields;
    QList<QVariantList> rows;
};
// Throws frame::DbError.
ReportRows queryRows(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});

// For the percentage reports: beside every count x<n><letter> its share of the
// item's marks as x<n><letter>_pct ("62.5"; empty when the item has no marks).
void addMarkPercentages(ReportRows &rows);

struct ReportRequest {
    QString templateName;      // e.g. "rep_detail_list"
    QString title;             // "report_name"
    QStringList groupColumns;  // "group_name": the rows come grouped by these columns
    bool itemNames = false;    // "调入项目名称": item1 .. item20 from eva_score_model
};

// The report of the evaluation windows: the rows under "rows", "report_name",
// "group_name" and the item names. When grouped, the first row of each group
// carries the group's values in "group_value" and opens the section
// "group_start" once ({{#group_start}}<tr>…{{value}}…</tr>{{/group_start}}, a
// heading row spanning the template's columns); the other rows carry an empty
// "group_value" and do not open the section.
frame::Report evaluationReport(const QSqlDatabase &db, const ReportRows &rows, const ReportRequest &request);

} // namespace evaluation
