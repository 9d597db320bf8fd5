/*
 * Lists the ac_grade_group rows of the grade chosen in a combo box, in id order. The second combo
 * box sets the sort direction. Changing the grade reruns the query. The add and edit buttons reuse
 * one Tfrm_grade_group_mainten dialog. Delete asks first, passes the layout's class length to
 * deleteGroup, and reloads the list either way.
 */
#include "Tfrm_Grade_Group.h"
#include "Tfrm_grade_group_mainten.h"

#include "students/RegisterSettings.h"
#include "students/StudCodeLayout.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/GridSorter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace students {

Tfrm_Grade_Group::Tfrm_Grade_Group(QWidget *parent)
    : SettingsListWindow("年级组设置", {"年级代码", "组名", "班级"}, parent)
{
    setObjectName("Tfrm_Grade_Group");
    m_grade = new QComboBox(this);
    m_grade->setObjectName("combo_grade");
    m_order = new QComboBox(this);
    m_order->setObjectName("combo_order");
    m_order->addItems({"升序", "降序"});
    toolRow()->addWidget(new QLabel("年级代码：", this));
    toolRow()->addWidget(m_grade);
    toolRow()->addWidget(new QLabel("排序方式：", this));
    toolRow()->addWidget(m_order);
    toolRow()->addStretch();
    sortWith(frame::choiceDirection(m_order));
    // The grades are filled before the grade combo box is connected, so selecting the first grade
    // does not run a query. The explicit refresh_query() below does that.
    fillGrades();
    connect(m_grade, &QComboBox::currentIndexChanged, this, &Tfrm_Grade_Group::refresh_query);
    refresh_query();
}

// Offers only the grades that gradesWithClasses returns. After a database error the combo box
// stays empty, and the query then asks for an empty grade code.
void Tfrm_Grade_Group::fillGrades()
{
    try {
        m_grade->addItems(gradesWithClasses(frame::Database::db()));
    } catch (const frame::DbError &e) {
        showDbError(this, e.message());
    }
    if (m_grade->count() > 0)
        m_grade->setCurrentIndex(0);
}

void Tfrm_Grade_Group::refresh_query()
{
    // The column order matters: editRow() reads columns 0 to 3 as id, grade code, group name and
    // class list.
    runList("SELECT id, grade_code, group_name, class_code FROM ac_grade_group WHERE grade_code = ? ORDER BY id",
            {m_grade->currentText()});
}


void Tfrm_Grade_Group::addRow()
{
    Tfrm_grade_group_mainten *d = openDialog(m_dialog);
    // A new group always belongs to the grade chosen in the list.
    d->startAdd(m_grade->currentText());
    present(d);
}

void Tfrm_Grade_Group::editRow()
{
    if (!hasCurrentRow())
        return;
    Tfrm_grade_group_mainten *d = openDialog(m_dialog);
    d->startEdit(currentValue(0).toString(), currentValue(1).toString(), currentValue(2).toString(),
                 currentValue(3).toString());
    present(d);
}

void Tfrm_Grade_Group::deleteRow()
{
    if (!hasCurrentRow())
        return;
    if (!frame::MessageBox::confirm(this, "确定要删除吗？"))
        return;
    try {
        deleteGroup(frame::Database::db(), currentRowId(), code_layout().ClassLen());
    } catch (const frame::DbError &e) {
        showDbError(this, e.message());
    }
    // Reloads even after a failed delete, so the list shows what is really stored.
    refresh_query();
}

} // namespace students
