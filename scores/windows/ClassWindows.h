/*
 * Declares the class list window and the dialog that adds or changes one class row. The list fills
 * the dialog from its current grid row through setRow.
 */
#pragma once
#include "frame/windows/EditDialog.h"
#include "frame/windows/ListWindow.h"
#include "scores/ScoreDeskState.h"

class QLineEdit;

namespace scores {

// 班级设置: the score program's classes (ac_class); read-only grid.
class TFclass_design : public frame::ListWindow {
    Q_OBJECT
public:
    explicit TFclass_design(QWidget *parent = nullptr);

protected:
    void loadRows() override;

private:
    void openDialog(bool change) override;
    void deleteRow();
    void updateHeadCounts();
    void importFromRegister();

    bool m_ascending = true; // this window's own title-click toggle
};

class Tfrm_class_mainten : public frame::EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_class_mainten(QWidget *parent = nullptr);
    // Copies class_name, grade_code, class_code, charge_teacher and prsnum of the given row into
    // the five edits.
    void setRow(const frame::GridModel &model, int row);

protected:
    void confirm() override;

private:
    QLineEdit *m_name, *m_grade, *m_class, *m_teacher, *m_count;
};

} // namespace scores
