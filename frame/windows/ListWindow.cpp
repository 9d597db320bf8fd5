/*
 * ListWindow lays out a filter row, a titled group holding the Grid, and a bottom row with the
 * panel and a close button; subclasses supply loadRows and optionally the dialog and deletion.
 * m_fresh ties reading to showing: a program-driven show reloads unless a successful reload
 * happened since the last program-driven hide. The first such show also widens, places and focuses
 * the window, once.
 */
#include "ListWindow.h"
#include "DesktopHabits.h"
#include "WindowPlacement.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace frame {

ListWindow::ListWindow(const QString &caption, const QString &groupTitle, GridModel *model, QWidget *parent,
                       SortDirection direction)
    : QWidget(parent)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    m_filters = new QHBoxLayout;
    layout->addLayout(m_filters);
    auto *group = new QGroupBox(groupTitle, this);
    auto *gl = new QVBoxLayout(group);
    m_grid = new Grid(model, group, std::move(direction));
    gl->addWidget(m_grid);
    layout->addWidget(group, 1);

    auto *bottom = new QHBoxLayout;
    m_panel = new QWidget(this);
    m_panel->setObjectName("Panel1");
    auto *pl = new QHBoxLayout(m_panel);
    pl->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(m_panel);
    bottom->addStretch();
    QPushButton *close = makeButton(this, "btn_close", QStringLiteral("关闭"));
    connect(close, &QPushButton::clicked, this, [this] { closeForm(this); });
    bottom->addWidget(close);
    layout->addLayout(bottom);
    resize(720, 480);
}

QComboBox *ListWindow::addFilter(const QString &objectName, const QString &label, bool editable)
{
    auto *lbl = new QLabel(label, this);
    auto *combo = new QComboBox(this);
    combo->setObjectName(objectName);
    combo->setEditable(editable);
    combo->setMinimumContentsLength(8);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lbl->setBuddy(combo);
    m_filters->addWidget(lbl);
    m_filters->addWidget(combo);
    return combo;
}

void ListWindow::addEditButtons(const QString &question, QMessageBox::StandardButtons answers)
{
    m_deleteQuestion = question;
    connect(addPanelButton("btn_add", QStringLiteral("添加")), &QPushButton::clicked, this, [this] { openDialog(false); });
    m_change = addPanelButton("btn_modi", QStringLiteral("修改"));
    connect(m_change, &QPushButton::clicked, this, [this] {
        // Change and delete do nothing on an empty grid, where there is no current key.
        if (hasRows())
            openDialog(true);
    });
    connect(addPanelButton("btn_del", QStringLiteral("删除")), &QPushButton::clicked, this, [this, answers] {
        if (!hasRows())
            return;
        const QVariant key = currentKey();
        QString text;
        // The question is built first because deleteQuestion may query the database. A DbError
        // there, or a refused confirmation, stops before deleting.
        if (!run([&] { text = deleteQuestion(key); }) || !MessageBox::confirm(this, text, QStringLiteral("提示"), answers))
            return;
        // The list is re-read even if deletion failed, showing the rows as the database now holds
        // them.
        run([&] { removeRow(key); });
        refresh_query();
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        // Only a locked grid opens the dialog on a double click; an editable grid uses the double
        // click to start editing the cell.
        if (!m_readOnly && m_gridLocked && hasRows())
            openDialog(true);
    });
}

// The default ignores the key and returns the fixed text stored by addEditButtons.
QString ListWindow::deleteQuestion(const QVariant &) { return m_deleteQuestion; }

void ListWindow::addEditButtons(IdRemover remove, const QString &question, QMessageBox::StandardButtons answers)
{
    m_remover = std::move(remove);
    addEditButtons(question, answers);
}

void ListWindow::removeRow(const QVariant &key)
{
    // Without a remover, deletion does nothing here. The key is taken as a 64-bit integer id.
    if (m_remover)
        m_remover(Database::db(), key.toLongLong());
}

QPushButton *ListWindow::addPanelButton(const QString &objectName, const QString &text, bool editing)
{
    QPushButton *b = makeButton(m_panel, objectName, text);
    m_panel->layout()->addWidget(b);
    if (editing)
        m_editing << b;
    return b;
}

void ListWindow::setReadOnly(bool on)
{
    m_readOnly = on;
    for (const QPointer<QWidget> &w : m_editing)
        if (w)
            w->setVisible(!on);
    // A locked grid stays read-only after the read-only form is undone.
    m_grid->setReadOnly(on || m_gridLocked);
}

void ListWindow::lockGrid()
{
    m_gridLocked = true;
    m_grid->setReadOnly(true);
}

void ListWindow::refresh_query()
{
    // reload always runs first; a failed reload keeps an earlier true m_fresh rather than clearing
    // it.
    m_fresh = m_grid->reload([this] { loadRows(); }) || m_fresh;
}

void ListWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows, such as restoring from minimised, neither call aboutToShow nor reload.
    if (event->spontaneous())
        return;
    aboutToShow();
    // Skipped when rows were read since the last hide, e.g. a caller that ran refresh_query before
    // showing.
    if (!m_fresh)
        refresh_query();
    // Done once, so later shows keep the size and position the operator left.
    if (!m_placed) {
        m_placed = true;
        widenToColumns();
        placeWindow(this);
        focusFirstControl(this);
    }
}

// Opens wide enough for every column of the grid, as far as the MDI area (or
// the screen) has room.
void ListWindow::widenToColumns()
{
    const int missing = m_grid->missingWidth();
    if (missing <= 0)
        return;
    QWidget *window = this;
    int room = 0;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && sub->mdiArea()) {
        window = sub;
        room = sub->mdiArea()->viewport()->width();
    } else if (QScreen *screen = this->screen()) {
        // Subtracts the frame's extra width, so the framed window fits the available screen width.
        room = screen->availableGeometry().width() - (frameGeometry().width() - width());
    }
    // E.g. width 600, missing 200, room 700 gives min(800, max(700, 600)) = 700, so it grows only
    // to the room. With no known room it grows by the full 200.
    const int width = room > 0 ? qMin(window->width() + missing, qMax(room, window->width())) : window->width() + missing;
    window->resize(width, window->height());
}

void ListWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Only a hide the program causes marks the rows stale; minimising does not.
    if (!event->spontaneous())
        m_fresh = false;
}

bool ListWindow::run(const std::function<void()> &step) { return runShowingError(this, step); }

} // namespace frame
