/*
 * The week grid shared by the two lesson editors has one week size for the whole run. It sizes its
 * rows to that week's lessons and paints cells past the week's days as closed and busy slots dark.
 * A choice box floats over the current cell. readEditorWeek fills the shared week from the
 * database, and applyWeek then rebuilds the rows and repaints, so applyWeek has to run after the
 * read. Cell texts and busy marks arrive as lists indexed by slotIndex. A choice in the box emits
 * chosen with the current slot, while a drop from the plan list only changes a cell's text.
 */
#include "LessonGridView.h"

#include "timetable/GradeTimetable.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"

#include <QComboBox>
#include <QHeaderView>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace timetable {

EditorWeek &editorWeek()
{
    // A function-local static, built on the first call: both editors read and write this one week.
    static EditorWeek week;
    return week;
}

void readEditorWeek(const QString &grade, QWidget *parent)
{
    try {
        WeekSize size;
        // When readWeekSize returns false, editorWeek() keeps its previous value, so the grid
        // stays sized to the last grade that had times.
        if (readWeekSize(frame::Database::db(), grade, &size))
            editorWeek() = {size.days, size.hours};
    } catch (const frame::DbError &e) {
        // The database error is shown, not passed on, and the week stays as it was.
        frame::MessageBox::error(parent, e.message(), QStringLiteral("提示"));
    }
}

// m_busy starts with kSlotCount false marks, so paintCells can run before any setBusy.
LessonGridView::LessonGridView(QWidget *parent) : QTableWidget(parent), m_busy(kSlotCount, false)
{
    setObjectName("grid_lessons");
    // Column 0 holds the lesson number and columns 1 to 7 are the days, the same numbers as
    // Slot::day.
    setColumnCount(8);
    setHorizontalHeaderLabels(
        QStringLiteral("节次 星期一 星期二 星期三 星期四 星期五 星期六 星期日").split(' '));
    verticalHeader()->hide();
    setColumnWidth(0, 40);
    for (int c = 1; c < 8; ++c)
        setColumnWidth(c, 60);
    verticalHeader()->setDefaultSectionSize(20);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    horizontalHeader()->setFont(bold);

    // Both the view and its viewport accept drops; with DropOnly, cells take drops but the grid
    // starts no drags of its own.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);

    // As a child of the viewport, the box is moved in viewport coordinates, the same ones
    // visualRect returns.
    m_choice = new QComboBox(viewport());
    m_choice->setObjectName("cmb_choice");
    m_choice->setFixedWidth(80);
    m_choice->installEventFilter(this);
    // textActivated fires only on a choice by the user, not on the setCurrentIndex in
    // showCellInChoiceBox, so showing a cell's text never emits chosen.
    connect(m_choice, &QComboBox::textActivated, this, [this](const QString &text) { emit chosen(currentSlot(), text); });
    connect(this, &QTableWidget::currentCellChanged, this, [this] {
        moveChoiceBox();
        showCellInChoiceBox();
    });
    applyWeek();
}

void LessonGridView::applyWeek()
{
    const EditorWeek week = editorWeek();
    // Rows that are kept keep their items; the check below gives only the new rows empty items, so
    // every day cell has an item before paintCells uses it.
    setRowCount(week.hours);
    for (int r = 0; r < week.hours; ++r) {
        auto *head = new QTableWidgetItem(QString::number(r + 1));
        head->setFlags(Qt::ItemIsEnabled);
        head->setTextAlignment(Qt::AlignCenter);
        QFont f = head->font();
        f.setBold(true);
        head->setFont(f);
        setItem(r, 0, head);
        for (int c = 1; c < 8; ++c)
            if (!item(r, c))
                setItem(r, c, new QTableWidgetItem);
    }
    paintCells();
    // After a resize the old current cell may be gone, so the box goes back to lesson 1 of day 1.
    resetChoicePosition();
}

void LessonGridView::setTexts(const QStringList &texts)
{
    // Row r is lesson r+1 and column c is day c; for example, cell (0,1) gets
    // texts.value(slotIndex(1,1)), and a missing entry gives an empty text.
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 1; c < 8; ++c)
            item(r, c)->setText(texts.value(slotIndex(r + 1, c)));
    showCellInChoiceBox();
}

void LessonGridView::setBusy(const QList<bool> &marks)
{
    // The list is replaced whole; a slot past its end reads as not busy through value().
    m_busy = marks;
    paintCells();
}

void LessonGridView::clearBusy() { setBusy(QList<bool>(kSlotCount, false)); }

void LessonGridView::paintCells()
{
    // For example, with 5 days, columns 6 and 7 get no flags and the button colour, so they can't
    // be selected, and dropEvent refuses them.
    const int days = editorWeek().days;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 1; c < 8; ++c) {
            QTableWidgetItem *it = item(r, c);
            it->setTextAlignment(Qt::AlignCenter);
            if (c > days) {
                it->setFlags(Qt::NoItemFlags);
                it->setBackground(palette().button());
            } else {
                it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
                it->setBackground(m_busy.value(slotIndex(r + 1, c)) ? palette().dark() : QBrush(Qt::white));
            }
        }
}

void LessonGridView::setChoices(const QStringList &planChoices, const QString &keepFree)
{
    m_choice->clear();
    m_choice->addItems(planChoices);
    // After the plan's choices come the separator line, the keepFree text and the clearing text,
    // in that order.
    m_choice->addItems({QStringLiteral("-------"), keepFree, QStringLiteral("清空")});
    showCellInChoiceBox();
}

Slot LessonGridView::currentSlot() const
{
    // Without a current cell (-1) the slot falls back to lesson 1, and a column below 1, such as
    // the number column, falls back to day 1, so the slot always has an hour of at least 1 and a
    // day from 1 to 7.
    const int r = currentRow() < 0 ? 0 : currentRow();
    const int c = currentColumn() < 1 ? 1 : currentColumn();
    return {r + 1, c};
}

void LessonGridView::resetChoicePosition()
{
    // setCurrentCell emits currentCellChanged, which moves the box; the call below covers a cell
    // that did not change and a grid with no cells.
    if (rowCount() > 0 && editorWeek().days > 0)
        setCurrentCell(0, 1);
    moveChoiceBox();
}

void LessonGridView::moveChoiceBox()
{
    // Only a cell of the week takes a lesson: an empty grid (no grade shown yet) has no box over it.
    const bool cells = rowCount() > 0 && editorWeek().days > 0;
    m_choice->setVisible(cells);
    if (!cells)
        return;
    const Slot s = currentSlot();
    const QRect cell = visualRect(model()->index(s.hour - 1, s.day));
    m_choice->move(cell.topLeft());
    // The box is never smaller than 60 × 20, even over a smaller cell.
    m_choice->setFixedSize(qMax(cell.width(), 60), qMax(cell.height(), 20));
    m_choice->raise();
}

void LessonGridView::showCellInChoiceBox()
{
    const Slot s = currentSlot();
    // Guards the fallback lesson 1 when the grid has fewer rows, as an empty grid does.
    const QTableWidgetItem *it = rowCount() >= s.hour ? item(s.hour - 1, s.day) : nullptr;
    const QString text = it ? it->text() : QString();
    const int at = m_choice->findText(text);
    if (at >= 0) {
        m_choice->setCurrentIndex(at);
    } else {
        // A text not among the choices shows as placeholder with nothing selected; for example, an
        // empty cell gives a blank box.
        m_choice->setCurrentIndex(-1);
        m_choice->setPlaceholderText(text);
    }
}

// Drags from the list itself; one without a source only changes what is shown, too.
bool LessonGridView::fromPlanList(const QDropEvent *event) const
{
    // Every drop is refused until setPlanList has given a list.
    return m_planList && (!event->source() || event->source() == m_planList);
}

void LessonGridView::dragEnterEvent(QDragEnterEvent *event)
{
    if (fromPlanList(event))
        event->acceptProposedAction();
}

void LessonGridView::dragMoveEvent(QDragMoveEvent *event)
{
    if (fromPlanList(event))
        event->acceptProposedAction();
}

// The list's row: its first column is what the cell shows, its last the lessons left.
void LessonGridView::dropEvent(QDropEvent *event)
{
    QTableWidget *list = m_planList;
    const QModelIndex at = indexAt(event->position().toPoint());
    // Only a valid day cell that is selectable, that is within editorWeek().days, takes the drop.
    if (!fromPlanList(event) || !at.isValid() || at.column() < 1 || !(itemFromIndex(at)->flags() & Qt::ItemIsSelectable))
        return;
    // The dropped lesson is the list's current row; the drag's data is not read.
    const int row = list->currentRow();
    const QTableWidgetItem *shown = row >= 0 ? list->item(row, 0) : nullptr;
    const QTableWidgetItem *left = row >= 0 ? list->item(row, list->columnCount() - 1) : nullptr;
    // A row with no lessons left, or with a count that isn't a number (toInt gives 0), is not
    // dropped.
    if (!shown || !left || left->text().toInt() <= 0)
        return;
    item(at.row(), at.column())->setText(shown->text());
    event->acceptProposedAction();
}

// Typing into the choice box does nothing: only a choice from its list acts.
bool LessonGridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_choice && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keys that type text are eaten, which keeps the box from taking typed text; Return, Enter
        // and keys without text, such as arrows, pass through.
        if (!key->text().isEmpty() && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return true;
    }
    return QTableWidget::eventFilter(watched, event);
}

} // namespace timetable
