/*
 * Declares the grade-group list window with its grade and order filters, and gives access to its
 * group edit dialog.
 */
#pragma once
#include "GradeGroupDialog.h"

#include "frame/windows/ListWindow.h"

class QComboBox;

namespace students {

// The grade-group list "年级组设置" of one chosen grade.
class Tfrm_Grade_Group : public frame::ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_Grade_Group(QWidget *parent = nullptr);
    // Null while no group dialog exists among the window's children.
    Tfrm_grade_group_mainten *dialog() const { return findChild<Tfrm_grade_group_mainten *>(); }

protected:
    void loadRows() override;
    void openDialog(bool change) override;

private:
    QComboBox *m_grade;
    QComboBox *m_order;
};

} // namespace students
