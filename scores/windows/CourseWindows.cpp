/*
 * Provides three list windows, for courses, exam types and class groups, each paired with an edit
 * dialog. Each list requeries through loadRows, binding the current filter text as parameters. Its
 * openDialog opens the matching dialog and fills it from the filters and the current row. Each
 * dialog checks its required fields with require, saves inside run, and emits saved on success. It
 * then closes after a change, or clears its entries for the next record after an add.
 */
#include "CourseWindows.h"
#include "GradeFilter.h"
#include "scores/CourseSettings.h"
#include "scores/Exams.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/ShowForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace scores {

using frame::MessageBox;

namespace {
// The term filter's choices, in this order.
const QStringList kTerms{QStringLiteral("上半学期"), QStringLiteral("下半学期")};

// Disables the edit and returns it so it can wrap addEdit in one line; used for the fixed scope
// fields.
QLineEdit *disabled(QLineEdit *e)
{
    e->setEnabled(false);
    return e;
}
} // namespace

// --- courses

Tfrm_course::Tfrm_course(QWidget *parent)
    : frame::ListWindow(
          QStringLiteral("课程设置"), QStringLiteral("课程设置："),
          new frame::GridModel(
              "ac_course_list", "id",
              {{"course_name", "课程名"}, {"grade_code", "年级代码"}, {"term", "学期"}, {"group_name", "年级组"}}),
          parent, frame::toggleDirection(&sort_ascending))
{
    setObjectName("Tfrm_course");
    m_grade = addFilter("cmb_grade", "年级代码");
    m_term = addFilter("cmb_term", "学期");
    m_group = addFilter("cmb_group", "年级组");
    filterRow()->addStretch();
    m_term->addItems(kTerms);
    fillGradeBox(this, m_grade);
    fillGroups();
    // Groups are refilled before the requery, so loadRows sees the new grade with the group reset
    // to the empty item.
    connect(m_grade, &QComboBox::currentIndexChanged, this, [this] {
        fillGroups();
        refresh_query();
    });
    connect(m_term, &QComboBox::currentIndexChanged, this, &frame::ListWindow::refresh_query);
    connect(m_group, &QComboBox::currentIndexChanged, this, &frame::ListWindow::refresh_query);
    addEditButtons(CourseSettings::remove);
    refresh_query();
}

void Tfrm_course::fillGroups()
{
    // Blocking keeps clear, addItems and setCurrentIndex from triggering refresh_query through the
    // group's index signal.
    const QSignalBlocker block(m_group);
    m_group->clear();
    m_group->addItem(QString()); // the whole grade, not one of its groups
    // If run fails, the box keeps only the empty item.
    run([this] { m_group->addItems(Exams::groupsOfGrade(frame::Database::db(), m_grade->currentText())); });
    m_group->setCurrentIndex(0);
}

void Tfrm_course::loadRows()
{
    // COALESCE makes the empty group item match rows whose group_name is NULL as well as empty.
    model()->setQuery(
        frame::Database::db(),
        "SELECT * FROM ac_course_list WHERE grade_code = ? AND term = ? AND COALESCE(group_name, '') = ?",
        {frame::boundText(m_grade->currentText()), frame::boundText(m_term->currentText()), frame::boundText(m_group->currentText())});
}

void Tfrm_course::openDialog(bool change)
{
    // Adding needs a chosen grade; a change works on the selected row.
    if (!change && !gradeChosen(this, m_grade))
        return;
    auto *d = openEditor<Tfrm_course_mainten>(change, QStringLiteral("增加课程"), QStringLiteral("修改课程"));
    if (!d)
        return;
    // The scope comes from the current filters for both adding and changing.
    d->setScope(m_grade->currentText(), m_term->currentText(), m_group->currentText());
    if (change)
        d->setCourse(model()->value(grid()->currentRow(), "course_name").toString());
}

Tfrm_course_mainten::Tfrm_course_mainten(QWidget *parent) : frame::EditDialog(parent)
{
    setObjectName("Tfrm_course_mainten");
    m_course = addEdit("edit_course", "课程名", 20);
    m_grade = disabled(addEdit("edit_gradecode", "年级代码"));
    m_term = disabled(addEdit("edit_term", "学期"));
    m_group = disabled(addEdit("edit_group", "年级组"));
}

void Tfrm_course_mainten::setScope(const QString &grade, const QString &term, const QString &group)
{
    m_grade->setText(grade);
    m_term->setText(term);
    m_group->setText(group);
    m_course->setFocus();
}

void Tfrm_course_mainten::setCourse(const QString &course) { m_course->setText(course); }

void Tfrm_course_mainten::confirm()
{
    if (!require(m_course, m_course->text(), QStringLiteral("课程名不可为空！")))
        return;
    const QSqlDatabase db = frame::Database::db();
    if (isChange()) {
        // A change passes only the id and the new name, so the scope fields have no effect here.
        if (run([&] { CourseSettings::change(db, id(), m_course->text()); })) {
            emit saved();
            closeDialog();
        }
        return;
    }
    // After an add, the dialog keeps the scope and clears the name for the next course.
    if (!run([&] { CourseSettings::add(db, m_course->text(), {m_grade->text(), m_term->text(), m_group->text()}); }))
        return;
    emit saved();
    m_course->clear();
    m_course->setFocus();
}

// --- exam types

Tfrm_ExamType::Tfrm_ExamType(QWidget *parent)
    : frame::ListWindow(QStringLiteral("考试种类表维护"), QStringLiteral("考试种类设置"),
                 new frame::GridModel("ac_exam_type", "id", {{"exam_type", "考试类型"}}), parent)
{
    setObjectName("Tfrm_ExamType");
    addEditButtons(ExamTypes::remove);
    refresh_query();
}

void Tfrm_ExamType::loadRows() { model()->setQuery(frame::Database::db(), "SELECT * FROM ac_exam_type"); }

void Tfrm_ExamType::openDialog(bool change)
{
    auto *d = openEditor<Tfrm_examtype_mainten>(change, QStringLiteral("增加考试种类"), QStringLiteral("修改考试种类"));
    if (!d)
        return;
    if (change)
        d->setExamType(model()->value(grid()->currentRow(), "exam_type").toString());
}

Tfrm_examtype_mainten::Tfrm_examtype_mainten(QWidget *parent) : frame::EditDialog(parent)
{
    setObjectName("Tfrm_examtype_mainten");
    // An editable combo offering ExamTypes::offered(), starting with empty text.
    m_type = addCombo("cmb_examtype", "考试类型", ExamTypes::offered(), true);
    m_type->setEditText(QString());
}

void Tfrm_examtype_mainten::setExamType(const QString &name) { m_type->setEditText(name); }

void Tfrm_examtype_mainten::confirm()
{
    // currentText of the editable combo includes text typed in, not only the offered items.
    const QString type = m_type->currentText();
    if (!require(m_type, type, QStringLiteral("考试种类不可为空！")))
        return;
    const QSqlDatabase db = frame::Database::db();
    const bool change = isChange();
    if (!run([&] { change ? ExamTypes::change(db, id(), type) : ExamTypes::add(db, type); }))
        return;
    emit saved();
    if (change) {
        closeDialog();
        return;
    }
    m_type->setEditText(QString());
    m_type->setFocus();
}

// --- class groups

Tfrm_Grade_Group::Tfrm_Grade_Group(QWidget *parent)
    : frame::ListWindow(QStringLiteral("班级组设置"), QStringLiteral("班级组设置"),
                 new frame::GridModel("ac_class_group", "id",
                               {{"grade_code", "年级代码"}, {"group_name", "组名"}, {"class_code", "班级"}}),
                 parent, frame::toggleDirection(&sort_ascending))
{
    setObjectName("Tfrm_Grade_Group");
    m_grade = addGradeFilter(this);
    filterRow()->addStretch();
    addEditButtons(ClassGroups::remove);
    refresh_query();
}

void Tfrm_Grade_Group::loadRows()
{
    // Class groups are filtered by grade alone.
    model()->setQuery(frame::Database::db(), "SELECT * FROM ac_class_group WHERE grade_code = ?",
                      {frame::boundText(m_grade->currentText())});
}

void Tfrm_Grade_Group::openDialog(bool change)
{
    if (!change && !gradeChosen(this, m_grade))
        return;
    auto *d = openEditor<Tfrm_grade_group_mainten>(change, QStringLiteral("增加班级组"), QStringLiteral("修改班级组"));
    if (!d)
        return;
    // The grade comes from the filter for both paths; a change also copies the group name and
    // class list from the row.
    d->setGrade(m_grade->currentText());
    if (change)
        d->setRow(*model(), grid()->currentRow());
}

Tfrm_grade_group_mainten::Tfrm_grade_group_mainten(QWidget *parent) : frame::EditDialog(parent)
{
    setObjectName("Tfrm_grade_group_mainten");
    m_grade = disabled(addEdit("edit_gradecode", "年级代码"));
    m_name = addEdit("edit_groupname", "组名", 20);
    m_classes = addEdit("edit_classlist", "班    级", 100);
}

void Tfrm_grade_group_mainten::setGrade(const QString &grade)
{
    m_grade->setText(grade);
    m_name->setFocus();
}

void Tfrm_grade_group_mainten::setRow(const frame::GridModel &model, int row)
{
    m_name->setText(model.value(row, "group_name").toString());
    m_classes->setText(model.value(row, "class_code").toString());
}

void Tfrm_grade_group_mainten::confirm()
{
    // The name is checked first; if it is empty, the class list is not checked.
    if (!require(m_name, m_name->text(), QStringLiteral("组名不可为空！")) ||
        !require(m_classes, m_classes->text(), QStringLiteral("班级列表不可为空！")))
        return;
    const QSqlDatabase db = frame::Database::db();
    const bool change = isChange();
    if (!run([&] {
            // A change passes the id, name and class list but not the grade.
            change ? ClassGroups::change(db, id(), m_name->text(), m_classes->text())
                   : ClassGroups::add(db, m_grade->text(), m_name->text(), m_classes->text());
        }))
        return;
    emit saved();
    if (change) {
        closeDialog();
        return;
    }
    // An add keeps the grade and clears both other fields for the next group.
    m_name->clear();
    m_classes->clear();
    m_name->setFocus();
}

} // namespace scores
