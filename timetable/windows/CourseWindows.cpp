/*
 * Provides the course list and its dialog. The list sorts by course and edits its type column
 * through a combo that offers 主课 and 副课, the same two types as the dialog's box. The dialog saves
 * through saveCourse. After each save that keeps it open it remembers the grade for the next
 * prepared(), and after a new row it moves the course box on through suggestedCourses.
 */
#include "CourseWindows.h"

#include "frame/Database.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>

namespace timetable {

namespace {

// The type cell offers the two types, as the dialog's list does.
class CourseTypeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setObjectName("combo_type");
        box->addItems({QStringLiteral("主课"), QStringLiteral("副课")});
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // setCurrentText only selects a matching item, so a stored type that is neither of the two
        // leaves the box on its first item.
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Writes the chosen text with the default EditRole; the combo's two items are the only
        // limit on the value.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }
};

} // namespace

Tfrm_course_mainten::Tfrm_course_mainten(QWidget *parent) : BasicDialog("Tfrm_course_mainten", parent)
{
    m_course = addTableCombo("combo_course", QStringLiteral("课程"), "pk_course", "course", suggestedCourses());
    m_type = addCombo("combo_type", QStringLiteral("类型"), {QStringLiteral("主课"), QStringLiteral("副课")}, false);
    m_grade = addTableCombo("cmb_grade", QStringLiteral("年级"), "pk_course", "grade_name", {});
    addMemo();
}

// Only the course box starts empty; grade, type and note keep what they showed.
void Tfrm_course_mainten::prepared()
{
    // The grade list is refilled each time, and the edit text is set from m_lastGrade afterwards
    // because clear() empties it.
    m_grade->clear();
    m_grade->addItems(grades());
    m_grade->setEditText(m_lastGrade);
}

void Tfrm_course_mainten::setValues(const QString &course, const QString &type, const QString &grade,
                                    const QString &memo)
{
    m_course->setEditText(course);
    m_type->setCurrentText(type);
    m_grade->setEditText(grade);
    m_memo->setPlainText(memo);
}

void Tfrm_course_mainten::confirm()
{
    SaveResult r;
    if (!saveForNextEntry([&] {
            return saveCourse(frame::Database::db(), int(id()), m_grade->currentText(), m_course->currentText(),
                              m_type->currentText(), memoText(m_memo));
        }, &r))
        return;
    // Recorded only after a save that keeps the dialog open, so the next prepared() puts this
    // grade back.
    m_lastGrade = m_grade->currentText();
    if (r.inserted)
        m_course->setEditText(nextListEntry(suggestedCourses(), m_course->currentText().trimmed()));
    m_course->setFocus();
}

Tfrm_course::Tfrm_course(QWidget *parent)
    : TimetableList("Tfrm_course", QStringLiteral("课程设置"), "pk_course",
                    {{"grade_name", "年级"}, {"course", "课程名称"}, {"type", "类型"}, {"memo", "备注"}}, "course",
                    QStringLiteral("这样，与本课程相关的数据将全部被删除，确定要删除吗？"), BasicList::Courses, parent)
{
    // The type column is found by name in the model rather than by a fixed index.
    grid()->setItemDelegateForColumn(model()->columnOf("type"), new CourseTypeDelegate(grid()));
}

void Tfrm_course::openDialog(bool change)
{
    auto *d = openEditor<Tfrm_course_mainten>(change, "新增课程", "修改课程");
    if (change && d)
        d->setValues(currentValue("course").toString(), currentValue("type").toString(),
                     currentValue("grade_name").toString(), currentValue("memo").toString());
}

void Tfrm_course::deleteRow(qint64 id) { deleteCourse(frame::Database::db(), int(id)); }

} // namespace timetable
