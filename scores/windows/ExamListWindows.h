#pragma once
#include "frame/windows/EditDialog.h"
#include "frame/MessageBox.h"
#include "frame/windows/ListWindow.h"
#include "scores/ScoreDeskState.h"
#include "scores/ScorePosting.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace scores {

// 成绩编辑: every exam, the doorway to its roster and scores.
class Tfrm_exam_list : public frame::ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_exam_list(QWidget *parent = nullptr);

protected:
    void loadRows() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ExamInfo currentExam() const;
    // The posting or manual entry window for the selected exam, modal, freed after.
    template <class D> void openScoreDialog()
    {
        if (!hasRows()) {
            frame::MessageBox::information(this, QStringLiteral("请首先添加并选中一条考试列表记录！"));
            return;
        }
        D dialog(currentExam(), this);
        dialog.exec();
    }
    void openNewExam();
    void deleteExam();
    void fillCourses();
    void deleteCourseScores();

    QComboBox *m_course;
};

// 增加考试列表: creates an exam with its roster; stays open for the next one.
class Tfrm_exam_list_mainten : public frame::EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_exam_list_mainten(QWidget *parent = nullptr);

protected:
    void confirm() override;
    void prepared() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillGroups();

    QLineEdit *m_grade;
    QComboBox *m_type, *m_year, *m_term, *m_group;
    QDateEdit *m_date;
};

} // namespace scores
