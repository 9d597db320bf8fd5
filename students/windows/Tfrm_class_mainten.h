#pragma once
#include "EditDialog.h"

namespace students {

// Adds classes one after another, or edits one class.
class Tfrm_class_mainten : public EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_class_mainten(QWidget *list);
    void startAdd();
    void startEdit(const QString &id, const ClassEntry &row);

protected:
    void confirm() override;
};

} // namespace students
