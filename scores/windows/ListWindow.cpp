/*
 * Builds the common list window: a filter row, the score grid in a group box that takes the spare
 * height, and a bottom row with the editing panel and a close button. Subclasses add filters and
 * panel buttons afterwards, and buttons marked as editing are remembered so setReadOnly can hide
 * them. Every database step goes through run, which turns a frame::DbError into a warning and a
 * false result.
 */
#include "ListWindow.h"
#include "scores/ClassSettings.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/WindowPlacement.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace scores {

QMdiArea *mdiAreaOf(const QWidget *w)
{
    // Walks up the parent chain and stops at the first ancestor that matches. A window inside a
    // QMdiSubWindow reports that sub-window's area. A null widget, or one with no such ancestor,
    // gives null.
    for (QObject *p = w ? w->parent() : nullptr; p; p = p->parent()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p))
            return sub->mdiArea();
        if (auto *area = qobject_cast<QMdiArea *>(p))
            return area;
    }
    return nullptr;
}

ListWindow::ListWindow(const QString &caption, const QString &groupTitle, GridModel *model, QWidget *parent,
                       bool *sortToggle)
    : QWidget(parent)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    m_filters = new QHBoxLayout;
    layout->addLayout(m_filters);
    m_group = new QGroupBox(groupTitle, this);
    auto *gl = new QVBoxLayout(m_group);
    m_grid = new ScoreGrid(model, sortToggle, m_group);
    gl->addWidget(m_grid);
    layout->addWidget(m_group, 1);

    auto *bottom = new QHBoxLayout;
    m_panel = new QWidget(this);
    m_panel->setObjectName("Panel1");
    // addPanelButton reads this layout back through m_panel->layout(), so the panel must get its
    // layout here.
    auto *pl = new QHBoxLayout(m_panel);
    pl->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(m_panel);
    bottom->addStretch();
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName("btn_close");
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    resize(640, 440);
}

QComboBox *ListWindow::addFilter(const QString &objectName, const QString &label, bool editable)
{
    auto *lbl = new QLabel(label, this);
    auto *combo = new QComboBox(this);
    combo->setObjectName(objectName);
    combo->setEditable(editable);
    combo->setMinimumContentsLength(8);
    lbl->setBuddy(combo);
    m_filters->addWidget(lbl);
    m_filters->addWidget(combo);
    return combo;
}

QComboBox *ListWindow::addGradeFilter()
{
    QComboBox *grade = addFilter("cmb_grade", QStringLiteral("年级代码"));
    run([grade] { grade->addItems(ClassSettings::grades(frame::Database::db())); });
    connect(grade, &QComboBox::currentIndexChanged, this, &ListWindow::refresh_query);
    return grade;
}

void ListWindow::addEditButtons(const std::function<void(const QSqlDatabase &, qint64)> &remove)
{
    connect(addPanelButton("btn_add", QStringLiteral("添加")), &QPushButton::clicked, this,
            [this] { openDialog(false); });
    connect(addPanelButton("btn_del", QStringLiteral("删除")), &QPushButton::clicked, this, [this, remove] {
        // Nothing happens on an empty grid or when the clerk declines. The key is read only after
        // the clerk confirms, and the list is re-read only if the remove step succeeded.
        if (!hasRows() || !frame::MessageBox::confirm(this, QStringLiteral("确定要删除吗？")))
            return;
        const qint64 id = currentId();
        if (run([&] { remove(frame::Database::db(), id); }))
            refresh_query();
    });
    connect(addPanelButton("btn_modi", QStringLiteral("修改")), &QPushButton::clicked, this,
            [this] { openDialog(true); });
}

QPushButton *ListWindow::addPanelButton(const QString &objectName, const QString &text, bool editing)
{
    auto *b = new QPushButton(text, m_panel);
    b->setObjectName(objectName);
    m_panel->layout()->addWidget(b);
    if (editing)
        m_editing << b;
    return b;
}

void ListWindow::setReadOnly()
{
    // The entries are QPointer, so buttons that were already destroyed are skipped.
    for (const QPointer<QWidget> &w : m_editing)
        if (w)
            w->hide();
    m_grid->setReadOnly(true);
}

void ListWindow::refresh_query()
{
    // Pending edits are submitted before the current key is saved and the query is reloaded. If
    // the reload fails, the old rows stay and no row is selected. Otherwise rowOfKey finds where
    // the saved key now sits.
    m_grid->submitCurrent();
    const QVariant key = m_grid->currentKey();
    if (!run([this] { loadQuery(); }))
        return;
    m_grid->selectRow(model()->rowOfKey(key));
}

void ListWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window is placed only on its first show, so a window that is hidden and shown again
    // keeps its position.
    if (!m_placed) {
        m_placed = true;
        frame::placeWindow(this);
    }
}

QMdiArea *ListWindow::mdiArea() const { return mdiAreaOf(this); }

bool ListWindow::run(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const frame::DbError &e) {
        frame::MessageBox::warning(const_cast<ListWindow *>(this), e.message());
        return false;
    }
}

} // namespace scores
