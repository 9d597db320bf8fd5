/*
 * Declares the grade-group list window. It filters on the grade chosen in one combo box, sorts by
 * the direction chosen in the other, and holds its single group editor in a QPointer.
 */
#pragma once
#include "SettingsListWindow.h"
#include "Tfrm_grade_group_mainten.h"

#include <QPointer>

class QComboBox;

namespace students {

// The grade-group list "年级组设置" of one chosen grade.
class Tfrm_Grade_Group : public SettingsListWindow {
    Q_OBJECT
public:
    explicit Tfrm_Grade_Group(QWidget *parent = nullptr);
    Tfrm_grade_group_mainten *dialog() const { return m_dialog; }

public slots:
    void refresh_query() override;

protected:
    void addRow() override;
    void editRow() override;
    void deleteRow() override;

private:
    void fillGrades();
    QComboBox *m_grade;
    QComboBox *m_order;
    QPointer<Tfrm_grade_group_mainten> m_dialog;
};

} // namespace students
