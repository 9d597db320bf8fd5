#pragma once
#include "ReportChoice.h"

namespace timetable {

// "请选择要打印的课程表范围" by grade and class, for the timetables by class (1-5).
class Tfrm_sele_allcourse : public ReportChoice {
    Q_OBJECT
public:
    explicit Tfrm_sele_allcourse(QWidget *parent = nullptr);

protected:
    void fill() override;
    frame::Report chosenReport() override;

private:
    void fillClasses();
    QComboBox *m_grade;
    QComboBox *m_class;
};

// The same by teacher, for the timetables by teacher (1-4).
class Tfrm_sele_allteacher : public ReportChoice {
    Q_OBJECT
public:
    explicit Tfrm_sele_allteacher(QWidget *parent = nullptr);

protected:
    void fill() override;
    frame::Report chosenReport() override;

private:
    QComboBox *m_teacher;
};

} // namespace timetable
