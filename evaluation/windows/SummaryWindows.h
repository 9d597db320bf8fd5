#pragma once
#include "evaluation/ScoreComputation.h"
#include "evaluation/TeacherRole.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSqlQueryModel;
class QTableView;

namespace evaluation {

// What the two summary windows share: a grade box, a course box and a sort box
// over a grid of one table or view of the role, and the item names tick.
class SummaryWindowBase : public QWidget {
    Q_OBJECT
public:
    void setRole(class_teacher_mode mode);
    class_teacher_mode role() const { return m_mode; }

public slots:
    void fillGrades();
    void showGrade();
    void showCourse();

protected:
    SummaryWindowBase(const QString &source, QWidget *parent);
    virtual QString caption(class_teacher_mode mode) const = 0;
    // The grid's columns in their order: field, title, field, title, ...
    virtual QStringList columns() const = 0;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Shows the grid's columns of the source's rows that meet the condition;
    // the reports get every column of those rows.
    void openGrid(const QString &condition, const QVariantList &binds);
    // The shown rows in a given order, for a report.
    void report(const QString &templateName, const QString &title, const QStringList &groups, const QString &order,
                bool percentages);

    QString m_source;
    QComboBox *combo_class;
    QComboBox *combo_sele_course;
    QComboBox *combo_sort3;
    QCheckBox *chk_loaditemname;
    QRadioButton *rb_percent;
    QTableView *m_grid;
    QSqlQueryModel *m_model;
    SqlText m_shown; // every column of the shown rows, for the reports; empty before a grade is chosen
    class_teacher_mode m_mode;
    bool m_placed = false;
};

// "任课教师汇总计算与打印" / "班主任汇总计算与打印": averages per grade, places.
class TTeacherPrintForm : public SummaryWindowBase {
    Q_OBJECT
public:
    explicit TTeacherPrintForm(QWidget *parent = nullptr);

public slots:
    void computeSummary();
    void printDetail();
    void printGroups();
    void designGroups();
    void printScores();
    void designScores();
    void exportGrid();

protected:
    QString caption(class_teacher_mode mode) const override;
    QStringList columns() const override;

private:
    QString groupKey() const;
    QString groupOrder() const;

    QRadioButton *rbGrade, *rbCourse, *rbAll, *rbPart;
    QList<QRadioButton *> m_grouping;
};

// "普通教师评估项汇总" / "班主任评估项汇总": mark counts per grade.
class TPgPrintForm : public SummaryWindowBase {
    Q_OBJECT
public:
    explicit TPgPrintForm(QWidget *parent = nullptr);

public slots:
    void computeItems();
    void printDetail();
    void printSummary();
    void designDetail();
    void designSummary();

protected:
    QString caption(class_teacher_mode mode) const override;
    QStringList columns() const override;
};

} // namespace evaluation
