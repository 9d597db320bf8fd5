/*
 * Declares the browsing dialog for one exam's scores, whose private handlers are all wired up in
 * its constructor. It holds the exam id, the trimmed grade code read from the exam row, the
 * visible grid and a hidden grid kept for exporting absentees, plus the course, scope, class and
 * percent controls that drive filtering and scaling.
 */
#pragma once
#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;

namespace frame {
class Grid;
}

namespace scores {

// 考试成绩浏览: one exam's rows, corrected, scaled, marked absent and exported.
class Tfrm_score_brower : public QDialog {
    Q_OBJECT
public:
    Tfrm_score_brower(qint64 examId, QWidget *parent = nullptr);

private:
    void reloadAsOnShow();
    void showScope();
    void showClass();
    void load(frame::Grid *grid, const std::optional<QString> &classNumber, bool absentees = false);
    void cellClicked(const QModelIndex &index);
    void save();
    void scale();
    void markAbsence(bool absent);
    void clearAllAbsence();
    void exportGrid(frame::Grid *grid);

    qint64 m_examId;
    QString m_grade;
    frame::Grid *m_grid, *m_absentees;
    QComboBox *m_course;
    QRadioButton *m_all, *m_byClass;
    QLineEdit *m_class, *m_percent;
    QMenu *m_absenceMenu;
};

} // namespace scores
