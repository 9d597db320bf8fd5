/*
 * Drives a grid's cell editor the way a keyboard user does. typeIntoCell makes the cell current
 * and opens its QLineEdit with F2 and Ctrl+A through openCellEditor. It then sends each character
 * through typeKeys, reads the editor's text, presses Return and waits until the editor is gone.
 * The overload taking a column title first finds the column by its header text.
 */
#include "GridTyping.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>

namespace testsupport {

void typeKeys(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // ASCII goes through keyClick so it maps to a real key; any other character arrives as a
        // Key_unknown event carrying the character as its text.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QLineEdit *openCellEditor(QAbstractItemView *grid, const QModelIndex &viewIndex)
{
    grid->setCurrentIndex(viewIndex);
    QTest::keyClick(grid, Qt::Key_F2);
    // A null result, when F2 opened no line edit in the viewport, reaches typeIntoCell, which then
    // types nothing and returns an empty string.
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    if (editor)
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    return editor;
}

QString typeIntoCell(QAbstractItemView *grid, const QModelIndex &viewIndex, const QString &text)
{
    QLineEdit *editor = openCellEditor(grid, viewIndex);
    if (!editor)
        return {};
    typeKeys(editor, text);
    const QString held = editor->text();
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor commits and closes from the event loop.
    QTest::qWaitFor([grid] { return !grid->viewport()->findChild<QLineEdit *>(); });
    // The text was read before Return, since afterwards the editor is no longer in the viewport to
    // ask.
    return held;
}

QString typeIntoCell(QAbstractItemView *grid, int viewRow, const QString &columnTitle, const QString &text)
{
    const QAbstractItemModel *m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == columnTitle)
            return typeIntoCell(grid, m->index(viewRow, c), text);
    // An unknown title only warns and returns an empty string, the same result as a cell that does
    // not open.
    qWarning("no column titled %s", qPrintable(columnTitle));
    return {};
}

} // namespace testsupport
