#pragma once
#include "BasicDialog.h"
#include "TimetableList.h"

namespace timetable {

// "备课组活动时间表": the weekly meetings of the preparation groups, kept for printing.
class Tfrm_prep_course_mainten : public BasicDialog {
    Q_OBJECT
public:
    explicit Tfrm_prep_course_mainten(QWidget *parent = nullptr);
    void setValues(const QStringList &values); // grade, course, weekday, half-day, lesson, note

protected:
    void prepared() override;
    void confirm() override;

private:
    QComboBox *m_grade, *m_course, *m_week, *m_amPm, *m_hour;
};

class Tfrm_prep_course : public TimetableList {
    Q_OBJECT
public:
    explicit Tfrm_prep_course(QWidget *parent = nullptr);

protected:
    void openDialog(bool change) override;
    void deleteRow(qint64 id) override;
};

} // namespace timetable
