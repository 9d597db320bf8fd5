/*
 * Builds the shared base of Timetabler's editing dialogs on frame::EditDialog. It renames the
 * cancel button to close, adds boxes tied to table columns and a note box, and wraps saving.
 * saveForNextEntry runs the given save inside run and shows a refusal on the box the result names.
 * It then emits saved and either keeps the dialog open for a new row or closes it after a change.
 * grades() reads the grade names for a box in name order, each one trimmed.
 */
#include "BasicDialog.h"
#include "TimetableList.h"

#include "frame/Database.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace timetable {

BasicDialog::BasicDialog(const QString &objectName, QWidget *parent) : EditDialog(parent)
{
    setObjectName(objectName);
    // Timetabler's dialogs stay open for entry after entry, so their second button closes them.
    if (auto *close = findChild<QPushButton *>("btn_cancel"))
        close->setText(QStringLiteral("关闭"));
}

QLineEdit *BasicDialog::addTableEdit(const QString &objectName, const QString &label, const QString &table,
                                     const QString &column)
{
    return addEdit(objectName, label, table, column);
}

QComboBox *BasicDialog::addTableCombo(const QString &objectName, const QString &label, const QString &table,
                                      const QString &column, const QStringList &items)
{
    QComboBox *c = addCombo(objectName, label, items, true);
    checkColumn(c, label, table, column);
    return c;
}

QPlainTextEdit *BasicDialog::addMemo(const QString &label)
{
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName("Memo1");
    m_memo->setFixedHeight(60);
    addRow(label, m_memo);
    return m_memo;
}

bool BasicDialog::saveForNextEntry(const std::function<SaveResult()> &save, SaveResult *result)
{
    // Read before the save runs, so the later choice between closing and staying follows the mode
    // the dialog was in when the save began.
    const bool change = isChange();
    SaveResult r;
    // When run returns false, the method ends here: result is not written, nothing is emitted and
    // the dialog stays as it was.
    if (!run([&] { r = save(); }))
        return false;
    if (result)
        *result = r;
    if (!r.ok()) {
        // An empty field name means no particular box, so the refusal falls back to the dialog
        // itself; so does a name that no child widget carries.
        QWidget *box = r.field.isEmpty() ? nullptr : findChild<QWidget *>(r.field);
        refuse(box ? box : this, r.refusal);
        return false;
    }
    emit saved();
    if (change) {
        closeDialog();
        return false;
    }
    return true;
}

QStringList BasicDialog::grades()
{
    QStringList out;
    run([&] {
        for (const QString &g : frame::column(frame::Database::db(), "SELECT grade_name FROM pk_grade ORDER BY grade_name"))
            out << g.trimmed();
    });
    return out;
}

QString memoText(const QPlainTextEdit *memo) { return memo->toPlainText().trimmed(); }

} // namespace timetable
