#pragma once
#include "EditDialog.h"

namespace students {

// Adds or edits one grade group; keeps the group name of its classes' students in step.
class Tfrm_grade_group_mainten : public EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_grade_group_mainten(QWidget *list);
    void startAdd(const QString &gradeCode);
    void startEdit(const QString &id, const QString &gradeCode, const QString &groupName, const QString &classList);

protected:
    void confirm() override;

private:
    // The row as it is stored, so that an edit can take the old classes out.
    QString m_oldGrade;
    QString m_oldClassList;
    QString m_oldGroupName;
};

} // namespace students
