#pragma once
// A grid's rows for a report, in the order the grid shows them, each column
// named by its model field (templates use {{exam_code}}, not the titles).
#include "frame/Report.h"
#include "frame/windows/Grid.h"

namespace scores {

inline void setGridRows(frame::Report &report, const QString &key, const frame::Grid *grid)
{
    const frame::GridModel *model = grid->gridModel();
    QStringList fields, titles;
    for (const frame::GridColumn &c : model->columns()) {
        fields << c.field;
        titles << c.title;
    }
    QList<QVariantList> rows;
    for (const int r : grid->shownRows()) {
        QVariantList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row << model->index(r, c).data(Qt::DisplayRole);
        rows << row;
    }
    report.setRows(key, fields, rows, titles);
}

} // namespace scores
