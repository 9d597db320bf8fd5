#pragma once
#include "evaluation/Standards.h"
#include "frame/windows/EditDialog.h"
#include "frame/windows/ListWindow.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace evaluation {

// "教师评估标准设置": the items of a grade and course, with the model list.
class Tfrm_teacher_pgbz : public frame::ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_teacher_pgbz(QWidget *parent = nullptr);
    QString grade() const;
    QString course() const;

public slots:
    void fillGrades();
    void fillCourses();
    void exportModel();
    void importModel();
    void openModel();
    void setAllByModel();
    void printList();
    void designList();

protected:
    void loadRows() override;
    void openDialog(bool change) override;
    void removeRow(const QVariant &key) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The grade box entered: the roll's grades afresh (a grade added meanwhile appears).
    void refillGrades();

    QComboBox *Combo_Grade;
    QComboBox *combo_course;
};

class Tfrm_teacher_pgbz_mainten : public frame::EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_teacher_pgbz_mainten(QWidget *parent = nullptr);
    void setScope(const QString &grade, const QString &course);
    void setItem(const QString &id, const QString &name, const QString &score);

protected:
    void prepared() override;
    BoxRefusal ownRefusal() const override;
    void confirm() override;

private:
    StandardItem item() const;
    QLineEdit *edit_id, *edit_item, *edit_score, *edit_grade, *edit_course;
};

// "教师评估标准模版": the shared model list, edited in place. Edits and added
// rows are held until "保存" writes them together; closing with held edits asks.
class Tfrm_Model : public frame::ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_Model(QWidget *parent = nullptr);

public slots:
    void appendItem();
    // False when nothing could be written (a refused row or a database error).
    bool save();
    void deleteItem();

protected:
    void loadRows() override;
    void closeEvent(QCloseEvent *event) override;
};

// "评估前清除": empties the tables of the last evaluation.
class Tfrm_before_del : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_before_del(QWidget *parent = nullptr);

public slots:
    void clear();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QList<QCheckBox *> m_boxes;
    bool m_placed = false;
};

} // namespace evaluation
