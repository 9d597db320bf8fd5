#pragma once
#include "StatTable.h"

#include <QList>
#include <QString>
#include <optional>

namespace frame {
class Report;
}

namespace scores {

// The one message every statistics window shows when a report cannot be made.
inline const QString kStatReportFailed = QStringLiteral("报表错误，请检查文件是否存在和文件中的字段是否正确！");

// A variable handed to a report template: a quoted value ("'语文'") is a text;
// any other value names a column of the result, and every row then carries that
// column's value under the variable's name (course_name1 = the row's 语文).
// Numbered variables (made by numberedVar) are also lists to loop over:
// base_list holds the texts of the quoted ones
// ({{#course_title_list}}{{value}}{{/course_title_list}}), and each row's
// base_list the values of the column ones. The base is kept apart from the
// number because a name alone cannot tell course_pre1 + 1 from course_pre + 11.
struct ReportVar {
    QString name;
    QString value;
    QString listBase = {}; // empty: not part of a list
    int number = 0;
};
// The variable base + n, the n-th item of base_list.
inline ReportVar numberedVar(const QString &base, int n, const QString &value)
{
    return {base + QString::number(n), value, base, n};
}

// termname, examtype, examtime and grade, as every statistics report gets them.
QList<ReportVar> commonReportVars(const QString &term, const QString &examType, const QString &examTime,
                                  const QString &gradeAndGroup);
inline QString quoted(const QString &text) { return '\'' + text + '\''; }

// The template's name with the operator's index; none when the index would
// leave the report folder.
std::optional<QString> reportTemplateName(const QString &base, const QString &index);

// The report over the given rows of the result (rows in this order; all rows when
// empty is not meant: pass them); none when a variable names a missing column.
std::optional<frame::Report> statReport(const QString &templateName, const StatTable &result, const QList<int> &rows,
                                        const QList<ReportVar> &vars);

} // namespace scores
