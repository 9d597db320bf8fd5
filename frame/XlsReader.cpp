// .xls files (the binary format of older spreadsheet programs), read with libfreexl.
#include "WorkbookCells.h"
#include "WorkbookReaders.h"

#include <QFile>
#include <freexl.h>

namespace frame::workbookreaders {

namespace {

class XlsHandle {
public:
    explicit XlsHandle(const QString &path)
    {
        if (freexl_open(QFile::encodeName(path).constData(), &m_handle) != FREEXL_OK) {
            m_handle = nullptr;
            throw WorkbookError(QStringLiteral("Excel 文件已损坏或格式不支持，无法读取：%1").arg(path));
        }
    }
    ~XlsHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    XlsHandle(const XlsHandle &) = delete;
    XlsHandle &operator=(const XlsHandle &) = delete;
    const void *get() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

QString cellText(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT: return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return workbookcells::numberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:     // already "yyyy-mm-dd"
    case FREEXL_CELL_DATETIME: // "yyyy-mm-dd hh:mm:ss"
    case FREEXL_CELL_TIME:     // "hh:mm:ss"
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default: return {};
    }
}

} // namespace

Workbook readXls(const QString &path)
{
    XlsHandle xls(path);
    const auto broken = [&] { return WorkbookError(QStringLiteral("Excel 文件已损坏，无法读取：%1").arg(path)); };

    unsigned int sheetCount = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK)
        throw broken();
    Workbook book;
    for (unsigned short s = 0; s < sheetCount; ++s) {
        WorkbookSheet sheet;
        const char *name = nullptr;
        if (freexl_get_worksheet_name(xls.get(), s, &name) == FREEXL_OK && name)
            sheet.name = QString::fromUtf8(name);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(xls.get(), s) != FREEXL_OK
            || freexl_worksheet_dimensions(xls.get(), &rows, &columns) != FREEXL_OK)
            throw broken();
        for (unsigned int r = 0; r < rows; ++r) {
            QStringList cells;
            cells.reserve(columns);
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                cells << (freexl_get_cell_value(xls.get(), r, c, &cell) == FREEXL_OK ? cellText(cell) : QString());
            }
            sheet.rows.append(cells);
        }
        squareRows(sheet.rows);
        book.sheets.append(sheet);
    }
    return book;
}

} // namespace frame::workbookreaders
