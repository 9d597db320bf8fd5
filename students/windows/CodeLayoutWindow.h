#pragma once
#include <QWidget>

class QLineEdit;

namespace students {

// "学号参数设置": edits the student-code layout kept in StudCode_para.ini.
class TStudCodeSetupForm : public QWidget {
    Q_OBJECT
public:
    explicit TStudCodeSetupForm(QWidget *parent = nullptr);

public slots:
    void save();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void maxLenChanged(const QString &text);
    QLineEdit *m_max;
    QLineEdit *m_high;
    QLineEdit *m_grade;
    QLineEdit *m_class;
    QLineEdit *m_serial;
};

} // namespace students
