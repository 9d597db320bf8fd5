#pragma once
#include <QWidget>

class QLineEdit;

namespace timetable {

// "课表参数设置": the school name and school-year text over the school-wide timetables.
class Tfrm_pub_para : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_pub_para(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void save();
    QLineEdit *m_school;
    QLineEdit *m_table;
};

} // namespace timetable
