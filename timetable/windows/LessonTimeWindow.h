#pragma once
#include "frame/windows/ListWindow.h"

namespace timetable {

// "时间设置": days and lessons of each grade, typed into the grid. Every grade
// has its row when the window opens; it does not close while a row is wrong.
class Tfrm_course_time : public frame::ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_course_time(QWidget *parent = nullptr);

protected:
    void loadRows() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_ascending = true;
};

} // namespace timetable
