#pragma once
#include "students/RegisterSettings.h"

#include "frame/windows/EditDialog.h"

namespace students {

// Adds classes one after another, or edits one class.
class Tfrm_class_mainten : public frame::EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_class_mainten(QWidget *list = nullptr);
    void startAdd();
    void startEdit(const QVariant &id, const ClassEntry &row);

protected:
    void confirm() override;

private:
    QLineEdit *box(Field field) const;
};

} // namespace students
