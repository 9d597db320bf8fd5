/*
 * Builds a minimal .xlsx archive in which every cell is of type "s" with value 0. All rows ×
 * columns cells therefore point at shared string 0, which is textChars copies of 'a'. The four
 * parts are assembled in memory and each is written into the zip with deflate. A failing step
 * stops the later parts, but the archive is still closed.
 */
#include "SharedTextWorkbook.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>

#include <zip.h>

namespace testsupport {

bool writeSharedTextWorkbook(const QString &path, int textChars, int rows, int columns)
{
    QByteArray row = "<row>";
    for (int c = 0; c < columns; ++c)
        row += "<c t=\"s\"><v>0</v></c>";
    row += "</row>";
    QByteArray sheet = "<worksheet><sheetData>";
    // Reserving rows copies of the row, plus room for the 24-character closing tags, avoids
    // repeated growth of a sheet that may be very large.
    sheet.reserve(sheet.size() + row.size() * rows + 32);
    for (int r = 0; r < rows; ++r)
        sheet += row;
    sheet += "</sheetData></worksheet>";
    const QList<QPair<const char *, QByteArray>> parts = {
        {"xl/workbook.xml", R"(<workbook xmlns:r="r"><sheets><sheet name="S1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships><Relationship Id="rId1" Type="t/worksheet" Target="worksheets/s1.xml"/>)"
         R"(<Relationship Id="rId2" Type="t/sharedStrings" Target="sharedStrings.xml"/></Relationships>)"},
        {"xl/sharedStrings.xml", "<sst><si><t>" + QByteArray(textChars, 'a') + "</t></si></sst>"},
        {"xl/worksheets/s1.xml", sheet},
    };
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    // && short-circuits, so after the first failing open, write or close no later part is touched.
    // Each part needs open, write and close in that order.
    for (const auto &[name, data] : parts)
        ok = ok
             && zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION)
                    == ZIP_OK
             && zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK
             && zipCloseFileInZip(zip) == ZIP_OK;
    // zipClose runs even after a failed part, so the handle is released. The result is true only
    // when the close and every part succeeded.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

} // namespace testsupport
