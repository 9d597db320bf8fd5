/*
 * Lets the operator review and confirm candidate teachers for each grade, class and course, all
 * read from pk_appoint. A non-spontaneous show places the window and calls fill, which loads the
 * grades and passes through showGrade into showCandidates. Each list therefore narrows the next,
 * and the grid follows the current grade, class and course. The grid's pop-up menu writes the
 * confirmation flag through confirmCurrent, and the lower group rebuilds or tops up one grade's
 * candidates. Closing recomputes candidate hours however the window is left.
 */
#include "AppointmentByClassWindow.h"

#include "AppointmentByTeacherWindow.h"
#include "WindowHelpers.h"

#include "timetable/Appointments.h"


#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/Grid.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace timetable {

using frame::GridColumn;

namespace {

// Puts a list inside a titled group box and adds the group to the row; the group owns the list,
// and parent owns the group.
QListWidget *addList(QHBoxLayout *row, QWidget *parent, const char *name, const QString &title)
{
    auto *group = new QGroupBox(title, parent);
    auto *list = new QListWidget(group);
    list->setObjectName(name);
    (new QVBoxLayout(group))->addWidget(list);
    row->addWidget(group);
    return list;
}

// Gives an empty string when the list has no current item, as when it is empty, so callers can
// bind the result without a null check.
QString text(const QListWidget *list) { return list->currentItem() ? list->currentItem()->text() : QString(); }

} // namespace

Tfrm_appoint_grade::Tfrm_appoint_grade(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_appoint_grade");
    setWindowTitle(QStringLiteral("教师任课情况表"));
    auto *lists = new QHBoxLayout;
    m_grades = addList(lists, this, "list_grade", QStringLiteral("选择年级："));
    m_classes = addList(lists, this, "list_class", QStringLiteral("选择班级："));
    m_courses = addList(lists, this, "list_course", QStringLiteral("选择课程："));

    // The key column is id, which the queries below select first; confirmCurrent reads it back to
    // address the chosen candidate row.
    m_model = new frame::GridModel("pk_appoint", "id",
                                   {{"teacher", "教师", GridColumn::Text, 20, true},
                                    {"flag", "是否可上", GridColumn::Text, 4, true}},
                                   this);
    m_grid = new frame::Grid(m_model, this);
    m_grid->setObjectName("grid");
    // The menu is shared with the teacher-side window: "是" passes true, "否" passes false, and
    // dismissing the menu does nothing.
    addConfirmMenu(m_grid, this, [this](bool yes) { confirmCurrent(yes); });
    auto *teachers = new QGroupBox(QStringLiteral("选择教师："), this);
    (new QVBoxLayout(teachers))->addWidget(m_grid);
    // This group gets stretch 2, while the three list groups were added without a stretch factor,
    // so spare width goes to the teacher grid.
    lists->addWidget(teachers, 2);

    auto *init = new QGroupBox(QStringLiteral("初始化年级"), this);
    auto *initRow = new QHBoxLayout(init);
    m_gradeBox = new QComboBox(init);
    m_gradeBox->setObjectName("cmb_grade");
    QPushButton *rebuild = frame::makeButton(init, "btn_init", QStringLiteral("根据参数设置进行初始化"));
    QPushButton *update = frame::makeButton(init, "btn_update", QStringLiteral("参数变动后更新"));
    initRow->addWidget(m_gradeBox);
    initRow->addWidget(rebuild);
    initRow->addWidget(update);
    QPushButton *byTeacher = frame::makeButton(this, "btn_teacher", QStringLiteral("按教师选择"));
    QPushButton *close = frame::makeButton(this, "btn_close", QStringLiteral("关闭"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addWidget(init);
    layout->addLayout(frame::buttonRow({byTeacher, close}));
    // This window closes even when no MDI area is found, so in that case the button only closes.
    connect(byTeacher, &QPushButton::clicked, this, [this] {
        if (QMdiArea *area = mdiAreaOf(this))
            frame::show_form<Tfrm_appoint_teacher>(area);
        frame::closeForm(this);
    });
    resize(760, 460);

    // Only mouse clicks refresh; moving the selection with the keyboard changes the current item
    // but reloads nothing. A grade click rebuilds the class and course lists, while a class or
    // course click reloads only the grid, in id order.
    connect(m_grades, &QListWidget::itemClicked, this, &Tfrm_appoint_grade::showGrade);
    connect(m_classes, &QListWidget::itemClicked, this, [this] { showCandidates(false); });
    connect(m_courses, &QListWidget::itemClicked, this, [this] { showCandidates(false); });
    connect(rebuild, &QPushButton::clicked, this, [this] { generate(true); });
    connect(update, &QPushButton::clicked, this, [this] { generate(false); });
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
}

void Tfrm_appoint_grade::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows, such as a restore from the window system, skip placement and reload, so
    // the current selection is kept.
    if (event->spontaneous())
        return;
    frame::placeWindow(this);
    fill();
}

void Tfrm_appoint_grade::closeEvent(QCloseEvent *event)
{
    // The close event is never ignored, so the window closes even when this recompute fails.
    run([] { recomputeCandidateHours(frame::Database::db()); });
    QWidget::closeEvent(event);
}

// Returns runStep's result, which callers treat as success: confirmCurrent reloads, and generate
// reports completion, only when it is true.
bool Tfrm_appoint_grade::run(const std::function<void()> &step) { return runStep(this, step); }

void Tfrm_appoint_grade::fill()
{
    QStringList grades;
    // Grades come from pk_grade in id order and are trimmed; a failed query leaves the list empty,
    // so both widgets end up cleared.
    run([&] { grades = frame::column(frame::Database::db(), "SELECT grade_name FROM pk_grade ORDER BY id"); });
    for (QString &g : grades)
        g = g.trimmed();
    m_grades->clear();
    m_grades->addItems(grades);
    // The combo's text is saved before clearing so that the grade just initialised stays chosen
    // after generate calls fill. A grade that is no longer present leaves the first item selected.
    const QString keep = m_gradeBox->currentText();
    m_gradeBox->clear();
    m_gradeBox->addItems(grades);
    if (!keep.isEmpty())
        m_gradeBox->setCurrentText(keep);
    // Selecting the first grade gives showGrade a grade to use; showGrade runs even with none, so
    // the dependent lists and grid are refilled rather than left stale.
    if (!grades.isEmpty())
        m_grades->setCurrentRow(0);
    showGrade();
}

void Tfrm_appoint_grade::showGrade()
{
    const QString grade = text(m_grades);
    const QSqlDatabase db = frame::Database::db();
    // Each pass fills one list. The column name is spliced into the SQL from this fixed pair list,
    // while the grade is bound as a parameter.
    for (auto [list, column] : {std::pair{m_classes, "class_code"}, std::pair{m_courses, "course"}}) {
        QStringList values;
        run([&] {
            values = frame::column(db, QString("SELECT DISTINCT %1 FROM pk_appoint WHERE grade_name = ? ORDER BY %1").arg(column),
                                   {grade});
        });
        for (QString &v : values)
            v = v.trimmed();
        list->clear();
        list->addItems(values);
        if (!values.isEmpty())
            list->setCurrentRow(0);
    }
    // After a grade change the candidates are sorted by teacher; later class or course clicks pass
    // false and sort by id.
    showCandidates(true);
}

void Tfrm_appoint_grade::showCandidates(bool ordered)
{
    m_grid->reload([&] {
        // With no class or course chosen, a query that matches no rows empties the grid, so the
        // previous selection's teachers are not shown.
        if (!m_classes->currentItem() || !m_courses->currentItem()) {
            m_model->setQuery(frame::Database::db(), "SELECT id, teacher, flag FROM pk_appoint WHERE 1 = 0");
            return;
        }
        m_model->setQuery(frame::Database::db(),
                          QString("SELECT id, teacher, flag FROM pk_appoint WHERE grade_name = ? AND class_code = ? "
                                  "AND course = ?") +
                              (ordered ? " ORDER BY teacher" : " ORDER BY id"),
                          {text(m_grades), text(m_classes), text(m_courses)});
    });
}

void Tfrm_appoint_grade::confirmCurrent(bool confirmed)
{
    // Returns early when the grid is empty, since there is no candidate to confirm.
    if (m_model->rowCount() == 0)
        return;
    const qint64 id = m_grid->currentKey().toLongLong();
    if (run([&] { setCandidateConfirmed(frame::Database::db(), int(id), confirmed); }))
        m_grid->reload([this] { m_model->refresh(); });
}

void Tfrm_appoint_grade::generate(bool rebuild)
{
    const QString grade = m_gradeBox->currentText().trimmed();
    // An empty combo stops here with a prompt and moves focus to the combo.
    if (grade.isEmpty()) {
        frame::MessageBox::information(this, QStringLiteral("请选择要初始化的年级！"));
        m_gradeBox->setFocus();
        return;
    }
    const QString question =
        rebuild ? QStringLiteral("教师认可情况表中的数据将被更新，现在设置的本年级教师情况表将不复存在，确定要初始化吗？")
                : QStringLiteral("确定要更新吗？");
    if (!frame::MessageBox::confirm(this, question))
        return;
    // A rebuild replaces the grade's candidates, while an update only adds the missing ones; each
    // path shows its own warning before it runs.
    const bool done = run([&] {
        if (rebuild)
            rebuildCandidates(frame::Database::db(), grade);
        else
            addMissingCandidates(frame::Database::db(), grade);
    });
    // fill runs even when the step failed, so the lists show what the database now holds; only a
    // successful rebuild shows the completion message.
    fill();
    if (done && rebuild)
        frame::MessageBox::information(this, QStringLiteral("更新完成！"));
}

} // namespace timetable
