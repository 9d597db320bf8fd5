#pragma once
#include "frame/windows/Grid.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace students {

class Tfrm_dispart;

// "产生学籍号": consecutive status numbers from the intake list's current row.
class Tfrm_btn_status : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_btn_status(Tfrm_dispart *intake);
    void present();

private:
    void gradeChosen();
    void start();

    Tfrm_dispart *m_intake;
    QComboBox *m_grade;
    QLineEdit *m_total, *m_first;
    QProgressBar *m_progress;
};

// "产生分班组标志": a group marker for a run of the intake list's rows.
class Tfrm_btn_group : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_btn_group(Tfrm_dispart *intake);
    void present();

private:
    void start();

    Tfrm_dispart *m_intake;
    QComboBox *m_kind;
    QLineEdit *m_total;
    QProgressBar *m_progress;
};

// "新生班级调整": moves the intake list's current student to another class.
class Tfrm_class_change2 : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_class_change2(Tfrm_dispart *intake);
    void present();

private:
    void codeLeft();
    void change();

    Tfrm_dispart *m_intake;
    qint64 m_id = 0;
    QLineEdit *m_code, *m_status, *m_name, *m_class;
    QLineEdit *m_toCode, *m_toClass, *m_toName;
};

// "批量删除设置": deletes every staged student the last search showed.
class Tfrm_btn_del : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_btn_del(Tfrm_dispart *intake);
    frame::Grid *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void search();
    void remove();

    Tfrm_dispart *m_intake;
    QLineEdit *m_grade, *m_from, *m_to, *m_name, *m_origin;
    frame::Grid *m_grid;
    QLabel *m_status;
    bool m_searched = false;
};

// "分班组标志设置": the kinds of division groups.
class Tfrm_newstud_class_type : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_newstud_class_type(QWidget *parent = nullptr);

private:
    void reload();
    void add();
    void modify();
    void remove();

    frame::Grid *m_grid;
    QLineEdit *m_code, *m_name;
    QPushButton *m_modify;
    qint64 m_editing = 0;
};

// "打印选择" of the new students: one grade or all through rep_new_student.
class Tfrm_stud_new : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_stud_new(QWidget *parent = nullptr);

private:
    void print();

    QComboBox *m_grade;
};

} // namespace students
