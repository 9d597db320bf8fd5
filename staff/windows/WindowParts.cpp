#include "WindowParts.h"
#include "staff/Refusal.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/GridSorter.h"
#include "frame/windows/WindowPlacement.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace staff {

QMdiArea *mdiAreaOf(QWidget *w)
{
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *area = qobject_cast<QMdiArea *>(p))
            return area;
    return nullptr;
}

QTableView *makeGrid(QWidget *owner, GridModel *model)
{
    auto *grid = new QTableView(owner);
    grid->setObjectName("grid");
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->horizontalHeader()->setSectionsClickable(true);
    QObject::connect(model, &GridModel::writeFailed, owner,
                     [owner](const QString &message) { frame::MessageBox::error(owner, message, "错误"); });
    return grid;
}

QWidget *makeSortChoice(QTableView *grid)
{
    auto *box = new QWidget(grid->parentWidget());
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel("排序方式：", box));
    auto *order = new QComboBox(box);
    order->setObjectName("combo_order");
    order->addItems({"升序", "降序"});
    layout->addWidget(order);
    layout->addStretch();
    frame::sortOnTitleClick(grid, grid->model(), frame::choiceDirection(order));
    return box;
}

int currentSourceRow(const QTableView *grid)
{
    QModelIndex index = grid->currentIndex();
    if (auto *proxy = qobject_cast<const QSortFilterProxyModel *>(grid->model()))
        index = proxy->mapToSource(index);
    return index.isValid() ? index.row() : -1;
}

QTabWidget *ChildWindow::pages()
{
    if (!m_pages) {
        m_pages = new QTabWidget(this);
        m_pages->setObjectName("pages");
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_pages);
    }
    return m_pages;
}

QWidget *ChildWindow::addPage(const QString &objectName, const QString &caption)
{
    auto *page = new QWidget(pages());
    page->setObjectName(objectName);
    pages()->addTab(page, caption);
    return page;
}

void ChildWindow::showPage(int index) { pages()->setCurrentIndex(index); }

QPushButton *makeButton(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    return button;
}

QPushButton *ChildWindow::addCloseButton(QWidget *parent)
{
    QPushButton *button = makeButton(parent, "btn_close", "关闭");
    connect(button, &QPushButton::clicked, this, [this] { closeChild(this); });
    return button;
}

void ChildWindow::layOutCriteria(QWidget *page, QGridLayout *form, const std::function<QPushButton *()> &makeQuery)
{
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttonRow({makeQuery(), addCloseButton(page)}));
}

GridModel *ChildWindow::addGridPage(const QString &caption, const QString &table, const QList<GridColumn> &columns)
{
    QWidget *page = addPage("page_browse", caption);
    auto *model = new GridModel(table, columns, this);
    QTableView *grid = makeGrid(page, model);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(grid);
    layout->addWidget(makeSortChoice(grid));
    return model;
}

bool ChildWindow::confirmAndDelete(const std::function<void()> &remove)
{
    if (!frame::MessageBox::confirm(this, "确定要删除吗？"))
        return false;
    try {
        remove();
    } catch (const frame::DbError &e) {
        showDbError(this, e);
        return false;
    }
    return true;
}

bool ChildWindow::trySave(const std::function<std::optional<Refusal>()> &save, const QHash<QString, QWidget *> &fields)
{
    try {
        if (const auto refusal = save()) {
            refuse(*refusal, fields);
            return false;
        }
    } catch (const frame::DbError &e) {
        showDbError(this, e);
        return false;
    }
    return true;
}

bool ChildWindow::loadGrid(GridModel *model, const SqlFilter &filter)
{
    try {
        model->load(frame::Database::db(), filter);
        return true;
    } catch (const frame::DbError &e) {
        showDbError(this, e);
        return false;
    }
}

void ChildWindow::refuse(const Refusal &refusal, const QHash<QString, QWidget *> &fields)
{
    frame::MessageBox::information(this, refusal.message);
    if (QWidget *w = fields.value(refusal.field)) {
        if (refusal.clearField)
            clearField(w);
        w->setFocus();
    }
}

QHBoxLayout *buttonRow(const QList<QWidget *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QWidget *b : buttons)
        row->addWidget(b);
    return row;
}

QLabel *layOutCountedGrid(QWidget *page, QTableView *grid, const QList<QWidget *> &buttons)
{
    auto *count = new QLabel(page);
    count->setObjectName("label_count");
    QHBoxLayout *bottom = buttonRow(buttons);
    bottom->insertWidget(0, makeSortChoice(grid));
    bottom->insertWidget(1, new QLabel("符合条件的记录：", page));
    bottom->insertWidget(2, count);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(grid);
    layout->addLayout(bottom);
    return count;
}

void selectFirstRow(QTableView *grid)
{
    if (grid->model()->rowCount() > 0)
        grid->setCurrentIndex(grid->model()->index(0, 0));
}

QLabel *makePhotoLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFixedSize(120, 150);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    return label;
}

void ChildWindow::enterMovesFocus() { frame::enterMovesFocusInEdits(this); }

void ChildWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        frame::placeWindow(this);
}

void closeChild(QWidget *w)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        frame->close();
    else
        w->close();
}

void showDbError(QWidget *parent, const frame::DbError &e) { frame::MessageBox::error(parent, e.message(), "错误"); }

QComboBox *makeChoice(const QStringList &items, const QString &objectName, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setEditable(true);
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QDateEdit *makeDatePicker(const QString &objectName, QWidget *parent, const QDate &date)
{
    auto *picker = new QDateEdit(date, parent);
    picker->setObjectName(objectName);
    picker->setDisplayFormat("yyyy-MM-dd");
    picker->setCalendarPopup(true);
    return picker;
}

QWidget *makeFieldWidget(const RecordField &field, const QString &objectName, QWidget *parent)
{
    switch (field.kind) {
    case FieldKind::Choice: {
        QComboBox *combo = makeChoice(field.choices, objectName, parent);
        if (field.maxLength > 0)
            combo->lineEdit()->setMaxLength(field.maxLength);
        return combo;
    }
    case FieldKind::Date: return makeDatePicker(objectName, parent);
    case FieldKind::Text:
    case FieldKind::Count: {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(objectName);
        if (field.maxLength > 0)
            edit->setMaxLength(field.maxLength);
        return edit;
    }
    }
    return nullptr;
}

QString fieldText(const QWidget *w)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentText();
    return {};
}

void clearField(QWidget *w)
{
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        edit->clear();
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        combo->setCurrentIndex(-1);
        combo->clearEditText();
    }
}

} // namespace staff
