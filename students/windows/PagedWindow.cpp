/*
 * Builds the two-page layout that the register's record windows share. A tab widget holds a search
 * page at index 0, a form that subclasses fill with boxes. It holds a browse page at index 1: a
 * grid over the given model, a count label and a row of buttons. Subclass constructors call
 * addBox, addRange, addDateRange and addSearchButtons for the first page and addBrowseButton for
 * the second. The 查询 button calls the virtual search(), which subclasses override to load rows
 * through runQuery. setReadOnly locks the model and the grid and hides the buttons registered with
 * setEditingButtons.
 */
#include "PagedWindow.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace students {

// The model is reparented to the window so it is deleted with it. The sort direction is handed on
// to the grid unchanged.
PagedWindow::PagedWindow(const QString &objectName, const QString &caption, const QString &searchTitle,
                         const QString &browseTitle, frame::GridModel *model, QWidget *parent,
                         frame::SortDirection direction)
    : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("pages");
    layout->addWidget(m_pages);
    // The search page has no parent until addTab reparents it to the tab widget. Index 0 is
    // therefore search and index 1 is browse, which showBrowsePage relies on.
    m_search = new QWidget;
    m_search->setObjectName("page_search");
    m_form = new QFormLayout(m_search);
    m_pages->addTab(m_search, searchTitle);
    auto *browse = new QWidget;
    browse->setObjectName("page_browse");
    auto *bl = new QVBoxLayout(browse);
    model->setParent(this);
    m_grid = new frame::Grid(model, browse, std::move(direction));
    m_grid->setObjectName("DBGrid1");
    bl->addWidget(m_grid, 1);
    auto *bottom = new QHBoxLayout;
    m_count = new QLabel(browse);
    m_count->setObjectName("lbl_count");
    bottom->addWidget(m_count);
    bottom->addStretch();
    m_buttons = bottom;
    bl->addLayout(bottom);
    m_pages->addTab(browse, browseTitle);
    resize(860, 560);
}

QLineEdit *PagedWindow::addBox(const QString &objectName, const QString &label, int maxLength)
{
    auto *e = new QLineEdit(m_search);
    e->setObjectName(objectName);
    // A maxLength of 0 keeps QLineEdit's default length limit.
    if (maxLength)
        e->setMaxLength(maxLength);
    m_form->addRow(label, e);
    return e;
}

QPair<QLineEdit *, QLineEdit *> PagedWindow::addRange(const QString &first, const QString &second,
                                                      const QString &label, int maxLength)
{
    auto *a = new QLineEdit(m_search);
    a->setObjectName(first);
    // Unlike addBox, a range always applies its maxLength to both boxes.
    a->setMaxLength(maxLength);
    auto *b = new QLineEdit(m_search);
    b->setObjectName(second);
    b->setMaxLength(maxLength);
    auto *row = new QHBoxLayout;
    row->addWidget(a);
    row->addWidget(new QLabel("至", m_search));
    row->addWidget(b);
    m_form->addRow(label, row);
    return {a, b};
}

QPair<QDateEdit *, QDateEdit *> PagedWindow::addDateRange(const QString &first, const QString &second,
                                                          const QString &label)
{
    QDateEdit *dates[2];
    const QString names[2] = {first, second};
    auto *row = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        dates[i] = new QDateEdit(m_search);
        dates[i]->setObjectName(names[i]);
        dates[i]->setDisplayFormat("yyyy-MM-dd");
        dates[i]->setCalendarPopup(true);
        // The 1900-01-01 minimum matches the "from" date the subclasses set on show, so an
        // untouched range spans every date up to today.
        dates[i]->setMinimumDate(QDate(1900, 1, 1));
        row->addWidget(dates[i]);
        if (i == 0)
            row->addWidget(new QLabel("至", m_search));
    }
    m_form->addRow(label, row);
    return {dates[0], dates[1]};
}

QPushButton *PagedWindow::addSearchButtons()
{
    QPushButton *query = frame::makeButton(m_search, "btn_query", "查询");
    QPushButton *close = frame::makeButton(m_search, "btn_close", "关闭");
    // Going through a lambda makes the call to search() virtual, so the subclass override runs.
    connect(query, &QPushButton::clicked, this, [this] { search(); });
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
    m_form->addRow(frame::buttonRow({query, close}));
    frame::enterMovesFocusInEdits(m_search);
    return query;
}

QPushButton *PagedWindow::addBrowseButton(const QString &objectName, const QString &text)
{
    // The stretch added in the constructor sits before these buttons, so the count label stays at
    // the left and the buttons line up at the right.
    QPushButton *b = frame::makeButton(this, objectName, text);
    m_buttons->addWidget(b);
    return b;
}

// With no failure text, the database message is shown through showDbError. Otherwise the failure
// text is shown above the database message in an error box. Callers use the false result to skip
// updating the count and switching pages.
bool PagedWindow::runQuery(const QString &sql, const QVariantList &binds, const QString &failure)
{
    try {
        model()->setQuery(frame::Database::db(), sql, binds);
    } catch (const frame::DbError &e) {
        if (failure.isEmpty())
            frame::showDbError(this, e.message());
        else
            frame::MessageBox::show(this, "错误", failure + "\n" + e.message(), frame::MsgIcon::Error);
        return false;
    }
    return true;
}

// Index 1 is the browse page added second in the constructor.
void PagedWindow::showBrowsePage() { m_pages->setCurrentIndex(1); }

// Spontaneous show events come from the window system, for example on restoring a minimised
// window. Only shows the program triggers place the window, so a restored window keeps where the
// operator left it.
void PagedWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        frame::placeWindow(this);
}

// Turning read-only off makes the editing buttons visible again, so the call works in both
// directions.
void PagedWindow::setReadOnly(bool on)
{
    model()->setReadOnly(on);
    m_grid->setReadOnly(on);
    for (QWidget *w : std::as_const(m_editing))
        w->setVisible(!on);
}

} // namespace students
