#pragma once
#include "students/ArchiveQuery.h"
#include "students/Records.h"

#include "frame/windows/Grid.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;

namespace students {

class Tfrm_btn_status2;
class Tfrm_btn_studcode;
class Tfrm_leave;
class Tfrm_class_change;

// The student archive "学生档案编辑": a search page, the result in an editable
// grid with its commands, and a detail page of the current row. Other windows
// act on its result: renumbering walks it in the shown order, leave and class
// change take its current row, the award entry picks a student from it.
class Tfrm_student : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_student(QWidget *parent = nullptr);

    // Hides the commands that change data and locks the grid (read-only operators).
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }
    // Pick mode: "选择" is shown and hands the current student to `pick`.
    void setPickMode(std::function<void(const StudentRef &)> pick);

    // Runs the archive query from the search page with this title.
    void query_students(const QString &title = {});
    // Runs the last query again, keeping the current row where it is still there.
    void requery();
    void setCountText(const QString &text);

    frame::Grid *grid() const { return m_grid; }
    frame::GridModel *model() const { return m_grid->gridModel(); }
    int rowCount() const;
    bool hasCurrentRow() const { return m_grid->currentRow() >= 0; }
    qint64 currentId() const;
    QVariant currentValue(const QString &field) const;
    // The ids of the result in the order the grid shows them.
    QList<qint64> shownIds() const;
    // The result's field names and rows in the shown order (for print and export).
    QStringList fieldNames() const;
    QList<QVariantList> shownRows() const;
    // The pop-up menu of a column ("性别", the kinds, "转入标志", "成绩统计标志")
    // acting on the current row; null for other columns and when read-only.
    QMenu *popupMenu(const QString &field);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildSearchPage(QWidget *page);
    void buildResultPage(QWidget *page);
    void buildDetailPage(QWidget *page);
    void fillGroups();
    ArchiveCriteria criteria() const;
    void enableResultCommands(bool on);
    void showDetail();
    void deleteStudent();
    void setField(const QString &field, const QVariant &value);
    void columnMenu(const QPoint &pos);
    void classCellClicked(const QModelIndex &index);
    void renumber(bool status);
    void exportToExcel();
    void print();
    void pick();

    QTabWidget *m_pages;
    QHash<QString, QLineEdit *> m_search;
    QComboBox *m_sex, *m_grade, *m_group, *m_orderBy, *m_direction;
    QCheckBox *m_formal, *m_selfPaying, *m_guest;
    frame::Grid *m_grid;
    QToolBar *m_navigator;
    QLabel *m_count;
    QHash<QString, QPushButton *> m_buttons;
    QHash<QString, QWidget *> m_detail;
    BoundQuery m_lastQuery;
    bool m_sortAscending = true;
    bool m_readOnly = false;
    bool m_queried = false;
    std::function<void(const StudentRef &)> m_pick;
    QPointer<Tfrm_btn_status2> m_statusDialog;
    QPointer<Tfrm_btn_studcode> m_codeDialog;
    QPointer<Tfrm_leave> m_leave;
    QPointer<Tfrm_class_change> m_classChange;
};

} // namespace students
