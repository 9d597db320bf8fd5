#pragma once
#include <QWidget>

namespace students {

// "学生升级管理": guards and starts the promotion of every student one grade.
class Tfrm_upgrade : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_upgrade(QWidget *parent = nullptr);

public slots:
    void upgrade();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace students
