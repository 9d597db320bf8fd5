#pragma once
#include "LessonEditor.h"

namespace timetable {

// "班级课程表设置": one class of the grade at a time; lessons are placed and
// cleared through the choice box, and the grade can be started afresh.
class Tfrm_class_course : public LessonEditor {
    Q_OBJECT
public:
    explicit Tfrm_class_course(QWidget *parent = nullptr);
    // Whether the operator may pick another grade (the adjustment command) or not.
    void setGradeChoosable(bool on);
    QString currentClass() const { return m_classes.value(m_index); }

protected:
    void reload() override;
    void chooseInCell(const Slot &slot, const QString &text) override;
    QList<bool> busyMarks(int planRow) override;

private:
    void showClass();
    void moveTo(int index);
    void initialise();
    void openTeacherEditor();

    QStringList m_classes;
    int m_index = 0;
    QList<PlanChoice> m_choices;
};

} // namespace timetable
