#pragma once
#include <QWidget>
#include <functional>

class QComboBox;
class QListWidget;

namespace frame {
class Grid;
class GridModel;
}

namespace timetable {

// "教师任课情况表": the candidate teachers of each class and course, confirmed
// with "是"; the candidates of a grade are made here. Closing the window sets
// every candidate's lesson count from the weekly hours.
class Tfrm_appoint_grade : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_appoint_grade(QWidget *parent = nullptr);
    // Confirms (or not) the current candidate, as the pop-up menu does.
    void confirmCurrent(bool confirmed);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void fill();
    void showGrade();
    void showCandidates(bool ordered);
    void generate(bool rebuild);
    bool run(const std::function<void()> &step);

    QListWidget *m_grades;
    QListWidget *m_classes;
    QListWidget *m_courses;
    QComboBox *m_gradeBox;
    frame::GridModel *m_model;
    frame::Grid *m_grid;
};

} // namespace timetable
