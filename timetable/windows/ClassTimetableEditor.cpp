/*
 * Edits the timetable of one class of the current grade at a time, built on the shared
 * LessonEditor. reload reads the grade's week and class keys and starts at the first class.
 * showClass fills the grid with that class's lessons and the plan list with course, teacher and
 * remaining count; the courses also fill the choice box. A choice in a cell places a course, keeps
 * the slot free or clears it, and then the class is shown again. Initialising empties the grade
 * through the teacher guide's plan callbacks, and the teacher button replaces this window with the
 * teacher editor.
 */
#include "ClassTimetableEditor.h"
#include "LessonGridView.h"
#include "TeacherTimetableEditor.h"
#include "TeacherAssignmentWizard.h"
#include "WindowHelpers.h"

#include "timetable/CurrentGrade.h"
#include "timetable/GradeTimetable.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/ShowForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>

namespace timetable {

Tfrm_class_course::Tfrm_class_course(QWidget *parent)
    : LessonEditor("Tfrm_class_course", QStringLiteral("班级课程表设置"), QStringLiteral("设置"),
                   {QStringLiteral("课程"), QStringLiteral("教师"), QStringLiteral("节数")}, parent)
{
    m_prior->setText(QStringLiteral("上一班"));
    m_next->setText(QStringLiteral("下一班"));
    auto *init = new QPushButton(QStringLiteral("初始化/全部清除"), this);
    init->setObjectName("btn_init");
    // Index 3 puts the button after prior, next and the switch button, ahead of the backup and
    // restore buttons the base adds.
    m_buttons->insertWidget(3, init);

    connect(m_prior, &QPushButton::clicked, this, [this] { moveTo(m_index - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { moveTo(m_index + 1); });
    connect(init, &QPushButton::clicked, this, &Tfrm_class_course::initialise);
    connect(m_switch, &QPushButton::clicked, this, &Tfrm_class_course::openTeacherEditor);
    // Picking a grade rewrites current_grade and clears the grid's busy marks before reload reads
    // the new grade.
    connect(m_grade, &QComboBox::textActivated, this, [this](const QString &grade) {
        current_grade = grade.trimmed();
        m_grid->clearBusy();
        reload();
    });
}

// The plan row's teacher: where he teaches already, in every grade.
QList<bool> Tfrm_class_course::busyMarks(int planRow)
{
    // m_choices is filled together with the plan rows in showClass, so a row beyond it gives no
    // marks instead of an out-of-range read.
    if (planRow >= m_choices.size())
        return {};
    return teacherBusyMarks(frame::Database::db(), m_choices[planRow].teacher);
}

void Tfrm_class_course::setGradeChoosable(bool on) { m_grade->setEnabled(on); }

void Tfrm_class_course::reload()
{
    putGradeText(current_grade);
    readEditorWeek(current_grade, this);
    m_grid->applyWeek();
    m_classes.clear();
    runRead([&] { m_classes = gradeClassKeys(frame::Database::db(), current_grade); });
    // Each reload starts again at the first class; with no classes, currentClass returns an empty
    // string through QStringList::value.
    m_index = 0;
    showClass();
}

void Tfrm_class_course::moveTo(int index)
{
    // Out-of-range moves are ignored; showClass's enabling of prior and next keeps the buttons
    // from asking for them.
    if (index < 0 || index >= m_classes.size())
        return;
    m_index = index;
    m_grid->resetChoicePosition();
    showClass();
}

void Tfrm_class_course::showClass()
{
    const QString cls = currentClass();
    m_current->setText(QStringLiteral("当前班级：") + cls);
    m_prior->setEnabled(m_index > 0);
    // With 3 classes, index 2 disables next because 3 < 3 is false, and index 0 disables prior.
    m_next->setEnabled(m_index + 1 < m_classes.size());
    QStringList texts;
    QList<QStringList> rows;
    QStringList choices;
    m_choices.clear();
    runRead([&] {
        for (const ClassCell &c : classCells(frame::Database::db(), cls))
            texts << c.course;
        m_choices = classPlanChoices(frame::Database::db(), cls);
    });
    for (const PlanChoice &p : m_choices) {
        rows << QStringList{p.course, p.teacher, QString::number(p.remaining)};
        choices << p.course;
    }
    m_grid->setTexts(texts);
    showPlan(rows, choices, emptyLessonMarker());
}

void Tfrm_class_course::chooseInCell(const Slot &slot, const QString &text)
{
    const QString cls = currentClass();
    // A choice with no text, or with no class to write to, changes nothing.
    if (text.isEmpty() || cls.isEmpty())
        return;
    // The dashed entry changes no lesson; the box is only reset to no selection.
    if (text == QLatin1String("-------")) {
        m_grid->choiceBox()->setCurrentIndex(-1);
        return;
    }
    const QSqlDatabase db = frame::Database::db();
    // The empty-lesson marker keeps the slot free (ClearKind::KeepFree), 清空 clears it outright,
    // and any other text is taken as a course name.
    if (text == emptyLessonMarker())
        runChange([&] { return clearClassLesson(db, cls, slot, ClearKind::KeepFree); });
    else if (text == QStringLiteral("清空"))
        runChange([&] { return clearClassLesson(db, cls, slot, ClearKind::Clear); });
    else
        runChange([&] { return chooseClassCourse(db, cls, slot, text); });
    // Shown again even after a refusal, so the grid and the remaining counts are reread from the
    // database.
    showClass();
}

void Tfrm_class_course::initialise()
{
    // An empty grade box means no grade was chosen, so nothing may be initialised.
    if (m_grade->currentText().trimmed().isEmpty()) {
        frame::MessageBox::information(this, QStringLiteral("请从向导进入！"));
        return;
    }
    if (!frame::MessageBox::confirm(this, QStringLiteral("本操作将使现在所排的本年级所有课表清空，确定要初始化吗？")))
        return;
    // The teacher guide asks for the teachers, as when it builds the plan itself.
    Tfrm_teacher_guide guide(this);
    // The guide stays hidden and lives on the stack until initialise returns, so it outlives the
    // initialiseGrade call that uses its callbacks.
    guide.hide();
    runRead([&] { initialiseGrade(frame::Database::db(), current_grade, guide.planCallbacks()); });
    reload();
}

void Tfrm_class_course::openTeacherEditor()
{
    QMdiArea *area = mdiAreaOf(this);
    // Without an MDI area there is nowhere to open the teacher editor, so the button does nothing.
    if (!area)
        return;
    auto *editor = frame::show_form<Tfrm_teacher_course>(area);
    editor->setGradeText(m_grade->currentText());
    // The teacher editor receives the same grade text before this window is closed.
    frame::closeForm(this);
}

} // namespace timetable
