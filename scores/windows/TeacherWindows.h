/*
 * Declares the three teacher list windows and their edit dialogs. Each list overrides loadRows and
 * openDialog, and each dialog overrides confirm. The dialogs' setRow copies one grid row into
 * their fields, and the code/setCode pair lets a new entry keep a login name across openings. It
 * also lets the account list pass a picked login into the class-rights dialog.
 */
#pragma once
#include "frame/windows/EditDialog.h"
#include "frame/windows/ListWindow.h"
#include "scores/ScoreDeskState.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace scores {

// 任课教师设置: who teaches which course in which class of a grade.
class Tfrm_CourseTeacher : public frame::ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_CourseTeacher(QWidget *parent = nullptr);

protected:
    void loadRows() override;

private:
    void openDialog(bool change) override;
    void importFromEvaluation();

    // Grade filter: its text limits the listed rows and fills the dialog's grade.
    QComboBox *m_grade;
};

class Tfrm_courseteacher_mainten : public frame::EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_courseteacher_mainten(QWidget *parent = nullptr);
    void setGrade(const QString &grade);
    void setRow(const frame::GridModel &model, int row);

protected:
    void confirm() override;

private:
    // m_grade is disabled and is written only by setGrade. The maximum length of m_classes depends
    // on whether the dialog adds or changes.
    QLineEdit *m_course, *m_teacher, *m_classes, *m_grade;
};

// 教师网上权限设置: logins of the web score query. No grid shows a password.
class Tfrm_Teacher_level : public frame::ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_Teacher_level(QWidget *parent = nullptr);
    // Picker mode for the class-rights dialog: "选中" becomes visible.
    void showPicker();

protected:
    void loadRows() override;

private:
    void openDialog(bool change) override;
    void clearPassword();
    void importFromEvaluation();
    void pick();

    QCheckBox *m_append;
    // Hidden until showPicker is called.
    QPushButton *m_select;
};

class Tfrm_teacher_level_mainten : public frame::EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_teacher_level_mainten(QWidget *parent = nullptr);
    void setRow(const frame::GridModel &model, int row);
    void setCode(const QString &code);
    QString code() const;

protected:
    void confirm() override;

private:
    QLineEdit *m_code, *m_name, *m_pass;
    QComboBox *m_right;
};

// 教师任课班级权限设置: the classes and courses a web login may see.
class Tfrm_Teacher_Class : public frame::ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_Teacher_Class(QWidget *parent = nullptr);

protected:
    void loadRows() override;

private:
    void openDialog(bool change) override;
};

class Tfrm_teacher_class_mainten : public frame::EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_teacher_class_mainten(QWidget *parent = nullptr);
    void setRow(const frame::GridModel &model, int row);
    void setCode(const QString &code);
    QString code() const;

protected:
    void confirm() override;

private:
    // m_code is typed by hand or filled by the account list's picker.
    QLineEdit *m_code, *m_class, *m_course;
};

} // namespace scores
