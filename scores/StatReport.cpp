/*
 * Turns a StatTable result into a frame::Report. Quoted variables become report-wide texts and,
 * when numbered, base_list loops. Column variables add per-row fields, and numbered ones add
 * per-row base_list loops. The row fields are the result's own columns, then the column variable
 * names, then the list names, and each row's values are appended in that same order.
 */
#include "StatReport.h"
#include "frame/Report.h"

#include <QMap>
#include <QRegularExpression>

namespace scores {

QList<ReportVar> commonReportVars(const QString &term, const QString &examType, const QString &examTime,
                                  const QString &gradeAndGroup)
{
    return {{"termname", quoted(term)},
            {"examtype", quoted(examType)},
            {"examtime", quoted(examTime)},
            {"grade", quoted(gradeAndGroup)}};
}

std::optional<QString> reportTemplateName(const QString &base, const QString &index)
{
    // Refuses slashes, backslashes, dots, colons, and the wildcard and quote characters; an empty
    // index passes and gives the base name.
    static const QRegularExpression plain(QStringLiteral("^[^/\\\\.:*?\"<>|]*$"));
    const QString i = index.trimmed();
    if (!plain.match(i).hasMatch())
        return std::nullopt;
    return base + i;
}

std::optional<frame::Report> statReport(const QString &templateName, const StatTable &result, const QList<int> &rows,
                                        const QList<ReportVar> &vars)
{
    frame::Report report(templateName);
    QList<ReportVar> columnVars;
    // Lists by base name, ordered by number.
    QMap<QString, QMap<int, QString>> quotedLists;
    QMap<QString, QMap<int, QString>> columnLists;
    for (const ReportVar &v : vars) {
        // A value needs at least two characters to count as quoted, so a lone "'" is read as a
        // column name.
        const bool isText = v.value.size() >= 2 && v.value.startsWith('\'') && v.value.endsWith('\'');
        const QString list = v.listBase.isEmpty() ? QString() : v.listBase + "_list";
        if (isText) {
            const QString text = v.value.mid(1, v.value.size() - 2);
            report.setValue(v.name, text);
            if (!list.isEmpty())
                quotedLists[list].insert(v.number, text);
        } else {
            if (!result.hasColumn(v.value))
                return std::nullopt;
            columnVars << v;
            if (!list.isEmpty())
                columnLists[list].insert(v.number, v.value);
        }
    }
    for (auto it = quotedLists.cbegin(); it != quotedLists.cend(); ++it) {
        QVariantList items;
        for (const QString &text : it.value())
            items << QVariantMap{{"value", text}};
        report.setValue(it.key(), items);
    }

    QStringList fields = result.fields();
    for (const ReportVar &v : columnVars)
        fields << v.name;
    fields << columnLists.keys();
    QList<QVariantList> out;
    for (int r : rows) {
        QVariantList row = result.rows()[r];
        for (const ReportVar &v : columnVars)
            row << result.value(r, v.value);
        // Iterates columnLists in key order, which matches the keys() appended to fields.
        for (const QMap<int, QString> &columns : columnLists) {
            QVariantList items;
            for (const QString &column : columns)
                items << QVariantMap{{"value", result.value(r, column)}};
            row << QVariant(items);
        }
        out << row;
    }
    report.setRows("rows", fields, out);
    return report;
}

} // namespace scores
