#pragma once
#include "EditDialog.h"
#include "FormParts.h"
#include "Grid.h"
#include "ShowForm.h"

#include <QMessageBox>
#include <QPointer>
#include <QSqlDatabase>
#include <QWidget>
#include <functional>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QMdiArea;
class QPushButton;

namespace frame {

// A list over one table with its editing buttons: a row of filters, the grid in
// a titled group, the buttons below (editing ones on the panel "Panel1",
// "关闭" at the right). Every show re-reads the rows (unless they were read
// since the window was last hidden), keeping the current row where it is still there; a database error is shown and the window stays
// usable. The read-only form hides the editing buttons and locks the grid.
// See frame/README.md for a whole window in a dozen lines.
class ListWindow : public QWidget {
    Q_OBJECT
public:
    Grid *grid() const { return m_grid; }
    GridModel *model() const { return m_grid->gridModel(); }
    QWidget *panel() const { return m_panel; }
    // The read-only form (operators who may only read); call it again with false to undo.
    virtual void setReadOnly(bool on = true);
    bool isReadOnly() const { return m_readOnly; }
    QHBoxLayout *filterRow() const { return m_filters; }
    // A labelled combo box in the filter row.
    QComboBox *addFilter(const QString &objectName, const QString &label, bool editable = false);

public slots:
    // Re-reads the rows (loadRows); a database error is shown and the window stays usable.
    void refresh_query();

protected:
    // direction: how a title click sorts (see GridSorter.h); empty = the titles do not sort.
    ListWindow(const QString &caption, const QString &groupTitle, GridModel *model, QWidget *parent = nullptr,
               SortDirection direction = {});
    // Points the model at its rows (model()->load(...) or setQuery(...)); may throw DbError.
    virtual void loadRows() = 0;
    // Called on each show, before the re-read (a window resets its own sort toggle here).
    virtual void aboutToShow() {}
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;


    // "添加", "修改" and "删除" on the panel, calling openDialog(false),
    // openDialog(true) (only with a current row) and, after the question,
    // removeRow(current key). A double click on a row of a locked grid changes
    // it too, unless the window is read-only.
    void addEditButtons(const QString &deleteQuestion = QStringLiteral("确定要删除吗？"),
                        QMessageBox::StandardButtons answers = QMessageBox::Ok | QMessageBox::Cancel);
    // The same, deleting by a logic function that takes the row's integer id.
    using IdRemover = std::function<void(const QSqlDatabase &db, qint64 id)>;
    void addEditButtons(IdRemover remove, const QString &deleteQuestion = QStringLiteral("确定要删除吗？"),
                        QMessageBox::StandardButtons answers = QMessageBox::Ok | QMessageBox::Cancel);
    // Opens the editing dialog to add a row or to change the current one (see openEditor).
    virtual void openDialog(bool change) { Q_UNUSED(change); }
    // The question "删除" asks about a row (the one given to addEditButtons unless overridden; may throw DbError).
    virtual QString deleteQuestion(const QVariant &key);
    // Deletes the row (may throw DbError); the list is re-read after it.
    virtual void removeRow(const QVariant &key);

    // A button on the panel; editing buttons are hidden in the read-only form.
    QPushButton *addPanelButton(const QString &objectName, const QString &text, bool editing = true);
    void hideWhenReadOnly(QWidget *w) { m_editing << w; }
    // A grid that is never edited in place (its rows change through the dialog only).
    void lockGrid();

    // The editing dialog D, opened once: in the MDI area when the list is in one,
    // else as a window beside the list; it re-reads this list after a save.
    template <class D> D *editor()
    {
        D *d = nullptr;
        if (QMdiArea *area = mdiArea()) {
            d = show_form<D>(area);
        } else {
            d = findChild<D *>(QString(), Qt::FindDirectChildrenOnly);
            if (!d) {
                d = new D(this);
                d->setAttribute(Qt::WA_DeleteOnClose);
            }
            d->show();
            d->raise();
            d->activateWindow();
        }
        connect(d, &EditDialog::saved, this, &ListWindow::refresh_query, Qt::UniqueConnection);
        return d;
    }
    // The editor, captioned, its id set (the current key when changing; null when
    // adding) and prepared. Null when a change is asked of an empty grid.
    template <class D> D *openEditor(bool change, const QString &addCaption, const QString &changeCaption)
    {
        if (change && !hasRows())
            return nullptr;
        D *d = editor<D>();
        d->prepare(change ? changeCaption : addCaption, change ? currentKey() : QVariant());
        return d;
    }

    QMdiArea *mdiArea() const { return mdiAreaOf(this); }
    // Runs a database step; an error is shown with the database's text. False on error.
    bool run(const std::function<void()> &step);
    bool hasRows() const { return model()->rowCount() > 0; }
    int currentRow() const { return m_grid->currentRow(); }
    QVariant currentKey() const { return m_grid->currentKey(); }
    qint64 currentId() const { return currentKey().toLongLong(); }
    QVariant currentValue(const QString &field) const { return model()->value(currentRow(), field); }

private:
    void widenToColumns();

    Grid *m_grid;
    QHBoxLayout *m_filters;
    QWidget *m_panel;
    QList<QPointer<QWidget>> m_editing;
    QPushButton *m_change = nullptr;
    IdRemover m_remover;
    QString m_deleteQuestion;
    bool m_placed = false;
    bool m_readOnly = false;
    bool m_gridLocked = false;
    bool m_fresh = false; // rows read since the window was last hidden
};

} // namespace frame
