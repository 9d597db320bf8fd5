// .xls files (the binary format of older spreadsheet programs), read with libfreexl
// once the areas their sheets claim are known to be within the readers' limits.
#include "WorkbookCells.h"
#include "WorkbookReaders.h"
#include "XlsClaims.h"

#include <QFile>
#include <freexl.h>

namespace frame::workbookreaders {

namespace {

// Owns one libfreexl handle: a failed open throws WorkbookError naming the path, and the
// destructor closes a handle that did open. Copying is deleted so the handle is closed only once.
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

// Integers print in decimal and doubles go through numberText. The text, date and time kinds pass
// libfreexl's UTF-8 through; a null text pointer and any other kind give an empty string.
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

// What libfreexl sets aside for each claimed cell when it opens a file.
constexpr qint64 kClaimedCellBytes = 16;

// Refuses a file whose sheets claim more cells than the limits allow, before
// libfreexl sets memory aside for them.
void checkClaims(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookError(QStringLiteral("无法打开文件：%1").arg(path));
    if (file.size() > kMaxTotalBytes)
        throw tooLarge(path);
    // An empty or unmappable file gets no data, and so is reported as damaged, like one whose
    // container or workbook stream cannot be followed.
    const uchar *data = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    const std::optional<QList<qint64>> areas = data ? xlsClaimedAreas(data, file.size()) : std::nullopt;
    if (!areas)
        throw WorkbookError(QStringLiteral("Excel 文件已损坏或格式不支持，无法读取：%1").arg(path));
    qint64 cells = 0;
    // A single sheet over kMaxCells is refused at once. The sum then stands for what libfreexl
    // would set aside: 1,000,000 claimed cells × 16 = 16,000,000 bytes, checked against
    // kMaxTotalBytes.
    for (const qint64 area : *areas) {
        if (area > kMaxCells)
            throw tooLarge(path);
        cells += area;
    }
    if (cells * kClaimedCellBytes > kMaxTotalBytes)
        throw tooLarge(path);
}

} // namespace

// checkClaims runs first because opening the file in XlsHandle is where libfreexl sets the claimed
// memory aside. Each sheet is selected and read over its full rows × columns grid; a cell
// libfreexl fails to give becomes an empty string.
Workbook readXls(const QString &path)
{
    checkClaims(path);
    XlsHandle xls(path);
    const auto broken = [&] { return WorkbookError(QStringLiteral("Excel 文件已损坏，无法读取：%1").arg(path)); };
    TextBudget text(path);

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
                // Each cell's character count is charged to the workbook's text budget as soon as
                // it is read.
                text.take(cells.last().size());
            }
            sheet.rows.append(cells);
        }
        squareRows(sheet.rows);
        book.sheets.append(sheet);
    }
    return book;
}

} // namespace frame::workbookreaders
