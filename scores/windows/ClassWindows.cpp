/*
 * Shows the ac_class rows ordered by class_code and handles the class edit dialog. The list
 * window's buttons add, change or delete a class, update head counts and import classes from the
 * register. Each database step runs inside run() and refreshes the grid only when run reports
 * success. Tfrm_class_mainten passes its five fields to ClassSettings and turns the returned check
 * into a refusal on the matching field.
 */
#include "ClassWindows.h"
#include "scores/ClassSettings.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/KeyFilters.h"
#include "frame/windows/ShowForm.h"

#include <QLineEdit>
#include <QPushButton>

namespace scores {

using frame::MessageBox;

TFclass_design::TFclass_design(QWidget *parent)
    : frame::ListWindow(QStringLiteral("班级设置"), QStringLiteral("班级设置："),
                 new frame::GridModel("ac_class", "id",
                               {{"grade_code", "年级代码"},
                                {"class_code", "班级代码"},
                                {"class_name", "班级名称"},
                                {"prsnum", "班级人数", frame::GridColumn::Integer},
                                {"charge_teacher", "班主任"}}),
                 parent, frame::toggleDirection(&m_ascending))
{
    setObjectName("TFclass_design");
    lockGrid();
    hideWhenReadOnly(panel());
    connect(addPanelButton("btn_add", "添加"), &QPushButton::clicked, this, [this] { openDialog(false); });
    connect(addPanelButton("btn_modi", "修改"), &QPushButton::clicked, this, [this] { openDialog(true); });
    connect(addPanelButton("btn_del", "删除"), &QPushButton::clicked, this, &TFclass_design::deleteRow);
    connect(addPanelButton("btn_update_num", "更新人数"), &QPushButton::clicked, this,
            &TFclass_design::updateHeadCounts);
    connect(addPanelButton("btn_import", "从学籍调入"), &QPushButton::clicked, this,
            &TFclass_design::importFromRegister);
    refresh_query();
}

void TFclass_design::loadRows()
{
    model()->setQuery(frame::Database::db(), "SELECT * FROM ac_class ORDER BY class_code");
}

void TFclass_design::openDialog(bool change)
{
    auto *d = openEditor<Tfrm_class_mainten>(change, QStringLiteral("增加班级"), QStringLiteral("修改班级"));
    // Rows are copied into the dialog only when it opened and is changing an existing row.
    if (d && change)
        d->setRow(*model(), grid()->currentRow());
}

void TFclass_design::deleteRow()
{
    // Nothing happens on an empty grid or when the user declines.
    if (!hasRows() || !MessageBox::confirm(this, QStringLiteral("确认要删除此班级记录吗？"), QStringLiteral("提示"),
                                           QMessageBox::Yes | QMessageBox::No))
        return;
    const qint64 id = currentId();
    if (run([id] { ClassSettings::remove(frame::Database::db(), id); }))
        refresh_query();
}

void TFclass_design::updateHeadCounts()
{
    if (!MessageBox::confirm(this, QStringLiteral("确定要对班级人数进行更新吗？"), QStringLiteral("提示"),
                             QMessageBox::Yes | QMessageBox::No))
        return;
    QList<qint64> ids;
    // Collects the id key of each row that the grid reports, in that order.
    for (const int row : grid()->rowsFromCurrent())
        ids << model()->key(row).toLongLong();
    if (!run([&ids] { ClassSettings::updateHeadCounts(frame::Database::db(), ids); }))
        return;
    refresh_query();
    // The refresh is done first, and then the first row is selected.
    grid()->selectFirstRow();
}

void TFclass_design::importFromRegister()
{
    if (!MessageBox::confirm(this, QStringLiteral("确定要从学籍管理中调入吗？")))
        return;
    if (!run([] { ClassSettings::importFromRegister(frame::Database::db()); }))
        return;
    refresh_query();
    MessageBox::information(this, QStringLiteral("调入完毕！"));
}

Tfrm_class_mainten::Tfrm_class_mainten(QWidget *parent) : frame::EditDialog(parent)
{
    setObjectName("Tfrm_class_mainten");
    m_name = addEdit("edit_classname", "班级名称：", 50);
    m_grade = addEdit("edit_gradecode", "年级代码：", 4);
    m_class = addEdit("edit_classcode", "班级代码：", 6);
    m_teacher = addEdit("edit_teacher", "班主任：", 10);
    m_count = addEdit("edit_prsnum", "人数：", 5);
    // Grade code, class code and head count accept digits only; name and teacher stay free text.
    for (QLineEdit *e : {m_grade, m_class, m_count})
        frame::digitsOnly(e);
}

void Tfrm_class_mainten::setRow(const frame::GridModel &model, int row)
{
    m_name->setText(model.value(row, "class_name").toString());
    m_grade->setText(model.value(row, "grade_code").toString());
    m_class->setText(model.value(row, "class_code").toString());
    m_teacher->setText(model.value(row, "charge_teacher").toString());
    m_count->setText(model.value(row, "prsnum").toString());
}

void Tfrm_class_mainten::confirm()
{
    // The head count goes through as text, and ClassSettings decides whether it is a BadHeadCount.
    const ClassRow row{m_grade->text(), m_class->text(), m_name->text(), m_count->text(), m_teacher->text()};
    const QSqlDatabase db = frame::Database::db();
    ClassSettings::Check check = ClassSettings::Check::Ok;
    const bool change = isChange();
    const qint64 rowId = id();
    // If run fails, the dialog returns before looking at check, which starts as Ok.
    if (!run([&] { check = change ? ClassSettings::change(db, rowId, row) : ClassSettings::add(db, row); }))
        return;
    // Each failed check is refused on the field it concerns; empty class code and duplicates both
    // point at the class code field.
    switch (check) {
    case ClassSettings::Check::EmptyGrade: return refuse(m_grade, ClassSettings::message(check));
    case ClassSettings::Check::EmptyClass:
    case ClassSettings::Check::Duplicate: return refuse(m_class, ClassSettings::message(check));
    case ClassSettings::Check::BadHeadCount: return refuse(m_count, ClassSettings::message(check));
    case ClassSettings::Check::Ok: break;
    }
    emit saved();
    // A change resets the dialog and closes it. An add stays open for the next class, clearing
    // class, count and teacher but keeping name and grade.
    if (change) {
        prepare(windowTitle(), 0);
        closeDialog();
        return;
    }
    m_class->clear();
    m_count->clear();
    m_teacher->clear();
    m_grade->setFocus();
}

} // namespace scores
