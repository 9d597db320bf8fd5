#pragma once
#include "frame/windows/EditDialog.h"

class QLineEdit;

namespace students {

// Adds or edits one grade group; keeps the group name of its classes' students in step.
class Tfrm_grade_group_mainten : public frame::EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_grade_group_mainten(QWidget *list = nullptr);
    void startAdd(const QString &gradeCode);
    void startEdit(const QVariant &id, const QString &gradeCode, const QString &groupName, const QString &classList);

protected:
    void confirm() override;

private:
    QLineEdit *m_group;
    QLineEdit *m_classes;
    QLineEdit *m_grade;
    // The row as it is stored, so that an edit can take the old classes out.
    QString m_oldGrade;
    QString m_oldClassList;
};

} // namespace students
