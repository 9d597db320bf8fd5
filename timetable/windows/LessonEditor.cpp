/*
 * Builds the base of the lesson editors: a grade box, the lesson grid, a plan list beside it and a
 * button row. The subclass does the work through reload, chooseInCell and busyMarks. A show
 * started by the program fills the grade box and reloads. A choice in a grid cell goes to
 * chooseInCell, and a change of plan row asks busyMarks which slots to mark. runChange and runRead
 * turn refusals and database errors into messages and a false result. Backup and restore act on
 * the grade in the box after a confirmation.
 */
#include "LessonEditor.h"
#include "LessonGridView.h"

#include "timetable/GradeTimetable.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace timetable {

LessonEditor::LessonEditor(const QString &objectName, const QString &caption, const QString &planTitle,
                           const QStringList &planColumns, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("年级："), this));
    m_grade = new QComboBox(this);
    m_grade->setObjectName("cmb_grade");
    top->addWidget(m_grade);
    m_current = new QLabel(this);
    m_current->setObjectName("lbl_current");
    top->addWidget(m_current);
    top->addStretch();

    m_grid = new LessonGridView(this);
    // Width 40 + 7 × 60 + 30 = 490 and height 10 × 21 + 30 = 240 pixels.
    m_grid->setMinimumSize(40 + 7 * 60 + 30, 10 * 21 + 30);

    auto *group = new QGroupBox(planTitle, this);
    group->setObjectName("grp_plan");
    auto *groupLayout = new QVBoxLayout(group);
    m_plan = new QTableWidget(0, planColumns.size(), group);
    m_plan->setObjectName("grid_plan");
    m_plan->setHorizontalHeaderLabels(planColumns);
    m_plan->verticalHeader()->hide();
    m_plan->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_plan->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_plan->setSelectionMode(QAbstractItemView::SingleSelection);
    m_plan->setDragEnabled(true);
    // The plan beside the timetable is as wide as its columns, which follow their contents.
    m_plan->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_plan->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_grid->setPlanList(m_plan);
    groupLayout->addWidget(m_plan);
    m_side = new QVBoxLayout;
    m_side->addWidget(group);

    auto *middle = new QHBoxLayout;
    middle->addWidget(m_grid, 1);
    middle->addLayout(m_side);

    m_buttons = new QHBoxLayout;
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        m_buttons->addWidget(b);
        return b;
    };
    // Prior and next start without text; the subclass names them.
    m_prior = button("btn_prior", {});
    m_next = button("btn_next", {});
    m_switch = button("btn_switch", QStringLiteral("按教师"));
    QPushButton *backupButton = button("btn_backup", QStringLiteral("备份课表"));
    QPushButton *restoreButton = button("btn_restore", QStringLiteral("恢复备份"));
    m_buttons->addStretch();
    // Close sits outside m_buttons, so a subclass inserting into m_buttons by index never moves
    // it.
    QPushButton *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName("btn_close");

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(m_buttons, 1);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(m_grid, &LessonGridView::chosen, this, [this](const Slot &slot, const QString &text) {
        chooseInCell(slot, text);
    });
    // Also after a lesson placed or cleared, which keeps the row but moves its busy slots.
    connect(m_plan, &QTableWidget::currentCellChanged, this, &LessonEditor::markBusy);
    connect(backupButton, &QPushButton::clicked, this, &LessonEditor::backup);
    connect(restoreButton, &QPushButton::clicked, this, &LessonEditor::restore);
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
}

void LessonEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only shows started by the program refill the grade box and reload, so restoring a minimised
    // window keeps the current view.
    if (event->spontaneous())
        return;
    frame::placeWindow(this);
    fillGradeBox();
    reload();
}

void LessonEditor::setGradeText(const QString &grade)
{
    // reload runs only when visible; a hidden window reloads from showEvent when it is shown.
    putGradeText(grade);
    if (isVisible())
        reload();
}

void LessonEditor::putGradeText(const QString &grade)
{
    // A grade not yet in the list is appended, so setCurrentText can select it even before
    // fillGradeBox has read the grades.
    if (m_grade->findText(grade) < 0)
        m_grade->addItem(grade);
    m_grade->setCurrentText(grade);
}

void LessonEditor::fillGradeBox()
{
    const QString keep = m_grade->currentText();
    // Blocked so the box's change signals don't fire while it is emptied and refilled.
    const QSignalBlocker block(m_grade);
    m_grade->clear();
    runRead([&] {
        for (const QString &g : frame::column(frame::Database::db(), "SELECT grade_name FROM pk_grade ORDER BY id"))
            m_grade->addItem(g.trimmed());
    });
    // A kept grade that is no longer listed gives findText -1, which leaves the box with no
    // selection.
    m_grade->setCurrentIndex(m_grade->findText(keep));
}

void LessonEditor::showPlan(const QList<QStringList> &rows, const QStringList &choices, const QString &keepFree)
{
    // Read before the rows are replaced, so the selection can be restored in the new list.
    const int keepRow = m_plan->currentRow();
    {
        // The busy marks are read once, below, for the row selected in the end.
        const QSignalBlocker quiet(m_plan);
        m_plan->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                m_plan->setItem(r, c, new QTableWidgetItem(rows[r][c]));
        // With 5 rows and row 7 selected before, qBound picks row 4; with no selection before
        // (-1), it picks row 0.
        if (!rows.isEmpty())
            m_plan->selectRow(qBound(0, keepRow, int(rows.size()) - 1));
    }
    m_grid->setChoices(choices, keepFree);
    markBusy();
}

void LessonEditor::markBusy()
{
    const int row = m_plan->currentRow();
    QList<bool> marks;
    // With no row selected, marks stays empty and setBusy receives an empty list.
    if (row >= 0)
        runRead([&] { marks = busyMarks(row); });
    m_grid->setBusy(marks);
}

bool LessonEditor::runChange(const std::function<EditResult()> &change)
{
    try {
        // Only frame::DbError is caught; a refusal is shown as information and gives false.
        const EditResult r = change();
        if (!r.ok())
            frame::MessageBox::information(this, r.refusal);
        return r.ok();
    } catch (const frame::DbError &e) {
        frame::MessageBox::error(this, e.message(), QStringLiteral("提示"));
        return false;
    }
}

bool LessonEditor::runRead(const std::function<void()> &read)
{
    // Wraps the read so that its database error is reported and turned into false in the same way
    // as a change.
    return runChange([&] {
        read();
        return EditResult{};
    });
}

void LessonEditor::backup()
{
    const QString grade = m_grade->currentText().trimmed();
    if (!frame::MessageBox::confirm(this, QStringLiteral("这样将覆盖原先的备份，确定要备份吗？")))
        return;
    // The success message shows only when runRead returned true.
    if (runRead([&] { backupGrade(frame::Database::db(), grade); }))
        frame::MessageBox::information(this, QStringLiteral("备份成功！"));
}

void LessonEditor::restore()
{
    const QString grade = m_grade->currentText().trimmed();
    if (!frame::MessageBox::confirm(this, QStringLiteral("这样现在安排的课表数据将被删除，确定要恢复备份吗？")))
        return;
    if (runRead([&] { restoreGrade(frame::Database::db(), grade); })) {
        // Reloaded before the message, so the restored lessons are already on screen.
        reload();
        frame::MessageBox::information(this, QStringLiteral("恢复备份成功！"));
    }
}

} // namespace timetable
