#pragma once
#include "BasicDialog.h"
#include "TimetableList.h"

namespace timetable {

// "课程设置" and its dialog; after a course is added the course box moves on
// to the next suggestion, grade and type stay for the next course.
class Tfrm_course_mainten : public BasicDialog {
    Q_OBJECT
public:
    explicit Tfrm_course_mainten(QWidget *parent = nullptr);
    void setValues(const QString &course, const QString &type, const QString &grade, const QString &memo);

protected:
    void prepared() override;
    void confirm() override;

private:
    QComboBox *m_course;
    QComboBox *m_type;
    QComboBox *m_grade;
    QString m_lastGrade;
};

class Tfrm_course : public TimetableList {
    Q_OBJECT
public:
    explicit Tfrm_course(QWidget *parent = nullptr);

protected:
    void openDialog(bool change) override;
    void deleteRow(qint64 id) override;
};

} // namespace timetable
