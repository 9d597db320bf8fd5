#pragma once
#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace reading {

// 成绩部分参数设置: the pass and excellent lines and the absence rule in ac_para.
class Tfrm_para : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_para(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void confirm();

    QLineEdit *m_pass;
    QLineEdit *m_excellent;
    QCheckBox *m_absence;
    bool m_placed = false;
};

} // namespace reading
