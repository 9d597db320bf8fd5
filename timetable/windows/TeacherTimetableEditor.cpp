/*
 * Edits the timetable one teacher at a time on top of LessonEditor. The side list holds every
 * planned teacher. Selecting one refills the shared lesson grid and the plan table, which shows
 * that teacher's remaining class-and-course choices. Each cell choice is written through
 * runChange, and then the view is rebuilt from the database, so m_choices always matches the plan
 * rows last shown. The prior and next buttons step through the list, and the switch button hands
 * the grade over to the class editor.
 */
#include "TeacherTimetableEditor.h"
#include "LessonGridView.h"
#include "ClassTimetableEditor.h"
#include "WindowHelpers.h"

#include "frame/Database.h"
#include "frame/windows/ShowForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace timetable {

Tfrm_teacher_course::Tfrm_teacher_course(QWidget *parent)
    : LessonEditor("Tfrm_teacher_course", QStringLiteral("教师课程表设置"), QStringLiteral("选择课程"),
                   {QStringLiteral("班级"), QStringLiteral("课程"), QStringLiteral("节数")}, parent)
{
    m_prior->setText(QStringLiteral("上一位"));
    m_next->setText(QStringLiteral("下一位"));
    auto *group = new QGroupBox(QStringLiteral("选择教师"), this);
    auto *groupLayout = new QVBoxLayout(group);
    m_teachers = new QListWidget(group);
    m_teachers->setObjectName("list_teacher");
    groupLayout->addWidget(m_teachers);
    m_side->insertWidget(0, group);

    // Each change of teacher starts from a fresh choice position in the grid before the view is
    // rebuilt.
    connect(m_teachers, &QListWidget::currentRowChanged, this, [this] {
        m_grid->resetChoicePosition();
        showTeacher();
    });
    connect(m_prior, &QPushButton::clicked, this, [this] {
        if (m_teachers->currentRow() > 0)
            m_teachers->setCurrentRow(m_teachers->currentRow() - 1);
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (m_teachers->currentRow() + 1 < m_teachers->count())
            m_teachers->setCurrentRow(m_teachers->currentRow() + 1);
    });
    connect(m_switch, &QPushButton::clicked, this, &Tfrm_teacher_course::openClassEditor);
}

// The plan row's class: where it has lessons already.
QList<bool> Tfrm_teacher_course::busyMarks(int planRow)
{
    // Plan row indexes beyond m_choices yield no marks instead of indexing past the end.
    if (planRow >= m_choices.size())
        return {};
    return classBusyMarks(frame::Database::db(), m_choices[planRow].classKey);
}

QString Tfrm_teacher_course::currentTeacher() const
{
    const QListWidgetItem *it = m_teachers->currentItem();
    return it ? it->text() : QString();
}

void Tfrm_teacher_course::reload()
{
    readEditorWeek(m_grade->currentText().trimmed(), this);
    m_grid->applyWeek();
    QStringList teachers;
    runRead([&] { teachers = plannedTeachers(frame::Database::db()); });
    // The teacher shown before the reload is remembered by name and looked up again in the
    // refilled list; if that name is gone, the first row is taken.
    const QString keep = currentTeacher();
    {
        // The blocker keeps clear() and setCurrentRow() from firing currentRowChanged, so
        // showTeacher runs once, after the list is complete.
        const QSignalBlocker block(m_teachers);
        m_teachers->clear();
        m_teachers->addItems(teachers);
        const QList<QListWidgetItem *> again = m_teachers->findItems(keep, Qt::MatchExactly);
        m_teachers->setCurrentRow(again.isEmpty() ? 0 : m_teachers->row(again.first()));
    }
    showTeacher();
}

void Tfrm_teacher_course::showTeacher()
{
    const QString teacher = currentTeacher();
    m_current->setText(QStringLiteral("当前教师：") + teacher);
    m_prior->setEnabled(m_teachers->currentRow() > 0);
    m_next->setEnabled(m_teachers->currentRow() + 1 < m_teachers->count());
    QStringList texts;
    // If the read never reaches the assignment, the plan table is built from an empty list rather
    // than from the previous teacher's choices.
    m_choices.clear();
    runRead([&] {
        for (const TeacherCellView &c : teacherCellViews(frame::Database::db(), teacher))
            texts << c.cls;
        m_choices = teacherPlanChoices(frame::Database::db(), teacher);
    });
    QList<QStringList> rows;
    QStringList choices;
    // Each plan choice becomes a row of class, course and remaining lessons, and its class key is
    // also offered in the cell choice box. For example, a class with 3 lessons left shows "3" in
    // the third column.
    for (const PlanChoice &p : m_choices) {
        rows << QStringList{p.classKey, p.course, QString::number(p.remaining)};
        choices << p.classKey;
    }
    m_grid->setTexts(texts);
    showPlan(rows, choices, emptyClassMarker());
}

void Tfrm_teacher_course::chooseInCell(const Slot &slot, const QString &text)
{
    const QString teacher = currentTeacher();
    // Nothing is done without both a chosen text and a current teacher.
    if (text.isEmpty() || teacher.isEmpty())
        return;
    // The dashed entry is not an action: picking it only clears the box's selection and leaves the
    // database untouched.
    if (text == QLatin1String("-------")) {
        m_grid->choiceBox()->setCurrentIndex(-1);
        return;
    }
    const QSqlDatabase db = frame::Database::db();
    // The empty-class marker and the clear entry both remove the teacher's lesson in that slot,
    // but with different ClearKind values; any other text is taken as a class key to place the
    // teacher in.
    if (text == emptyClassMarker())
        runChange([&] { return clearTeacherLesson(db, teacher, slot, ClearKind::KeepFree); });
    else if (text == QStringLiteral("清空"))
        runChange([&] { return clearTeacherLesson(db, teacher, slot, ClearKind::Clear); });
    else
        runChange([&] { return chooseTeacherClass(db, teacher, slot, text); });
    // Rebuilt after every change so that the remaining counts and the grid reflect what runChange
    // wrote.
    showTeacher();
}

void Tfrm_teacher_course::openClassEditor()
{
    QMdiArea *area = mdiAreaOf(this);
    if (!area)
        return;
    // The class editor is given the same grade text before this window closes.
    auto *editor = frame::show_form<Tfrm_class_course>(area);
    editor->setGradeText(m_grade->currentText());
    frame::closeForm(this);
}

} // namespace timetable
