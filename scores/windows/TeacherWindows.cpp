/*
 * Provides three list windows with edit dialogs: course teachers for one grade, web login
 * accounts, and the classes and courses each login may see. Every write goes through
 * CourseTeachers, WebAccounts or TeacherClassRights inside run(), and the list reloads only when
 * run succeeds. The class-rights dialog and the account list work as a pair. The dialog's "..."
 * button opens the account list in picker mode. The list's 选中 button finds the open class-rights
 * dialog with openWindow, writes the chosen teacher_code into it, then closes itself.
 */
#include "TeacherWindows.h"
#include "GradeFilter.h"
#include "CourseWindows.h"
#include "students/StudCodeLayout.h"
#include "scores/TeacherSettings.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/ShowForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace scores {

using frame::MessageBox;

namespace {
// The open window of class W in the area, or null.
template <class W> W *openWindow(QMdiArea *area)
{
    // A window that is not in an MDI area has nothing to search.
    if (!area)
        return nullptr;
    // Only an exact class match counts: a subclass of W is not found. The first matching subwindow
    // is returned.
    for (QMdiSubWindow *sub : area->subWindowList())
        if (sub->widget() && sub->widget()->metaObject() == &W::staticMetaObject)
            return static_cast<W *>(sub->widget());
    return nullptr;
}
} // namespace

// --- course teachers

Tfrm_CourseTeacher::Tfrm_CourseTeacher(QWidget *parent)
    : frame::ListWindow(
          QStringLiteral("任课教师设置"), QStringLiteral("任课教师设置"),
          new frame::GridModel(
              "ac_course_teacher", "id",
              {{"grade_code", "年级代码"}, {"class_code", "班级"}, {"course_name", "课程名"}, {"teacher", "任课教师"}}),
          parent, frame::toggleDirection(&sort_ascending))
{
    setObjectName("Tfrm_CourseTeacher");
    // A row edited in place keeps the dialog's rule: left holding a class its
    // teacher has for the course in another row, it is refused (and shows its
    // stored values again) before its UPDATE, in the same transaction.
    model()->setWriteAlongside([m = model()](const QSqlDatabase &db, int row) {
        // Edits that touch none of the three fields skip the duplicate query.
        if (!m->isChanged(row, "class_code") && !m->isChanged(row, "course_name") && !m->isChanged(row, "teacher"))
            return;
        // The row's own id is passed along with the new values. An empty result means the row may
        // be saved.
        const QString refusal =
            CourseTeachers::listedAlready(db, m->value(row, "course_name").toString(), m->value(row, "class_code").toString(),
                                          m->value(row, "teacher").toString(), m->idAt(row));
        if (!refusal.isEmpty())
            throw frame::DbError(refusal, {});
    });
    // The grade combo's text is both the query parameter in loadRows and the grade handed to the
    // dialog.
    m_grade = addGradeFilter(this);
    filterRow()->addStretch();
    addEditButtons(CourseTeachers::remove);
    connect(addPanelButton("btn_import", "教师评估导入"), &QPushButton::clicked, this,
            &Tfrm_CourseTeacher::importFromEvaluation);
    refresh_query();
}

void Tfrm_CourseTeacher::loadRows()
{
    // The grade is bound as a parameter, and only rows of that grade are listed.
    model()->setQuery(frame::Database::db(), "SELECT * FROM ac_course_teacher WHERE grade_code = ?",
                      {frame::boundText(m_grade->currentText())});
}

void Tfrm_CourseTeacher::openDialog(bool change)
{
    // Only adding needs a chosen grade; a change skips the check, though setGrade still receives
    // the combo's current text.
    if (!change && !gradeChosen(this, m_grade))
        return;
    auto *d =
        openEditor<Tfrm_courseteacher_mainten>(change, QStringLiteral("增加教师任课"), QStringLiteral("修改教师任课"));
    // A null editor means there is nothing to fill.
    if (!d)
        return;
    d->setGrade(m_grade->currentText());
    if (change)
        d->setRow(*model(), grid()->currentRow());
}

void Tfrm_CourseTeacher::importFromEvaluation()
{
    // The prompt warns that the existing data is deleted by the import.
    if (!MessageBox::confirm(this, QStringLiteral("现有数据将被删除，确定要从教师评估中导入教师任课数据吗？")))
        return;
    if (run([] { CourseTeachers::importFromEvaluation(frame::Database::db()); }))
        refresh_query();
}

Tfrm_courseteacher_mainten::Tfrm_courseteacher_mainten(QWidget *parent) : frame::EditDialog(parent)
{
    setObjectName("Tfrm_courseteacher_mainten");
    m_course = addEdit("edit_course", "课程名", 30);
    m_teacher = addEdit("edit_teacher", "任课教师", 12);
    m_classes = addEdit("edit_classlist", "班级列表");
    m_grade = addEdit("edit_gradecode", "年级代码");
    // The grade can't be typed; it comes only from setGrade.
    m_grade->setEnabled(false);
}

void Tfrm_courseteacher_mainten::setGrade(const QString &grade)
{
    m_grade->setText(grade);
    // Adding takes a run of class numbers; changing one row takes its full class code.
    m_classes->setMaxLength(isChange() ? 6 : 32767);
    m_course->setFocus();
}

void Tfrm_courseteacher_mainten::setRow(const frame::GridModel &model, int row)
{
    m_course->setText(model.value(row, "course_name").toString());
    m_teacher->setText(model.value(row, "teacher").toString());
    m_classes->setText(model.value(row, "class_code").toString());
}

void Tfrm_courseteacher_mainten::confirm()
{
    // The || chain stops at the first empty field, checked in the order course, teacher, classes.
    if (!require(m_course, m_course->text(), QStringLiteral("课程名不可为空！")) ||
        !require(m_teacher, m_teacher->text(), QStringLiteral("任课教师不可为空！")) ||
        !require(m_classes, m_classes->text(), QStringLiteral("班级列表不可为空！")))
        return;
    const QSqlDatabase db = frame::Database::db();
    QString refusal;
    if (isChange()) {
        // A failed run leaves the dialog open. A refusal is shown on the class field. Only a clean
        // change emits saved and closes.
        if (!run([&] {
                CourseTeachers::change(db, id(), m_course->text(), m_classes->text(), m_teacher->text(), &refusal);
            }))
            return;
        if (!refusal.isEmpty())
            return refuse(m_classes, refusal);
        emit saved();
        closeDialog();
        return;
    }
    // The class-code length comes from the student code layout.
    if (!run([&] {
            CourseTeachers::add(db, m_course->text(), m_grade->text(), m_classes->text(), m_teacher->text(),
                                students::code_layout().ClassLen(), &refusal);
        }))
        return;
    if (!refusal.isEmpty())
        return refuse(m_classes, refusal);
    emit saved();
    // After an add the dialog stays open, and the course is kept for entering more rows of the
    // same course.
    m_classes->clear();
    m_teacher->clear();
    m_course->setFocus();
}

// --- web accounts

Tfrm_Teacher_level::Tfrm_Teacher_level(QWidget *parent)
    : frame::ListWindow(
          QStringLiteral("教师网上权限设置"), QStringLiteral("教师网上权限设置："),
          new frame::GridModel("xj_teacher", "teacher_id",
                        {{"teacher_code", "教师代码（登录名）"}, {"teacher_name", "教师"}, {"right", "权限", frame::GridColumn::Text, 0, true}}),
          parent, frame::toggleDirection(&sort_ascending))
{
    setObjectName("Tfrm_Teacher_level");
    addEditButtons(WebAccounts::remove);
    connect(addPanelButton("btn_clear_pass", "密码清空"), &QPushButton::clicked, this,
            &Tfrm_Teacher_level::clearPassword);
    connect(addPanelButton("btn_import", "教师评估导入"), &QPushButton::clicked, this,
            &Tfrm_Teacher_level::importFromEvaluation);
    // The append box starts checked, is read by importFromEvaluation and is hidden in read-only
    // mode.
    m_append = new QCheckBox(QStringLiteral("追加"), panel());
    m_append->setObjectName("chk_append");
    m_append->setChecked(true);
    panel()->layout()->addWidget(m_append);
    hideWhenReadOnly(m_append);
    // Hidden until showPicker; pick is only reachable in picker mode.
    m_select = addPanelButton("btn_select", "选中", false);
    m_select->hide();
    connect(m_select, &QPushButton::clicked, this, &Tfrm_Teacher_level::pick);
    refresh_query();
}

void Tfrm_Teacher_level::showPicker() { m_select->show(); }

void Tfrm_Teacher_level::loadRows()
{
    // "right" is quoted because RIGHT is an SQL keyword. The column list leaves out the password.
    model()->setQuery(frame::Database::db(),
                      "SELECT teacher_id, teacher_code, teacher_name, \"right\" FROM xj_teacher ORDER BY teacher_id");
}

void Tfrm_Teacher_level::openDialog(bool change)
{
    // Changing needs a row; adding does not.
    if (change && !hasRows())
        return;
    // A new entry keeps the login name already in the dialog.
    const QString code = frame::show_form<Tfrm_teacher_level_mainten>(mdiArea())->code();
    auto *d = openEditor<Tfrm_teacher_level_mainten>(change, QStringLiteral("增加教师网上权限"),
                                                     QStringLiteral("修改教师网上权限"));
    // A change fills every field from the current row; a new entry only gets the remembered login
    // name back.
    if (change)
        d->setRow(*model(), grid()->currentRow());
    else
        d->setCode(code);
}

void Tfrm_Teacher_level::clearPassword()
{
    if (!hasRows() || !MessageBox::confirm(this, QStringLiteral("确定要清空当前教师的密码吗？")))
        return;
    // The id is captured by value before run, so the write doesn't read the grid again.
    const qint64 id = currentId();
    if (run([id] { WebAccounts::clearPassword(frame::Database::db(), id); }))
        MessageBox::information(this, QStringLiteral("清空完成！"));
}

void Tfrm_Teacher_level::importFromEvaluation()
{
    if (!MessageBox::confirm(this, QStringLiteral("确定要从教师评估中导入教师数据吗？")))
        return;
    // The checkbox is read once, outside the lambda.
    const bool append = m_append->isChecked();
    if (run([append] { WebAccounts::importFromEvaluation(frame::Database::db(), append); }))
        refresh_query();
}

void Tfrm_Teacher_level::pick()
{
    // If no class-rights dialog is open, nothing is passed on, and the list still closes.
    if (hasRows())
        if (auto *d = openWindow<Tfrm_teacher_class_mainten>(mdiArea()))
            d->setCode(model()->value(grid()->currentRow(), "teacher_code").toString());
    close();
}

Tfrm_teacher_level_mainten::Tfrm_teacher_level_mainten(QWidget *parent) : frame::EditDialog(parent)
{
    setObjectName("Tfrm_teacher_level_mainten");
    m_code = addEdit("edit_code", "代码", 30);
    m_name = addEdit("edit_name", "姓名", 30);
    m_pass = addEdit("edit_pass", "密码", 12);
    // An empty password is passed to WebAccounts as is; the placeholder tells the user that means
    // it is not changed.
    m_pass->setEchoMode(QLineEdit::Password);
    m_pass->setPlaceholderText(QStringLiteral("不改密码时留空"));
    m_right = addCombo("cmb_right", "权限", {WebAccounts::kCourseTeacher, WebAccounts::kLeader}, true);
    // Clearing the edit text makes the box open without a right shown.
    m_right->setEditText(QString());
    m_code->setFocus();
}

void Tfrm_teacher_level_mainten::setRow(const frame::GridModel &model, int row)
{
    m_code->setText(model.value(row, "teacher_code").toString());
    m_name->setText(model.value(row, "teacher_name").toString());
    m_right->setEditText(model.value(row, "right").toString());
    m_code->setFocus();
}

void Tfrm_teacher_level_mainten::setCode(const QString &code)
{
    m_code->setText(code);
    m_code->setFocus();
}

QString Tfrm_teacher_level_mainten::code() const { return m_code->text(); }

void Tfrm_teacher_level_mainten::confirm()
{
    // Only the name and the right are required here; the code is not checked in this dialog.
    if (!require(m_name, m_name->text(), QStringLiteral("教师不可为空！")) ||
        !require(m_right, m_right->currentText(), QStringLiteral("教师权限不可为空！")))
        return;
    const QSqlDatabase db = frame::Database::db();
    const bool change = isChange();
    if (!run([&] {
            if (change)
                WebAccounts::change(db, id(), m_code->text(), m_name->text(), m_pass->text(), m_right->currentText());
            else
                WebAccounts::add(db, m_code->text(), m_name->text(), m_pass->text(), m_right->currentText());
        }))
        return;
    // The password is cleared after every successful save; after a failure it stays in the field.
    m_pass->clear();
    emit saved();
    // A change closes the dialog. An add stays open with the code and right kept and the name
    // cleared for the next teacher.
    if (change) {
        MessageBox::information(this, QStringLiteral("修改完成！"));
        closeDialog();
        return;
    }
    m_name->clear();
    m_name->setFocus();
    MessageBox::information(this, QStringLiteral("添加完成！"));
}

// --- class rights

Tfrm_Teacher_Class::Tfrm_Teacher_Class(QWidget *parent)
    : frame::ListWindow(QStringLiteral("教师任课班级权限设置"), QStringLiteral("教师网上权限设置："),
                 new frame::GridModel("xj_teacher_class", "teacher_id",
                               {{"teacher_code", "教师代码（登录名）"},
                                {"grade_code", "年级代码"},
                                {"class_code", "班级代码", frame::GridColumn::Text, 0, true},
                                {"course_name", "课程"}}),
                 parent, frame::toggleDirection(&sort_ascending))
{
    setObjectName("Tfrm_Teacher_Class");
    addEditButtons(TeacherClassRights::remove);
    refresh_query();
}

void Tfrm_Teacher_Class::loadRows()
{
    model()->setQuery(frame::Database::db(), "SELECT * FROM xj_teacher_class ORDER BY teacher_id");
}

void Tfrm_Teacher_Class::openDialog(bool change)
{
    if (change && !hasRows())
        return;
    // A new entry keeps the login name already in the dialog.
    const QString code = frame::show_form<Tfrm_teacher_class_mainten>(mdiArea())->code();
    auto *d = openEditor<Tfrm_teacher_class_mainten>(change, QStringLiteral("增加教师任课权限"),
                                                     QStringLiteral("修改教师任课权限"));
    if (change)
        d->setRow(*model(), grid()->currentRow());
    else
        d->setCode(code);
}

Tfrm_teacher_class_mainten::Tfrm_teacher_class_mainten(QWidget *parent) : frame::EditDialog(parent)
{
    setObjectName("Tfrm_teacher_class_mainten");
    m_code = new QLineEdit(this);
    m_code->setObjectName("edit_code");
    m_code->setMaxLength(30);
    auto *pick = new QPushButton(QStringLiteral("..."), this);
    pick->setObjectName("btn_pick");
    pick->setFocusPolicy(Qt::NoFocus); // for the mouse: Enter goes on to the next box
    auto *row = new QHBoxLayout;
    row->addWidget(m_code);
    row->addWidget(pick);
    addRow(QStringLiteral("代码"), row);
    m_class = addEdit("edit_class", "班级", 30);
    m_course = addEdit("edit_course", "课程", 30);
    // The picker opens only when this dialog sits in an MDI area.
    connect(pick, &QPushButton::clicked, this, [this] {
        if (QMdiArea *area = frame::mdiAreaOf(this))
            frame::show_form<Tfrm_Teacher_level>(area)->showPicker();
    });
    m_code->setFocus();
}

void Tfrm_teacher_class_mainten::setRow(const frame::GridModel &model, int row)
{
    m_code->setText(model.value(row, "teacher_code").toString());
    m_class->setText(model.value(row, "class_code").toString());
    m_course->setText(model.value(row, "course_name").toString());
    m_code->setFocus();
}

void Tfrm_teacher_class_mainten::setCode(const QString &code)
{
    m_code->setText(code);
    m_code->setFocus();
}

QString Tfrm_teacher_class_mainten::code() const { return m_code->text(); }

void Tfrm_teacher_class_mainten::confirm()
{
    // The code is not required here; when adding, its existence is reported back through added.
    if (!require(m_class, m_class->text(), QStringLiteral("任课班级不可为空！")) ||
        !require(m_course, m_course->text(), QStringLiteral("课程不可为空！")))
        return;
    const QSqlDatabase db = frame::Database::db();
    if (isChange()) {
        if (run([&] {
                // The grade_end value from the student code layout is passed to both change and
                // add.
                TeacherClassRights::change(db, id(), m_code->text(), m_class->text(), m_course->text(),
                                           students::code_layout().grade_end);
            })) {
            emit saved();
            MessageBox::information(this, QStringLiteral("修改完成！"));
            closeDialog();
        }
        return;
    }
    bool added = false;
    if (!run([&] {
            added = TeacherClassRights::add(db, m_code->text(), m_class->text(), m_course->text(),
                                            students::code_layout().grade_end);
        }))
        return;
    // add returns false when the login code has no account, which is shown on the code field.
    if (!added)
        return refuse(m_code, QStringLiteral("此教师代码在教室权限中不存在，请重新录入！"));
    emit saved();
    // The class text is selected so the next class for the same code and course can be typed over
    // it.
    m_class->selectAll();
    m_class->setFocus();
    MessageBox::information(this, QStringLiteral("添加完成！"));
}

} // namespace scores
