#pragma once
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace frame {

// The user window: the module's super user adds and deletes operators; anybody
// who knows an operator's password changes it. Opened by MdiMainWindow::openOperators().
class Tfrm_Operator : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_Operator(QWidget *parent = nullptr);

    void fillOperators();

public slots:
    void checkSuperUser();
    void addOperator();
    void deleteOperator();
    void changePassword();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setAdminEnabled(bool on);
    // A database error: its text in a box; the window stays as it is.
    void showDbError(const class DbError &e);

    QLineEdit *m_superman;
    QLineEdit *m_superpass;
    QComboBox *m_user;
    QLineEdit *m_pass1;
    QLineEdit *m_pass2;
    QPushButton *m_add;
    QPushButton *m_delete;
    QCheckBox *m_level;
    QLineEdit *m_operator;
    QLineEdit *m_oldPass;
    QLineEdit *m_newPass1;
    QLineEdit *m_newPass2;
    bool m_placed = false;
};

} // namespace frame
