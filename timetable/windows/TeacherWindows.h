/*
 * Declares the teacher list window and its edit dialog; for a change, the list fills the dialog
 * through setValues.
 */
#pragma once
#include "BasicDialog.h"
#include "TimetableList.h"

namespace timetable {

// "任课教师设置" and its dialog: which teacher may teach which course of a grade.
class Tfrm_teacher_mainten : public BasicDialog {
    Q_OBJECT
public:
    explicit Tfrm_teacher_mainten(QWidget *parent = nullptr);
    // The grade is applied first so that the course list matches it before the course text is set.
    void setValues(const QString &grade, const QString &course, const QString &teacher, const QString &duties,
                   const QString &memo);

protected:
    void prepared() override;
    void confirm() override;

private:
    void fillCourses();

    QComboBox *m_grade;
    QComboBox *m_course;
    QLineEdit *m_teacher;
    QLineEdit *m_duties;
};

class Tfrm_teacher : public TimetableList {
    Q_OBJECT
public:
    explicit Tfrm_teacher(QWidget *parent = nullptr);

protected:
    void openDialog(bool change) override;
    void deleteRow(qint64 id) override;
};

} // namespace timetable
