#pragma once
#include "EditDialog.h"

#include <QPointer>
#include <QVariantList>
#include <QWidget>
#include <functional>
#include <QWidget>

class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QTableView;

namespace students {

// What the three settings lists (grades, classes, grade groups) share: a titled
// grid over one statement, the buttons "添加", "修改", "删除", "关闭", and the
// read-only form for operators who may only read. The first column of every
// statement is the row's id, which the grid does not show.
class SettingsListWindow : public QWidget {
    Q_OBJECT
public:
    SettingsListWindow(const QString &title, const QStringList &headers, QWidget *parent = nullptr);

    // Hides the editing buttons (read-only operators).
    void setReadOnly(bool readOnly);

public slots:
    // Re-runs the list statement; the dialogs call it after a save.
    virtual void refresh_query() = 0;

protected:
    // Runs the list; a database error is shown and leaves the grid empty.
    void runList(const QString &sql, const QVariantList &binds = {});
    // Sorting by column title through a proxy (the caller owns the direction).
    void sortWith(const std::function<Qt::SortOrder()> &direction);

    bool hasCurrentRow() const;
    // A field of the current row, by its column in the statement.
    QVariant currentValue(int column) const;
    int currentRowId() const { return currentValue(0).toInt(); }
    // The ids of the rows from the current one to the last, in the grid's order.
    QList<int> idsFromCurrentRow() const;

    QGroupBox *groupBox() const { return m_group; }
    QHBoxLayout *toolRow() const { return m_tools; }
    QTableView *grid() const { return m_grid; }
    QPushButton *addButton(const QString &objectName, const QString &text);

    // The list's one editing dialog, created on first use; it re-reads the list after each save.
    template <class D>
    D *openDialog(QPointer<D> &dialog)
    {
        if (!dialog) {
            dialog = new D(this);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            connect(dialog, &EditDialog::saved, this, &SettingsListWindow::refresh_query);
        }
        return dialog;
    }
    static void present(QWidget *dialog);

    void showEvent(QShowEvent *event) override;
    virtual void addRow() = 0;
    virtual void editRow() = 0;
    virtual void deleteRow() = 0;

private:
    QStringList m_headers;
    QGroupBox *m_group;
    QHBoxLayout *m_tools;
    QHBoxLayout *m_buttons;
    QTableView *m_grid;
    QSqlQueryModel *m_model;
    QSortFilterProxyModel *m_proxy = nullptr;
    QPushButton *m_add;
    QPushButton *m_modi;
    QPushButton *m_del;
};

// Shows a database error over a window; the window stays usable.
void showDbError(QWidget *parent, const QString &message);

} // namespace students
