#pragma once
#include "frame/windows/Grid.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace students {

class Tfrm_btn_status;
class Tfrm_btn_group;
class Tfrm_class_change2;

// "新生自动分班": the workbench of the new-student intake. It enters and edits
// staged students one at a time, lists them, and starts every further step:
// status numbers, group markers, the division wizard, class adjustments, batch
// delete, printing, group kinds, and finally the save into the archive.
class Tfrm_dispart : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_dispart(QWidget *parent = nullptr);

    frame::Grid *grid() const { return m_grid; }
    frame::GridModel *model() const { return m_grid->gridModel(); }
    // Re-reads the list with its filter and sort, and the status line.
    void refreshList();
    // The commands that need status numbers, enabled when a staged row has one.
    void updateCommands();
    // The ids of the list from its current row on, in the shown order.
    QList<qint64> idsFromCurrent() const;
    bool atEnd() const { return m_grid->currentRow() < 0; }
    QVariant currentValue(const QString &field) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildEntryPage(QWidget *page);
    void buildListPage(QWidget *page);
    void clearEntry();
    void fillMarkers();
    void fillTotal();
    void addOrSave();
    void closeOrCancel();
    void startModify();
    void deleteRow();
    void saveToArchive();
    void gradePicked();
    void setField(const QString &field, const QString &value);
    void classCellClicked(const QModelIndex &index);

    QTabWidget *m_pages;
    QHash<QString, QWidget *> m_boxes;
    QHash<QString, QDateEdit *> m_dates;
    QHash<QString, QCheckBox *> m_dateTicks;
    QHash<QString, QCheckBox *> m_kinds;
    QComboBox *m_marker;
    QPushButton *m_add, *m_close;
    qint64 m_modifying = 0;
    frame::Grid *m_grid;
    QLabel *m_status;
    QComboBox *m_grade, *m_sort;
    QRadioButton *m_all, *m_undivided, *m_divided;
    QHash<QString, QPushButton *> m_buttons;
    bool m_sortAscending = true;
    QPointer<Tfrm_btn_status> m_statusWindow;
    QPointer<Tfrm_btn_group> m_groupWindow;
    QPointer<Tfrm_class_change2> m_classWindow;
};

} // namespace students
