#pragma once
// A hostile .xlsx for import windows: one sheet whose rows × columns cells all
// show the same shared text of `textChars` characters. The file stays small
// (the text is kept once and packs well) while the cells' text is huge.
#include <QString>

namespace testsupport {

// False when the file could not be written.
bool writeSharedTextWorkbook(const QString &path, int textChars, int rows, int columns);

} // namespace testsupport
