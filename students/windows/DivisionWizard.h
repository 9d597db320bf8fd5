#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace students {

class Tfrm_dispart;

// "分班向导": step 1 marks the best ungrouped students of a grade with a group
// marker, step 2 divides one group into a list of classes.
class Tfrm_btn_dispart : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_btn_dispart(Tfrm_dispart *intake);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void group();
    void toStep2();
    void groupChosen();
    void classCountLeft();
    void divide();

    Tfrm_dispart *m_intake;
    QStackedWidget *m_steps;
    QComboBox *m_grade, *m_kind;
    QLineEdit *m_count;
    QComboBox *m_grade3, *m_group3;
    QLineEdit *m_studCount, *m_classCount, *m_classList, *m_boys, *m_girls;
    QRadioButton *m_all, *m_part;
    QList<QCheckBox *> m_scores;
    QCheckBox *m_bySex;
    QLabel *m_prompt;
    QProgressBar *m_progress;
};

} // namespace students
