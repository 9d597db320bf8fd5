#pragma once
#include "BasicDialog.h"
#include "TimetableList.h"

namespace timetable {

// The dialogs of the preset teaching table and of the teaching plan: grade,
// course, class and a confirmed teacher of that class and course.
class TeachingDialog : public BasicDialog {
    Q_OBJECT
public:
    void setValues(const QString &grade, const QString &course, const QString &cls, const QString &teacher);

protected:
    TeachingDialog(const QString &objectName, const QString &table, QWidget *parent);
    void prepared() override;
    void fillForGrade();
    void fillTeachers();
    QComboBox *m_grade, *m_course, *m_class, *m_teacher;
};

class Tfrm_teach_course_mainten : public TeachingDialog {
    Q_OBJECT
public:
    explicit Tfrm_teach_course_mainten(QWidget *parent = nullptr);

protected:
    void confirm() override;
};

// The plan row's dialog: the weekly lessons set both the total and the lessons left.
class Tfrm_teach_course_mainten2 : public TeachingDialog {
    Q_OBJECT
public:
    explicit Tfrm_teach_course_mainten2(QWidget *parent = nullptr);
    void setWeeklyLessons(const QString &n);

protected:
    void confirm() override;

private:
    QComboBox *m_weekHour;
};

// "教师授课表设置": the preset teacher of each class and course.
class Tfrm_teach_course : public TimetableList {
    Q_OBJECT
public:
    explicit Tfrm_teach_course(QWidget *parent = nullptr);

protected:
    void openDialog(bool change) override;
    void deleteRow(qint64 id) override;
};

// "教师授课表浏览": the teaching plan; on closing, rows without a type take their course's.
class Tfrm_teach_course_brower : public TimetableList {
    Q_OBJECT
public:
    explicit Tfrm_teach_course_brower(QWidget *parent = nullptr);

protected:
    void openDialog(bool change) override;
    void deleteRow(qint64 id) override;
    void closeEvent(QCloseEvent *event) override;
};

} // namespace timetable
