/*
 * Declares the grade dialog, which edits one grade name, and the grade list window, which opens
 * that dialog and deletes grades by id.
 */
#pragma once
#include "BasicDialog.h"
#include "TimetableList.h"

namespace timetable {

// "年级设置" and its dialog.
class Tfrm_grade_mainten : public BasicDialog {
    Q_OBJECT
public:
    explicit Tfrm_grade_mainten(QWidget *parent = nullptr);
    void setValues(const QString &grade);

protected:
    void confirm() override;

private:
    QComboBox *m_grade;
};

class Tfrm_grade : public TimetableList {
    Q_OBJECT
public:
    explicit Tfrm_grade(QWidget *parent = nullptr);

protected:
    void openDialog(bool change) override;
    void deleteRow(qint64 id) override;
};

} // namespace timetable
