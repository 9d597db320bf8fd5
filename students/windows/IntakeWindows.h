#pragma once
#include <QStandardItemModel>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTableView;
class QStackedWidget;

namespace students {

// "学生班级调整": renumbers a whole class of the archive to a free class number.
class Tfrm_new_class_change : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_new_class_change(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void change();

    QLineEdit *m_source, *m_target;
};

// "新生班级情况统计": head counts and averages per class or group of a grade.
class Tfrm_btn_newclasstj : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_btn_newclasstj(QWidget *parent = nullptr);
    QTableView *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void query(bool byGroup);
    void print();

    QComboBox *m_grade;
    QRadioButton *m_staging;
    QTableView *m_grid;
    QStandardItemModel m_model;
    bool m_byGroup = false;
};

// "新生档案导入": new students of one grade from a workbook, through an editable preview.
class Tfrm_imp_excel : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_imp_excel(QWidget *parent = nullptr);
    QTableView *sheet() const { return m_sheet; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void browse();
    void import();
    void showRows(const QList<QStringList> &rows);
    QList<QStringList> sheetRows() const;

    QLineEdit *m_path;
    QComboBox *m_grade;
    QRadioButton *m_overwrite;
    QStackedWidget *m_views;
    QTableView *m_sheet;
    QStandardItemModel m_rows;
    QPlainTextEdit *m_errors;
};

} // namespace students
