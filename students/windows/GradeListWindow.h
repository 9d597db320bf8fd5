/*
 * Declares the grade list window "年级设置", its grade edit dialog, and a removeRow that deletes by
 * grade code.
 */
#pragma once
#include "GradeDialog.h"

#include "frame/windows/ListWindow.h"

namespace students {

// The grade list "年级设置".
class TFgrade_design : public frame::ListWindow {
    Q_OBJECT
public:
    explicit TFgrade_design(QWidget *parent = nullptr);
    Tfrm_grade_mainten *dialog() const { return findChild<Tfrm_grade_mainten *>(); }

protected:
    void loadRows() override;
    void openDialog(bool change) override;
    void removeRow(const QVariant &key) override;
};

} // namespace students
