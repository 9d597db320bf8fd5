/*
 * Shows the same candidate rows of pk_appoint from the teacher's side: a teacher list, that
 * teacher's courses, and a grid of grades and classes for the chosen teacher and course. A
 * non-spontaneous show calls fill, which passes through showTeacher into showClasses. The pop-up
 * menu writes the confirmation flag, and closing recomputes candidate hours. The file also defines
 * addConfirmMenu, which both this window and the class-side window attach to their grids.
 */
#include "AppointmentByTeacherWindow.h"
#include "AppointmentByClassWindow.h"
#include "WindowHelpers.h"

#include "timetable/Appointments.h"

#include "frame/Database.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/Grid.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace timetable {

using frame::GridColumn;

// Builds the menu afresh for each request, at the click point mapped from the grid's viewport to
// the screen. The confirm callback is copied into the handler, and using window as the connection
// context drops the handler when the window is destroyed.
void addConfirmMenu(frame::Grid *grid, QWidget *window, const std::function<void(bool)> &confirm)
{
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, window, [grid, window, confirm](const QPoint &at) {
        QMenu menu(window);
        QAction *yes = menu.addAction(QStringLiteral("是"));
        menu.addAction(QStringLiteral("否"));
        // exec returns null when the menu is dismissed, so no choice means no call; any chosen
        // action other than "是" passes false.
        if (QAction *chosen = menu.exec(grid->viewport()->mapToGlobal(at)))
            confirm(chosen == yes);
    });
}

Tfrm_appoint_teacher::Tfrm_appoint_teacher(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_appoint_teacher");
    setWindowTitle(QStringLiteral("教师科目任课设置表"));
    auto *lists = new QHBoxLayout;
    // Builds the same group and list as the class window's helper, capturing the row layout and
    // using this window as the group's parent.
    auto addList = [&](const char *name, const QString &title) {
        auto *group = new QGroupBox(title, this);
        auto *list = new QListWidget(group);
        list->setObjectName(name);
        (new QVBoxLayout(group))->addWidget(list);
        lists->addWidget(group);
        return list;
    };
    m_teachers = addList("list_teacher", QStringLiteral("选择教师："));
    m_courses = addList("list_course", QStringLiteral("选择课程："));
    // The key column is id, which showClasses selects first and confirmCurrent reads back.
    m_model = new frame::GridModel("pk_appoint", "id",
                                   {{"grade_name", "年级", GridColumn::Text, 20, true},
                                    {"class_code", "班级", GridColumn::Text, 10, true},
                                    {"flag", "是否可上", GridColumn::Text, 4, true}},
                                   this);
    m_grid = new frame::Grid(m_model, this);
    m_grid->setObjectName("grid");
    addConfirmMenu(m_grid, this, [this](bool yes) { confirmCurrent(yes); });
    auto *classes = new QGroupBox(QStringLiteral("选择班级："), this);
    (new QVBoxLayout(classes))->addWidget(m_grid);
    lists->addWidget(classes, 2);

    QPushButton *byClass = frame::makeButton(this, "btn_class", QStringLiteral("按班级选择"));
    QPushButton *close = frame::makeButton(this, "btn_close", QStringLiteral("关闭"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(frame::buttonRow({byClass, close}));
    resize(640, 420);

    // Clicking a teacher reloads both the courses and the grid, while clicking a course reloads
    // only the grid; keyboard selection changes reload nothing.
    connect(m_teachers, &QListWidget::itemClicked, this, &Tfrm_appoint_teacher::showTeacher);
    connect(m_courses, &QListWidget::itemClicked, this, &Tfrm_appoint_teacher::showClasses);
    // Switches to the class-side window and closes this one, even when no MDI area is found.
    connect(byClass, &QPushButton::clicked, this, [this] {
        if (QMdiArea *area = mdiAreaOf(this))
            frame::show_form<Tfrm_appoint_grade>(area);
        frame::closeForm(this);
    });
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
}

void Tfrm_appoint_teacher::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Window-system shows skip placement and reload, so the current selection is kept.
    if (event->spontaneous())
        return;
    frame::placeWindow(this);
    fill();
}

void Tfrm_appoint_teacher::closeEvent(QCloseEvent *event)
{
    // The close goes ahead whatever the recompute's outcome.
    runStep(this, [] { recomputeCandidateHours(frame::Database::db()); });
    QWidget::closeEvent(event);
}

void Tfrm_appoint_teacher::fill()
{
    QStringList teachers;
    // Teachers are the distinct values in pk_appoint, sorted; a failed query leaves the list
    // empty.
    runStep(this, [&] { teachers = frame::column(frame::Database::db(), "SELECT DISTINCT teacher FROM pk_appoint ORDER BY teacher"); });
    m_teachers->clear();
    for (const QString &t : teachers)
        m_teachers->addItem(t.trimmed());
    // Making the first teacher current gives showTeacher a teacher to use; it still runs with
    // none, so the dependent views are refilled rather than left stale.
    if (m_teachers->count())
        m_teachers->setCurrentRow(0);
    showTeacher();
}

void Tfrm_appoint_teacher::showTeacher()
{
    const QString teacher = m_teachers->currentItem() ? m_teachers->currentItem()->text() : QString();
    QStringList courses;
    runStep(this, [&] {
        courses = frame::column(frame::Database::db(),
                                "SELECT DISTINCT course FROM pk_appoint WHERE teacher = ? ORDER BY course", {teacher});
    });
    m_courses->clear();
    for (const QString &c : courses)
        m_courses->addItem(c.trimmed());
    if (m_courses->count())
        m_courses->setCurrentRow(0);
    showClasses();
}

void Tfrm_appoint_teacher::showClasses()
{
    const QString teacher = m_teachers->currentItem() ? m_teachers->currentItem()->text() : QString();
    const QString course = m_courses->currentItem() ? m_courses->currentItem()->text() : QString();
    // Rows come sorted by grade and then class, with teacher and course bound in that order.
    m_grid->reload([&] {
        m_model->setQuery(frame::Database::db(),
                          "SELECT id, grade_name, class_code, flag FROM pk_appoint WHERE teacher = ? AND course = ? "
                          "ORDER BY grade_name, class_code",
                          {teacher, course});
    });
}

void Tfrm_appoint_teacher::confirmCurrent(bool confirmed)
{
    // Returns early when the grid is empty, since there is no row to confirm.
    if (m_model->rowCount() == 0)
        return;
    const qint64 id = m_grid->currentKey().toLongLong();
    // Only a successful write reloads the grid, which refreshes the model so the flag column shows
    // the new value.
    if (runStep(this, [&] { setCandidateConfirmed(frame::Database::db(), int(id), confirmed); }))
        m_grid->reload([this] { m_model->refresh(); });
}

} // namespace timetable
