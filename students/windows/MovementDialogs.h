#pragma once
#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace students {

class Tfrm_student;

// "学生离校": moves the archive window's current student into the change table.
// It stays open after a move and keeps its reason ("其它" at first).
class Tfrm_leave : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_leave(Tfrm_student *archive);
    void present();

private:
    void leave();

    Tfrm_student *m_archive;
    qint64 m_id = 0;
    QLineEdit *m_status, *m_code, *m_name, *m_class;
    QDateEdit *m_date;
    QList<QRadioButton *> m_reasons;
    QPlainTextEdit *m_remark;
};

// "学生班级调整": gives the archive window's current student a new code and class.
class Tfrm_class_change : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_class_change(Tfrm_student *archive);
    void present();

private:
    void codeLeft();
    void change();

    Tfrm_student *m_archive;
    qint64 m_id = 0;
    QLineEdit *m_code, *m_status, *m_name, *m_class;
    QLineEdit *m_toCode, *m_toClass, *m_toName;
};

} // namespace students
