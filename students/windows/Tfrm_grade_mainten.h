#pragma once
#include "EditDialog.h"

namespace students {

// Adds or edits one grade.
class Tfrm_grade_mainten : public EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_grade_mainten(QWidget *list);
    void startAdd();
    void startEdit(const QString &id, const QString &code, const QString &name);

protected:
    void confirm() override;
};

} // namespace students
