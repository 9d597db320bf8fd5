#pragma once
#include <QDialog>

class QLineEdit;

namespace frame {

// First start on a new database: the super user's password is chosen here,
// typed twice; no password is built into the programs.
class SuperUserSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit SuperUserSetupDialog(QWidget *parent = nullptr);

public slots:
    void confirm();

private:
    QLineEdit *m_pass1;
    QLineEdit *m_pass2;
};

} // namespace frame
