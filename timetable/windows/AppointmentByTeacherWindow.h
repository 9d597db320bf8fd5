#pragma once
#include <QWidget>
#include <functional>

class QListWidget;

namespace frame {
class Grid;
class GridModel;
}

namespace timetable {

// "教师科目任课设置表": the candidates seen from the teacher: teacher, course →
// the grades and classes he may teach, confirmed with "是". Closing it sets
// every candidate's lesson count from the weekly hours.
class Tfrm_appoint_teacher : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_appoint_teacher(QWidget *parent = nullptr);
    void confirmCurrent(bool confirmed);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void fill();
    void showTeacher();
    void showClasses();

    QListWidget *m_teachers;
    QListWidget *m_courses;
    frame::GridModel *m_model;
    frame::Grid *m_grid;
};

// The pop-up menu "是" / "否" of a candidate grid.
void addConfirmMenu(frame::Grid *grid, QWidget *window, const std::function<void(bool)> &confirm);

} // namespace timetable
