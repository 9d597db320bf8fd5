/*
 * List window of grade groups for one grade. The grade combo filters the rows of ac_grade_group,
 * and the order combo sets the grid's sort direction. Add and edit open the group dialog, and
 * delete goes through deleteGroup with the layout's class length.
 */
#include "GradeGroupWindow.h"

#include "students/RegisterSettings.h"
#include "students/StudCodeLayout.h"

#include "frame/Database.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace students {

using frame::GridColumn;

Tfrm_Grade_Group::Tfrm_Grade_Group(QWidget *parent)
    : ListWindow("年级组设置", "年级组设置：",
                 new frame::GridModel("ac_grade_group", "id",
                                      {{"id", "id", GridColumn::Integer, 0, true},
                                       {"grade_code", "年级代码"},
                                       {"group_name", "组名"},
                                       {"class_code", "班级"}}),
                 parent)
{
    setObjectName("Tfrm_Grade_Group");
    grid()->setObjectName("grid");
    // Column 0 is the id key, kept for lookups but hidden.
    grid()->setColumnHidden(0, true);
    lockGrid();
    m_grade = addFilter("combo_grade", "年级代码：");
    m_order = addFilter("combo_order", "排序方式：");
    m_order->addItems({"升序", "降序"});
    filterRow()->addStretch();
    grid()->sortBy(frame::choiceDirection(m_order));
    run([this] { m_grade->addItems(gradesWithClasses(frame::Database::db())); });
    // The first grade is chosen before the change signal is connected, so the list loads once,
    // through the refresh_query call at the end.
    if (m_grade->count() > 0)
        m_grade->setCurrentIndex(0);
    connect(m_grade, &QComboBox::currentIndexChanged, this, &Tfrm_Grade_Group::refresh_query);
    addEditButtons([](const QSqlDatabase &db, qint64 id) { deleteGroup(db, int(id), code_layout().ClassLen()); });
    refresh_query();
}

void Tfrm_Grade_Group::loadRows()
{
    // Only rows of the grade shown in the combo are loaded; with no grades the filter binds an
    // empty text.
    model()->load(frame::Database::db(), frame::SqlFilter("grade_code = ?", {m_grade->currentText()}));
}

void Tfrm_Grade_Group::openDialog(bool change)
{
    Tfrm_grade_group_mainten *d = editor<Tfrm_grade_group_mainten>();
    // Editing passes the row's key and stored values; adding passes the chosen grade, which the
    // dialog then shows read-only.
    if (change)
        d->startEdit(currentKey(), currentValue("grade_code").toString(), currentValue("group_name").toString(),
                     currentValue("class_code").toString());
    else
        d->startAdd(m_grade->currentText());
}

} // namespace students
