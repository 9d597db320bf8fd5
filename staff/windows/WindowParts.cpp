/*
 * Supplies the building blocks of StaffDesk child windows. These are grid and sort-choice
 * factories, field widgets with their text access, and the ChildWindow helpers for page tabs,
 * buttons and database calls. Each database helper catches frame::DbError, shows it through
 * frame::showDbError and returns false, so callers only test the result. Pages live in one tab
 * widget created on first use; the index showPage takes follows the order of addPage calls.
 */
#include "WindowParts.h"
#include "staff/Refusal.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QShowEvent>

namespace staff {

frame::Grid *makeGrid(QWidget *page, const QString &table, const QList<GridColumn> &columns)
{
    auto *model = new GridModel(table, "id", columns);
    // Rows are keyed by "id". With AtOnce, an edited cell is written to the table without a
    // separate save.
    model->setWriteBack(GridModel::WriteBack::AtOnce);
    auto *grid = new frame::Grid(model, page);
    grid->setObjectName("grid");
    return grid;
}

QWidget *makeSortChoice(frame::Grid *grid)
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
    // Index 0 ("升序") is current after addItems, so ascending is the starting direction.
    grid->sortBy(frame::choiceDirection(order));
    return box;
}

QTabWidget *ChildWindow::pages()
{
    // The first call creates the tab widget and gives the window its layout; later calls return
    // the same widget.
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

QPushButton *ChildWindow::addCloseButton(QWidget *parent)
{
    QPushButton *button = frame::makeButton(parent, "btn_close", "关闭");
    connect(button, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
    return button;
}

// The query button comes from a callback, so the template can bind the derived class's slot while
// the layout code stays here.
void ChildWindow::layOutCriteria(QWidget *page, QGridLayout *form, const std::function<QPushButton *()> &makeQuery)
{
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(frame::buttonRow({makeQuery(), addCloseButton(page)}));
}

GridModel *ChildWindow::addGridPage(const QString &caption, const QString &table, const QList<GridColumn> &columns)
{
    QWidget *page = addPage("page_browse", caption);
    frame::Grid *grid = makeGrid(page, table, columns);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(grid);
    layout->addWidget(makeSortChoice(grid));
    return grid->gridModel();
}

bool ChildWindow::confirmAndDelete(const std::function<void()> &remove)
{
    if (!frame::MessageBox::confirm(this, "确定要删除吗？"))
        return false;
    try {
        remove();
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return false;
    }
    return true;
}

bool ChildWindow::trySave(const std::function<std::optional<Refusal>()> &save, const QHash<QString, QWidget *> &fields)
{
    try {
        // A returned Refusal means the input was rejected; the fields hash lets refuse() find the
        // widget it names.
        if (const auto refusal = save()) {
            refuse(*refusal, fields);
            return false;
        }
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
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
        frame::showDbError(this, e.message());
        return false;
    }
}

void ChildWindow::refuse(const Refusal &refusal, const QHash<QString, QWidget *> &fields)
{
    frame::MessageBox::information(this, refusal.message);
    // If the hash has no widget under the field's name, only the message is shown.
    if (QWidget *w = fields.value(refusal.field)) {
        if (refusal.clearField)
            clearField(w);
        w->setFocus();
    }
}

QLabel *layOutCountedGrid(QWidget *page, frame::Grid *grid, const QList<QWidget *> &buttons)
{
    auto *count = new QLabel(page);
    count->setObjectName("label_count");
    QHBoxLayout *bottom = frame::buttonRow(buttons);
    // These go in front of the buttons, in order: sort choice, caption, then count.
    bottom->insertWidget(0, makeSortChoice(grid));
    bottom->insertWidget(1, new QLabel("符合条件的记录：", page));
    bottom->insertWidget(2, count);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(grid);
    layout->addLayout(bottom);
    return count;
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
    // Shows from the window system, such as restoring a minimised window, are spontaneous and
    // leave the window where it is.
    if (!event->spontaneous())
        frame::placeWindow(this);
}

QComboBox *makeChoice(const QStringList &items, const QString &objectName, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setEditable(true);
    combo->addItems(items);
    // No item is selected at first, so the list starts blank. NoInsert keeps typed text out of the
    // item list.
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
        // A maxLength of 0 or less sets no cap.
        if (field.maxLength > 0)
            combo->lineEdit()->setMaxLength(field.maxLength);
        return combo;
    }
    case FieldKind::Date: return makeDatePicker(objectName, parent);
    case FieldKind::Text:
    // Count fields get a plain line edit, with no numeric check here.
    case FieldKind::Count: {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(objectName);
        if (field.maxLength > 0)
            edit->setMaxLength(field.maxLength);
        return edit;
    }
    }
    // Reached only for a kind value outside the listed cases.
    return nullptr;
}

QString fieldText(const QWidget *w)
{
    // qobject_cast gives null for a null pointer or any other widget type, so date pickers and
    // null yield an empty string.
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
        // An editable list needs both calls: index -1 drops the selection, and clearEditText
        // removes typed text that matches no item.
        combo->setCurrentIndex(-1);
        combo->clearEditText();
    }
}

} // namespace staff
