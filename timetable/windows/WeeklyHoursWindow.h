#pragma once
#include <QWidget>
#include <functional>

class QLineEdit;

namespace frame {
class Grid;
class GridModel;
}

namespace timetable {

// "各年级课程设置表": the grades on the left, the weekly lessons of the chosen
// grade's courses on the right with their total. Every course of every grade
// has its row when the window opens.
class Tfrm_grade_week_time : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_grade_week_time(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showGrades();
    void showCourses();
    void showTotal();
    QString currentGrade() const;
    bool run(const std::function<void()> &step);

    frame::GridModel *m_grades;
    frame::GridModel *m_courses;
    frame::Grid *m_gradeGrid;
    frame::Grid *m_courseGrid;
    QLineEdit *m_total;
    bool m_gradesAscending = true;
    bool m_coursesAscending = true;
};

} // namespace timetable
