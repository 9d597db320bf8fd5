/*
 * Builds the shared settings-list window: a titled group holding a tool row and a read-only,
 * single-row grid over a QSqlQueryModel, and a button row whose clicks call the subclass's addRow,
 * editRow and deleteRow. Subclasses fill the grid through runList, may turn on title-click sorting
 * with sortWith, and read the selection through currentValue and idsFromCurrentRow. Both readers
 * handle a proxy that sortWith installs between the model and the grid.
 */
#include "SettingsListWindow.h"
#include "WindowParts.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/GridSorter.h"
#include "frame/windows/WindowPlacement.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace students {

void showDbError(QWidget *parent, const QString &message) { frame::MessageBox::error(parent, message); }

SettingsListWindow::SettingsListWindow(const QString &title, const QStringList &headers, QWidget *parent)
    : QWidget(parent), m_headers(headers)
{
    setWindowTitle(title);
    m_group = new QGroupBox(title + "：", this);
    m_grid = new QTableView(m_group);
    m_grid->setObjectName("grid");
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new QSqlQueryModel(this);
    m_grid->setModel(m_model);

    m_tools = new QHBoxLayout;
    auto *inner = new QVBoxLayout(m_group);
    inner->addLayout(m_tools);
    inner->addWidget(m_grid);

    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    m_add = addButton("btn_add", "添加");
    m_modi = addButton("btn_modi", "修改");
    m_del = addButton("btn_del", "删除");
    QPushButton *close = addButton("btn_close", "关闭");
    connect(m_add, &QPushButton::clicked, this, [this] { addRow(); });
    connect(m_modi, &QPushButton::clicked, this, [this] { editRow(); });
    connect(m_del, &QPushButton::clicked, this, [this] { deleteRow(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Double-click edits only while the modify button is visible, so setReadOnly also blocks
    // editing by double-click.
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (m_modi->isVisible())
            editRow();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_group);
    layout->addLayout(m_buttons);
    resize(640, 440);
}

QPushButton *SettingsListWindow::addButton(const QString &objectName, const QString &text)
{
    QPushButton *b = namedButton(this, objectName, text);
    m_buttons->addWidget(b);
    return b;
}

void SettingsListWindow::present(QWidget *dialog)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void SettingsListWindow::setReadOnly(bool readOnly)
{
    m_add->setVisible(!readOnly);
    m_modi->setVisible(!readOnly);
    m_del->setVisible(!readOnly);
}

void SettingsListWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Placement runs only on shows the application asks for, not on spontaneous ones sent by the
    // window system.
    if (!event->spontaneous())
        frame::placeWindow(this);
}

void SettingsListWindow::sortWith(const std::function<Qt::SortOrder()> &direction)
{
    m_proxy = frame::sortOnTitleClick(m_grid, m_model, direction);
}

void SettingsListWindow::runList(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(frame::Database::db());
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    // On failure the model is cleared, so the grid shows nothing rather than the previous list.
    if (!q.exec()) {
        m_model->clear();
        showDbError(this, q.lastError().text());
        return;
    }
    m_model->setQuery(std::move(q));
    // Fetches every row, so rowCount is the full count and a sorting proxy sees all rows, not only
    // the first batch.
    while (m_model->canFetchMore())
        m_model->fetchMore();
    // Headers start at column 1 because column 0 is the hidden id; for example, headers
    // {"名称","备注"} label columns 1 and 2.
    for (int i = 0; i < m_headers.size(); ++i)
        m_model->setHeaderData(i + 1, Qt::Horizontal, m_headers[i]);
    m_grid->setColumnHidden(0, true);
    // Selects the first row so a fresh list has a row ready for modify and delete.
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

bool SettingsListWindow::hasCurrentRow() const { return m_model->rowCount() > 0; }

QVariant SettingsListWindow::currentValue(int column) const
{
    if (!hasCurrentRow())
        return {};
    // Without a current index, the first shown row is used.
    int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
    // With sorting on, the grid's row is a proxy row; for example, shown row 0 after a descending
    // sort may be model row 5.
    if (m_proxy)
        row = m_proxy->mapToSource(m_proxy->index(row, 0)).row();
    return m_model->index(row, column).data(Qt::EditRole);
}

QList<int> SettingsListWindow::idsFromCurrentRow() const
{
    QList<int> ids;
    if (!hasCurrentRow())
        return ids;
    // Reading through the grid's own model follows the shown order, sorted or not.
    const QAbstractItemModel *shown = m_grid->model();
    const int first = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
    for (int row = first; row < shown->rowCount(); ++row)
        ids << shown->index(row, 0).data(Qt::EditRole).toInt();
    return ids;
}

} // namespace students
