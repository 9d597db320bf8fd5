/*
 * Declares three list windows, for courses scoped by grade, term and group, for exam type names,
 * and for grade groups, each paired with an editing dialog. Each list window overrides loadRows to
 * read its rows and openDialog to open its dialog, where the flag selects change rather than add.
 * Each dialog overrides confirm to save. Its setters fill the fields before it is shown.
 */
#pragma once
#include "frame/windows/EditDialog.h"
#include "frame/windows/ListWindow.h"
#include "scores/ScoreDeskState.h"

class QComboBox;
class QLineEdit;

namespace scores {

// 课程设置: courses of a grade, term and grade group.
class Tfrm_course : public frame::ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_course(QWidget *parent = nullptr);

protected:
    void loadRows() override;

private:
    void fillGroups();
    void openDialog(bool change) override;

    // The three combos form the course list's scope; fillGroups fills the group combo.
    QComboBox *m_grade, *m_term, *m_group;
};

class Tfrm_course_mainten : public frame::EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_course_mainten(QWidget *parent = nullptr);
    // Fills the dialog's scope boxes from the list window's current filter.
    void setScope(const QString &grade, const QString &term, const QString &group);
    void setCourse(const QString &course);

protected:
    void confirm() override;

private:
    QLineEdit *m_course, *m_grade, *m_term, *m_group;
};

// 考试种类表维护: exam type names; its grid does not sort.
class Tfrm_ExamType : public frame::ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_ExamType(QWidget *parent = nullptr);

protected:
    void loadRows() override;

private:
    void openDialog(bool change) override;
};

class Tfrm_examtype_mainten : public frame::EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_examtype_mainten(QWidget *parent = nullptr);
    void setExamType(const QString &name);

protected:
    void confirm() override;

private:
    QComboBox *m_type;
};

// 班级组设置: named groups of a grade's classes for the statistics.
class Tfrm_Grade_Group : public frame::ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_Grade_Group(QWidget *parent = nullptr);

protected:
    void loadRows() override;

private:
    void openDialog(bool change) override;

    QComboBox *m_grade;
};

class Tfrm_grade_group_mainten : public frame::EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_grade_group_mainten(QWidget *parent = nullptr);
    void setGrade(const QString &grade);
    // Copies a grid row's values into the boxes for a change.
    void setRow(const frame::GridModel &model, int row);

protected:
    void confirm() override;

private:
    QLineEdit *m_grade, *m_name, *m_classes;
};

} // namespace scores
