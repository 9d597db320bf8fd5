/*
 * Declares the window that previews and designs one student's three-year score sheet. m_previewed
 * records whether any preview in this window has succeeded.
 */
#pragma once
#include <QWidget>

class QLineEdit;
class QRadioButton;

namespace frame {
class Report;
}

namespace scores {

// 打印单个学生成绩单: one student's scores over three school years.
class Tfrm_Print_threeyear : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_Print_threeyear(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void preview();
    bool sheet(frame::Report *report);

    QLineEdit *m_status, *m_title;
    QRadioButton *m_final, *m_mean;
    bool m_previewed = false;
};

} // namespace scores
