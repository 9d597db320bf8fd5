#pragma once
#include "EditDialog.h"
#include "ScoreGrid.h"
#include "scores/ScoreDeskState.h"
#include "frame/windows/ShowForm.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QMdiArea;
class QPushButton;

namespace scores {

// The shape every settings and exam list window shares: optional filters, a
// grid in a group box, an editing panel (Panel1) and "关闭". A read-only
// operator gets the editing commands hidden and the grid locked.
class ListWindow : public QWidget {
    Q_OBJECT
public:
    ScoreGrid *grid() const { return m_grid; }
    GridModel *model() const { return m_grid->gridModel(); }
    QWidget *panel() const { return m_panel; }
    // Applied by the command that opens the window, each time it is used.
    virtual void setReadOnly();

public slots:
    // Re-runs the grid's query; a database error is shown and the window stays usable.
    void refresh_query();

protected:
    // sortToggle: the toggle a title click uses (the program's shared one unless
    // the window keeps its own); null when the grid does not sort.
    ListWindow(const QString &caption, const QString &groupTitle, GridModel *model, QWidget *parent,
               bool *sortToggle = &sort_ascending);
    void showEvent(QShowEvent *event) override;
    // Points the model at its query (with bound values).
    virtual void loadQuery() = 0;

    QHBoxLayout *filterRow() const { return m_filters; }
    QComboBox *addFilter(const QString &objectName, const QString &label, bool editable = false);
    // "年级代码" with the grades of the score program's classes, the first selected; choosing one re-reads.
    QComboBox *addGradeFilter();
    // "添加", "删除" (asks "确定要删除吗？", then removes the current row by its key) and "修改".
    void addEditButtons(const std::function<void(const QSqlDatabase &, qint64)> &remove);
    // Opens the editing dialog for a new row or for the current row (nothing when
    // the grid is empty); override to fill the dialog.
    virtual void openDialog(bool change) { Q_UNUSED(change); }
    // The editing dialog D opened once, captioned and with its id set; it re-reads this
    // window after a save. Null when a change is asked of an empty grid.
    template <class D> D *openEditor(bool change, const QString &addCaption, const QString &changeCaption)
    {
        if (change && !hasRows())
            return nullptr;
        D *d = frame::show_form<D>(mdiArea());
        connect(d, &EditDialog::saved, this, &ListWindow::refresh_query, Qt::UniqueConnection);
        d->prepare(change ? changeCaption : addCaption, change ? currentId() : 0);
        return d;
    }
    // A button on the editing panel; editing buttons are hidden for a read-only operator.
    QPushButton *addPanelButton(const QString &objectName, const QString &text, bool editing = true);
    void hideForReadOnly(QWidget *w) { m_editing << w; }

    QMdiArea *mdiArea() const;
    // Runs a database step; an error is shown with the database's text. False on error.
    bool run(const std::function<void()> &step);
    // True when the grid has a current row (else nothing to change or delete).
    bool hasRows() const { return model()->rowCount() > 0; }
    qint64 currentId() const { return m_grid->currentKey().toLongLong(); }

private:
    ScoreGrid *m_grid;
    QGroupBox *m_group;
    QHBoxLayout *m_filters;
    QWidget *m_panel;
    QList<QPointer<QWidget>> m_editing;
    bool m_placed = false;
};

// The MDI area a child window lives in, or null.
QMdiArea *mdiAreaOf(const QWidget *w);

} // namespace scores
