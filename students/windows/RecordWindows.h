#pragma once
#include "PagedWindow.h"

#include "frame/Report.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace students {

class Tfrm_btn_return;

// "学籍变动管理": students who left, their search, deletion, return and report.
class Tfrm_leave_return : public PagedWindow {
    Q_OBJECT
public:
    explicit Tfrm_leave_return(QWidget *parent = nullptr);
    void refreshList();
    // The change report "学籍变动报表" of the rows as shown.
    frame::Report changeReport() const;

protected:
    void showEvent(QShowEvent *event) override;
    void search() override;

private:
    void countAndEnable();
    void remove();
    void returnStudent(bool forced);
    void print();

    QLineEdit *m_status1, *m_status2, *m_origin;
    QComboBox *m_reason;
    QDateEdit *m_from, *m_to;
    QString m_sql;
    QVariantList m_binds;
    QPointer<Tfrm_btn_return> m_return;
};

// "复学": the new code of the change list's current student.
class Tfrm_btn_return : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_btn_return(Tfrm_leave_return *list);
    void present(qint64 changeId);

private:
    void returnStudent();

    Tfrm_leave_return *m_list;
    qint64 m_changeId = 0;
    QLineEdit *m_code;
};

// "毕业生档案管理": the graduate archive, searched and pruned.
class Tfrm_grad : public PagedWindow {
    Q_OBJECT
public:
    explicit Tfrm_grad(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void search() override;

private:
    void remove();

    QLineEdit *m_code1, *m_code2, *m_status1, *m_status2, *m_name, *m_teacher, *m_destination;
    QDateEdit *m_from, *m_to;
    bool m_open = false;
};

// The resume search of "学生简历查询" (remark anywhere) and of "学生简历管理"
// (remark at its start, with an entry page of typed periods).
class ResumeSearchWindow : public PagedWindow {
    Q_OBJECT
protected:
    ResumeSearchWindow(const QString &objectName, const QString &caption, bool memoAnywhere, QDate firstDay,
                       QWidget *parent);
    void showEvent(QShowEvent *event) override;
    void search() override;
    void remove();

    QLineEdit *m_name, *m_status, *m_memo;
    QDateEdit *m_from, *m_to;
    bool m_memoAnywhere;
    QDate m_firstDay;
    QPushButton *m_delete;
};

class Tfrm_resume_search : public ResumeSearchWindow {
    Q_OBJECT
public:
    explicit Tfrm_resume_search(QWidget *parent = nullptr);
};

class Tfrm_resume : public ResumeSearchWindow {
    Q_OBJECT
public:
    explicit Tfrm_resume(QWidget *parent = nullptr);
    frame::Grid *entryGrid() const { return m_entryGrid; }
    void setReadOnly(bool on) override;

private:
    void add();
    void reloadEntries();

    QLineEdit *m_addName, *m_addStatus, *m_addTeacher, *m_start, *m_end, *m_addMemo;
    QPushButton *m_add;
    frame::Grid *m_entryGrid;
};

// "学生简历添加": entries for students of the archive.
class Tfrm_resume_add : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_resume_add(QWidget *parent = nullptr);
    frame::Grid *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void add();
    void statusLeft();

    QLineEdit *m_name, *m_status, *m_teacher;
    QDateEdit *m_start, *m_end;
    QPlainTextEdit *m_memo;
    frame::Grid *m_grid;
};

// "学生获奖录入": award entry, with a pick from the archive window.
class Tfrm_Gain : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_Gain(QWidget *parent = nullptr);
    frame::Grid *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void save();
    void pick();

    QHash<QString, QWidget *> m_boxes;
    QComboBox *m_order;
    frame::Grid *m_grid;
};

// "学生获奖查询维护": award search with single and whole deletion.
class Tfrm_search_mainten : public PagedWindow {
    Q_OBJECT
public:
    explicit Tfrm_search_mainten(QWidget *parent = nullptr);
    void refresh_query();

protected:
    void showEvent(QShowEvent *event) override;
    void search() override;

private:
    void removeOne();
    void removeAll();

    QHash<QString, QWidget *> m_boxes;
    QComboBox *m_order = nullptr;
};

} // namespace students
