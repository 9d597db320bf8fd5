/*
 * Export helpers built on Workbook::writeRows and the file dialogs. grid_to_excel writes what the
 * grid shows: it loads every lazy row, takes the visible columns in header order, and writes a
 * title row followed by display texts. exportGridAsked chains the save dialog, the export and a
 * message. showWorkbook writes through the caller's callback to a timestamped scratch file and
 * opens it on the desktop, falling back to a save dialog when nothing opens it.
 */
#include "GridToExcel.h"
#include "../FileDialog.h"
#include "../MessageBox.h"
#include "../Workbook.h"
#include "DesktopLinks.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>

namespace frame {

bool grid_to_excel(const QTableView *grid, const QString &fileName)
{
    QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model || fileName.isEmpty())
        return false;
    // A lazily fetching model reports only its loaded batch; without this loop rowCount would cut
    // the export short.
    while (model->canFetchMore({}))
        model->fetchMore({});

    const QHeaderView *header = grid->horizontalHeader();
    QList<int> columns;
    // Walking visual positions and mapping each to its logical index keeps the column order as
    // displayed and skips hidden columns.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && logical < model->columnCount() && !grid->isColumnHidden(logical))
            columns << logical;
    }

    QList<QStringList> rows;
    rows.reserve(model->rowCount() + 1);
    QStringList titles;
    for (int c : columns)
        titles << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    rows << titles;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        cells.reserve(columns.size());
        for (int c : columns)
            cells << model->index(r, c).data(Qt::DisplayRole).toString();
        rows << cells;
    }
    try {
        Workbook::writeRows(fileName, rows);
    } catch (const WorkbookError &) {
        return false;
    }
    return true;
}

QString askExcelFileName(QWidget *parent, const QString &caption, const QString &suggestedName)
{
    QString name = FileDialog::getSaveFileName(parent, caption, suggestedName, kExcelFilter);
    // A name like "scores" becomes "scores.xlsx". A name with any suffix, even "scores.txt", is
    // kept as typed.
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".xlsx");
    return name;
}

QString askExcelFileToRead(QWidget *parent, const QString &caption)
{
    return FileDialog::getOpenFileName(parent, caption, {}, kExcelReadFilter);
}

QString exportedTo(const QString &file)
{
    // Compared case-insensitively, so "a.XLSX" is called a workbook; any other suffix is called a
    // file.
    const bool workbook = QFileInfo(file).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0;
    return QStringLiteral("导出成功！%1已保存到：\n%2")
        .arg(workbook ? QStringLiteral("工作簿") : QStringLiteral("文件"), QDir::toNativeSeparators(file));
}

void exportGridAsked(QWidget *parent, const QTableView *grid, const QString &suggestedName)
{
    const QString file = askExcelFileName(parent, QStringLiteral("导出到Excel"), suggestedName);
    if (file.isEmpty())
        return;
    if (grid_to_excel(grid, file))
        MessageBox::information(parent, QStringLiteral("导出成功！"));
    else
        MessageBox::warning(parent, QStringLiteral("导出失败：无法写入 %1").arg(file));
}

bool showWorkbook(QWidget *parent, const QString &suggestedName, const std::function<void(const QString &)> &write)
{
    // One scratch directory for the whole run; being static, it and the files shown from it remain
    // until the program exits.
    static QTemporaryDir scratch;
    const QFileInfo suggested(suggestedName);
    // The suggested name's base plus a millisecond timestamp: "scores.xlsx" becomes
    // "scores_<yyyyMMddHHmmsszzz>.xlsx", so successive shows get distinct names.
    const QString shown = QDir(scratch.path())
                              .filePath(QStringLiteral("%1_%2.xlsx")
                                            .arg(suggested.completeBaseName(),
                                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"))));
    try {
        write(shown);
    } catch (const WorkbookError &e) {
        MessageBox::warning(parent, e.message());
        return false;
    }
    if (openWithDesktop(QUrl::fromLocalFile(shown))) {
        MessageBox::information(parent, QStringLiteral("导出成功！"));
        return true;
    }
    // Reached only when the desktop opened nothing; write then runs a second time, to the chosen
    // path.
    const QString file = askExcelFileName(parent, QStringLiteral("没有可以打开工作簿的程序，请选择保存位置"), suggestedName);
    if (file.isEmpty())
        return false;
    try {
        write(file);
    } catch (const WorkbookError &e) {
        MessageBox::warning(parent, e.message());
        return false;
    }
    MessageBox::information(parent, exportedTo(file));
    return true;
}

} // namespace frame
