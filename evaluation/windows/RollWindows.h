#pragma once
#include "evaluation/TeacherRoll.h"
#include "frame/windows/EditDialog.h"
#include "frame/windows/ListWindow.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;

namespace evaluation {

// "教师名册设置": the teacher roll. Any change marks the roll changed; closing it
// then asks for the class-teacher roll to be generated again and opens it.
class Tfrm_teacher : public frame::ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_teacher(QWidget *parent = nullptr);
    bool rollChanged() const { return m_rollChanged; }

public slots:
    void importRoll();
    void exportGrid();
    void printList();
    void designList();
    void markChanged() { m_rollChanged = true; }

protected:
    void loadRows() override;
    void aboutToShow() override;
    void openDialog(bool change) override;
    void removeRow(const QVariant &key) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QComboBox *m_sort;
    bool m_rollChanged = false;
};

class Tfrm_teacher_mainten : public frame::EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_teacher_mainten(QWidget *parent = nullptr);
    // The row "修改" opened; its number and grade cannot change.
    void setRow(const RollEntry &row);

protected:
    void prepared() override;
    void confirm() override;

private:
    RollEntry entry() const;

    QLineEdit *edit_id, *edit_teacher, *edit_grade, *edit_class;
    QComboBox *edit_coursename;
    RollEntry m_opened;
};

// "教师名册导入": teachers from a workbook, listing the rows that failed.
class Tfrm_imp_excel : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_imp_excel(QWidget *parent = nullptr);

public slots:
    void browse();
    void import();

private:
    QLineEdit *m_path;
    QTableWidget *m_sheet;
    QPlainTextEdit *m_errors;
    QRadioButton *m_overwrite;
    QList<QStringList> m_rows;
};

// "班级教师名册设置": the class-teacher roll, generated from the teacher roll.
class Tfrm_class_teacher : public frame::ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_class_teacher(QWidget *parent = nullptr);

public slots:
    void generate();
    void printList();
    void designList();

protected:
    void loadRows() override;
};

} // namespace evaluation
