/*
 * Declares the add-or-edit dialog for a single grade, which the grade list window drives through
 * startAdd and startEdit.
 */
#pragma once
#include "frame/windows/EditDialog.h"

class QLineEdit;

namespace students {

// Adds or edits one grade.
class Tfrm_grade_mainten : public frame::EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_grade_mainten(QWidget *list = nullptr);
    void startAdd();
    // id is the row's key; code and name fill the boxes, and the code box stays disabled for the
    // edit.
    void startEdit(const QVariant &id, const QString &code, const QString &name);

protected:
    void confirm() override;

private:
    QLineEdit *m_code;
    QLineEdit *m_name;
};

} // namespace students
