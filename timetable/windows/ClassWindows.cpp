/*
 * Provides the class list window and its add/change dialog. Tfrm_class lists pk_class ordered by
 * grade and class code and deletes rows through deleteClass. On a change it fills the dialog with
 * the selected row's values. The dialog saves through saveClass; when it stays open it clears
 * teacher and note, and after a new row it advances the class box.
 */
#include "ClassWindows.h"

#include "frame/Database.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace timetable {

Tfrm_class_mainten::Tfrm_class_mainten(QWidget *parent) : BasicDialog("Tfrm_class_mainten", parent)
{
    m_grade = addTableCombo("combo_grade", QStringLiteral("年级"), "pk_class", "grade_name", {});
    m_class = addTableCombo("combo_class", QStringLiteral("班级"), "pk_class", "class_code", classNumbers());
    m_teacher = addTableEdit("edit_teacher", QStringLiteral("班主任"), "pk_class", "teacher");
    addMemo();
}

void Tfrm_class_mainten::prepared()
{
    // The typed grade is kept across the refill, since clear() also empties an editable box's
    // text.
    const QString keep = m_grade->currentText();
    m_grade->clear();
    m_grade->addItems(grades());
    m_grade->setEditText(keep);
    m_memo->clear();
}

void Tfrm_class_mainten::setValues(const QString &grade, const QString &cls, const QString &teacher, const QString &memo)
{
    m_grade->setEditText(grade);
    m_class->setEditText(cls);
    m_teacher->setText(teacher);
    m_memo->setPlainText(memo);
}

void Tfrm_class_mainten::confirm()
{
    SaveResult r;
    if (!saveForNextEntry([&] {
            return saveClass(frame::Database::db(), int(id()), m_grade->currentText(), m_class->currentText(),
                             m_teacher->text(), memoText(m_memo));
        }, &r))
        return;
    // Only an insert moves the class box on. A change never reaches here, because saveForNextEntry
    // closed the dialog and returned false.
    if (r.inserted)
        m_class->setEditText(nextListEntry(classNumbers(), m_class->currentText().trimmed()));
    m_teacher->clear();
    m_memo->clear();
    m_teacher->setFocus();
}

Tfrm_class::Tfrm_class(QWidget *parent)
    : TimetableList("Tfrm_class", QStringLiteral("班级设置"), "pk_class",
                    {{"grade_name", "年级名称"}, {"class_code", "班级"}, {"teacher", "班主任"}, {"memo", "备注"}},
                    "grade_name, class_code", QStringLiteral("这样，与本班级相关的数据将全部被删除，确定要删除吗？"),
                    BasicList::Classes, parent)
{
}

void Tfrm_class::openDialog(bool change)
{
    auto *d = openEditor<Tfrm_class_mainten>(change, "新增班级", "修改班级");
    // Only a change dialog is filled from the selected row; a new-row dialog keeps what prepared()
    // left, and a null dialog is skipped.
    if (change && d)
        d->setValues(currentValue("grade_name").toString(), currentValue("class_code").toString(),
                     currentValue("teacher").toString(), currentValue("memo").toString());
}

void Tfrm_class::deleteRow(qint64 id) { deleteClass(frame::Database::db(), int(id)); }

} // namespace timetable
