#pragma once
#include "scores/ScorePosting.h"
#include "frame/windows/ColumnBoxes.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QListWidget;

namespace scores {

// What the posting and the manual entry windows share: the exam's fields
// (read-only), the courses already posted and the course to post.
class ExamScoreDialog : public QDialog {
    Q_OBJECT
protected:
    ExamScoreDialog(const ExamInfo &exam, const QString &caption, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    // Fills the posted-course list and the course choices; false after a database error.
    bool fillCourses();
    // The trimmed course, or empty after its message.
    QString chosenCourse();

    ExamInfo m_exam;
    QListWidget *m_posted;
    QComboBox *m_course;
    QGridLayout *m_fields;
    int m_nextRow = 0;
};

// 阅读卡成绩入库: posts the read scores of one course into the exam.
class Tfrm_exam_to_db : public ExamScoreDialog {
    Q_OBJECT
public:
    Tfrm_exam_to_db(const ExamInfo &exam, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillReadingGroups();
    void post();

    QLineEdit *m_readingGrade;
    QComboBox *m_readingGroup;
    QCheckBox *m_absence;
    bool m_filled = false;
};

// 成绩手动入库: scores typed one exam code after the other.
class Tfrm_exam_write : public ExamScoreDialog {
    Q_OBJECT
public:
    Tfrm_exam_write(const ExamInfo &exam, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void save();

    QLineEdit *m_examCode;
    QLineEdit *m_score;
    frame::ColumnBoxes m_columns;
    bool m_filled = false;
};

} // namespace scores
