/*
 * Shared helpers for reading pages: an Excel export entry on a grid's context menu, and a report
 * preview or design over a grid model's rows, with the page's current scope filled in as report
 * values.
 */
#include "ReadingPage.h"
#include "frame/GridModel.h"
#include "frame/MessageBox.h"
#include "frame/Report.h"
#include "frame/windows/ReportPreview.h"
#include "frame/windows/GridToExcel.h"

#include <QAction>
#include <QTableView>

namespace reading {

void ReadingPage::offerExport(QTableView *grid)
{
    // ActionsContextMenu makes the grid's right-click menu show exactly the actions added to the
    // grid.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *exportAction = new QAction(QStringLiteral("导出到Excel"), grid);
    exportAction->setObjectName(grid->objectName() + "_export");
    grid->addAction(exportAction);
    connect(exportAction, &QAction::triggered, this, [this, grid] {
        const QString file = frame::askExcelFileName(this);
        if (file.isEmpty())
            return;
        // A missing model, an empty model and a failed write all end in the same "query the data
        // first" message.
        if (grid->model() && grid->model()->rowCount() > 0 && frame::grid_to_excel(grid, file))
            frame::MessageBox::information(this, QStringLiteral("导出成功！"));
        else
            frame::MessageBox::information(this, QStringLiteral("请先查询出要导出的数据！"));
    });
}

void ReadingPage::showReport(const QString &name, frame::GridModel *model, bool design)
{
    const QString failure = QStringLiteral("报表错误，请检查文件是否存在和文件中的字段是否正确！");
    // Design mode opens the template by name and skips collecting rows.
    if (design) {
        frame::designReport(this, name, failure);
        return;
    }
    QStringList fields, titles;
    for (const frame::GridColumn &c : model->columns()) {
        fields << c.field;
        titles << c.title;
    }
    QList<QVariantList> rows;
    // Cells are read in model column order, so row[c] lines up with fields[c]; data() uses the
    // display role, so a model that rewrites display text (such as "--" totals) prints that text.
    for (int r = 0; r < model->rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < fields.size(); ++c)
            row << model->index(r, c).data();
        rows << row;
    }
    frame::Report report(name);
    const ReadingScope s = scope();
    report.setValue("grade_code", s.grade);
    report.setValue("course_name", s.course);
    report.setValue("group_name", s.group);
    report.setRows("rows", fields, rows, titles);
    frame::previewReport(this, report, failure);
}

} // namespace reading
