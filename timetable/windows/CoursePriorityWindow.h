#pragma once
#include "frame/windows/ListWindow.h"

namespace timetable {

// "课程优先级设置": the priority of every course; on closing the teaching plans
// of every grade take the courses' category, type and priority.
class Tfrm_course_pri : public frame::ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_course_pri(QWidget *parent = nullptr);

protected:
    void loadRows() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_ascending = false; // the first click sorts descending
};

} // namespace timetable
