#pragma once
#include <QDialog>

class QLineEdit;
class QRadioButton;
class QWidget;

namespace students {

class Tfrm_student;

// "打印选择": prints the archive window's result through one of five templates.
class Tfrm_stud_btn_pr : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_stud_btn_pr(Tfrm_student *archive);

private:
    int chosen() const;
    void print();
    void design();

    Tfrm_student *m_archive;
    QLineEdit *m_title;
    QList<QRadioButton *> m_kinds;
    QWidget *m_posterPanel;
    QRadioButton *m_byArchive;
};

} // namespace students
