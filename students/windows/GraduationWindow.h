#pragma once
#include <QWidget>

class QComboBox;
class QDateEdit;

namespace students {

// "学生毕业管理": guards and starts the graduation of one grade.
class Tfrm_graduate : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_graduate(QWidget *parent = nullptr);

public slots:
    void graduate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QDateEdit *m_date;
    QComboBox *m_grade;
};

} // namespace students
