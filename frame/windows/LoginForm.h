#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;

namespace frame {

// The operator login of every program; accepted only after a successful check.
class Tfrm_login : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_login(QWidget *parent = nullptr);

    void fillOperators();

public slots:
    void login();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QLabel *m_flash;
    QComboBox *m_operator;
    QLineEdit *m_pass;
    QPoint m_dragOffset;
};

} // namespace frame
