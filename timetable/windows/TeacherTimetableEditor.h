#pragma once
#include "LessonEditor.h"

class QListWidget;

namespace timetable {

// "教师课程表设置": one teacher at a time, his lessons of every grade.
class Tfrm_teacher_course : public LessonEditor {
    Q_OBJECT
public:
    explicit Tfrm_teacher_course(QWidget *parent = nullptr);
    QString currentTeacher() const;

protected:
    void reload() override;
    void chooseInCell(const Slot &slot, const QString &text) override;
    QList<bool> busyMarks(int planRow) override;

private:
    void showTeacher();
    void openClassEditor();

    QListWidget *m_teachers;
    QList<PlanChoice> m_choices;
};

} // namespace timetable
