#pragma once
// The editing dialogs of Timetabler's settings: boxes as wide as their
// columns, a note box, and a save through the logic whose refusal names the
// box to return to.
#include "timetable/BasicData.h"

#include "frame/windows/EditDialog.h"

#include <functional>

class QPlainTextEdit;

namespace timetable {

class BasicDialog : public frame::EditDialog {
    Q_OBJECT
protected:
    explicit BasicDialog(const QString &objectName, QWidget *parent);
    QLineEdit *addTableEdit(const QString &objectName, const QString &label, const QString &table,
                            const QString &column);
    QComboBox *addTableCombo(const QString &objectName, const QString &label, const QString &table,
                             const QString &column, const QStringList &items);
    QPlainTextEdit *addMemo(const QString &label = QStringLiteral("备注"));
    // Saves; a refusal is shown on its box, a database error as such. A new
    // row's save keeps the dialog open for the next entry: true, and the
    // dialog prepares it. A changed row's save closes the dialog, as the
    // suite's other editing dialogs do, so the row just changed is not
    // overwritten by the next entry: false.
    bool saveForNextEntry(const std::function<SaveResult()> &save, SaveResult *result = nullptr);
    // Grade names for a box.
    QStringList grades();
    QPlainTextEdit *m_memo = nullptr;
};

QString memoText(const QPlainTextEdit *memo);

} // namespace timetable
