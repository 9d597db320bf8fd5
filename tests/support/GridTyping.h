#pragma once
// Typing into a grid's cell as a clerk does: the cell made current, F2, the
// old text selected and typed over key by key, Enter.
#include <QModelIndex>
#include <QString>

class QAbstractItemView;
class QLineEdit;
class QWidget;

namespace testsupport {

// Types the text key by key into the widget, Chinese characters as an input
// method hands them over (a key event carrying the character).
void typeKeys(QWidget *widget, const QString &text);

// Opens the cell's editor with F2 and selects its text; null when the cell is not editable.
QLineEdit *openCellEditor(QAbstractItemView *grid, const QModelIndex &viewIndex);
// Types the text over the cell's old one and presses Enter; returns what the
// editor held when Enter was pressed (the keys it took).
QString typeIntoCell(QAbstractItemView *grid, const QModelIndex &viewIndex, const QString &text);
// The same for the cell of a field, by the title of its column, in a grid row as shown.
QString typeIntoCell(QAbstractItemView *grid, int viewRow, const QString &columnTitle, const QString &text);

} // namespace testsupport
