/*
 * Turns SQL results into ReportRows, pairing field names with rows of values in the same order. It
 * can append share-of-marks columns to those rows and wraps them in a frame::Report with its
 * title, group names and item names. Grouping adds two trailing columns computed by comparing each
 * row with the one before it. It therefore expects rows already sorted by the group columns.
 */
#include "EvaluationReport.h"
#include "CardLayout.h"
#include "frame/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace evaluation {

ReportRows queryRows(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = frame::exec(db, sql, binds);
    ReportRows out;
    const QSqlRecord rec = q.record();
    // Field names come from the record before iterating, and each row gets exactly one value per
    // field in that order.
    for (int c = 0; c < rec.count(); ++c)
        out.fields << rec.fieldName(c);
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < rec.count(); ++c)
            row << q.value(c);
        out.rows << row;
    }
    return out;
}

void addMarkPercentages(ReportRows &rows)
{
    struct Share {
        int count;
        QList<int> letters;
    };
    QList<Share> shares;
    for (int n = 1; n <= kMaxItems; ++n) {
        Share share{int(rows.fields.indexOf(QString("x%1").arg(n))), {}};
        for (const char letter : {'a', 'b', 'c', 'd'})
            share.letters << int(rows.fields.indexOf(QString("x%1%2").arg(n).arg(QChar(letter))));
        // An item takes part only when all four columns x<n>a to x<n>d are present; lacking any
        // one skips the item.
        if (!share.letters.contains(-1))
            shares << share;
    }
    // New names are appended item by item, letters a to d, the same order in which the values are
    // appended to each row below.
    for (const Share &share : shares)
        for (int i : share.letters)
            rows.fields << rows.fields.at(i) + "_pct";
    for (QVariantList &row : rows.rows) {
        for (const Share &share : shares) {
            int marks = 0;
            for (int i : share.letters)
                marks += row.value(i).toInt();
            for (int i : share.letters)
                row << (marks > 0 ? QString::number(row.value(i).toInt() * 100.0 / marks, 'f', 1) : QString());
        }
    }
}

frame::Report evaluationReport(const QSqlDatabase &db, const ReportRows &rows, const ReportRequest &request)
{
    frame::Report report(request.templateName);
    report.setValue("report_name", request.title);
    report.setValue("group_name", request.groupColumns.join(","));
    if (request.itemNames) {
        QSqlQuery q = frame::exec(db, "SELECT id, item_name FROM eva_score_model ORDER BY id");
        while (q.next()) {
            const int n = q.value(0).toInt();
            // Only model ids 1 to kMaxItems become item names; others are ignored.
            if (n >= 1 && n <= kMaxItems)
                report.setValue(QString("item%1").arg(n), q.value(1).toString());
        }
    }

    QList<int> groupIndexes;
    for (const QString &g : request.groupColumns) {
        const int i = rows.fields.indexOf(g);
        // Group columns absent from the fields are ignored; when none remain, no group columns are
        // added.
        if (i >= 0)
            groupIndexes << i;
    }
    QStringList fields = rows.fields;
    QList<QVariantList> out = rows.rows;
    if (!groupIndexes.isEmpty()) {
        fields << "group_value" << "group_start";
        QString previous;
        bool first = true;
        for (QVariantList &row : out) {
            QStringList parts;
            for (int i : groupIndexes)
                parts << frame::Report::text(row.value(i));
            const QString value = parts.join(" ");
            // A group value is its columns' texts joined by spaces. Rows "1 A", "1 A", "1 B" get
            // group_value "1 A", "", "1 B", and a group that returns later opens a new section.
            const bool starts = first || value != previous;
            first = false;
            previous = value;
            row << (starts ? value : QString());
            // A section the template opens once, on the group's first row, for its heading row
            // (the template spans it over its own columns).
            row << QVariant(starts ? QVariantList{QVariantMap{{"value", value}}} : QVariantList{});
        }
    }
    report.setRows("rows", fields, out);
    return report;
}

} // namespace evaluation
