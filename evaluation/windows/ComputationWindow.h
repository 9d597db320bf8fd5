#pragma once
#include "evaluation/EvaluationSettings.h"
#include "evaluation/ScoreComputation.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSqlQueryModel;
class QTableView;

namespace evaluation {

// "数据计算与打印": computes the item scores of a class or of all classes for one
// role, lists them, prints and exports them. The main window opens it for
// ordinary teachers or for class teachers (setRole).
class Tfrm_search : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_search(QWidget *parent = nullptr);

    // Caption, role and the five boxes from the role's file; the boxes of the
    // role shown so far are saved to its file first.
    void setRole(class_teacher_mode mode);
    class_teacher_mode role() const { return m_mode; }
    RateTexts rateTexts() const;

public slots:
    void computeClass();
    void computeAllClasses();
    void showClass();
    void showCourse();
    void fillClassList();
    void exportGrid();
    void printList();
    void designList();
    void printGroups();
    void designGroups();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Empty rate boxes take their defaults, as the computation does.
    void fillEmptyRates();
    void openGrid(const SqlText &query);
    void saveRates();
    void printOrDesign(bool groups, bool design);

    QComboBox *combo_class;
    QComboBox *combo_sele_course;
    QComboBox *combo_sort3;
    QCheckBox *chk_loaditemname;
    QLineEdit *EditA;
    QLineEdit *EditB;
    QLineEdit *EditC;
    QLineEdit *EditD;
    QLineEdit *EditPart;
    QTableView *m_grid;
    QSqlQueryModel *m_model;
    SqlText m_shown;          // the grid's query, empty before the first
    class_teacher_mode m_mode;
    bool m_hasRole = false;
    bool m_placed = false;
};

} // namespace evaluation
