#pragma once
#include "frame/windows/EditDialog.h"
#include "frame/windows/ListWindow.h"
#include "scores/ScoreDeskState.h"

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
