#pragma once
#include "timetable/TeachingPlan.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace timetable {

// "教师授课表安排向导": builds the teaching plan of the chosen grade.
class Tfrm_teacher_guide : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_teacher_guide(QWidget *parent = nullptr);

    // Rebuilds the grade's plan, asking the operator where a class and course has
    // several candidates. Also used by the class editor's reset, with the window hidden.
    void build_teach_data(const QString &grade);
    // The questions the plan asks: the picker for several candidates, the stop
    // (with the appointment window) for none.
    TeachPlanCallbacks planCallbacks();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void nextClicked();
    void priorClicked();
    void runAssignment();
    void openArrangeGuide();

    QStackedWidget *m_pages;
    QComboBox *m_grade;
    QRadioButton *m_manual;
    QRadioButton *m_auto;
    QLabel *m_prompt;
    QLabel *m_busy;
    QPushButton *m_prior;
    QPushButton *m_next;
};

} // namespace timetable
