#pragma once
#include <QWidget>

class QLineEdit;

namespace evaluation {

// "卡参数设置": the four card layout values, kept in card_para.ini.
class Tfrm_cardpara : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_cardpara(QWidget *parent = nullptr);

public slots:
    void confirm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The immediate range checks of a box whose text changed.
    void checkBox(QLineEdit *box);

    QLineEdit *edit_groupnum;
    QLineEdit *edit_grouplen;
    QLineEdit *edit_TeacherIdLen;
    QLineEdit *edit_chargegroup;
    bool m_placed = false;
};

} // namespace evaluation
