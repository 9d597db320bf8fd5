#pragma once
#include <QDialog>

class QLineEdit;
class QProgressBar;

namespace students {

class Tfrm_student;

// The two renumbering dialogs over the archive window's result: consecutive
// status numbers or student codes in the order the result is shown.
class RenumberDialog : public QDialog {
    Q_OBJECT
public:
    // Refreshes the count from the result and shows the dialog on top.
    void present();

protected:
    RenumberDialog(Tfrm_student *archive, bool status);

private:
    void start();

    Tfrm_student *m_archive;
    bool m_status;
    QLineEdit *m_total;
    QLineEdit *m_first;
    QProgressBar *m_progress;
};

class Tfrm_btn_status2 : public RenumberDialog {
    Q_OBJECT
public:
    explicit Tfrm_btn_status2(Tfrm_student *archive) : RenumberDialog(archive, true) {}
};

class Tfrm_btn_studcode : public RenumberDialog {
    Q_OBJECT
public:
    explicit Tfrm_btn_studcode(Tfrm_student *archive) : RenumberDialog(archive, false) {}
};

} // namespace students
