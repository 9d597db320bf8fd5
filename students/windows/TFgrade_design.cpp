#include "TFgrade_design.h"
#include "Tfrm_grade_mainten.h"

#include "students/RegisterSettings.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"

namespace students {

TFgrade_design::TFgrade_design(QWidget *parent) : SettingsListWindow("年级设置", {"年级代码", "年级名称"}, parent)
{
    setObjectName("TFgrade_design");
    refresh_query();
}

void TFgrade_design::refresh_query()
{
    runList("SELECT id, grade_code, grade_name FROM xj_grade_info ORDER BY grade_code");
}


void TFgrade_design::addRow()
{
    Tfrm_grade_mainten *d = openDialog(m_dialog);
    d->startAdd();
    present(d);
}

void TFgrade_design::editRow()
{
    if (!hasCurrentRow())
        return;
    Tfrm_grade_mainten *d = openDialog(m_dialog);
    d->startEdit(currentValue(0).toString(), currentValue(1).toString(), currentValue(2).toString());
    present(d);
}

void TFgrade_design::deleteRow()
{
    if (!hasCurrentRow())
        return;
    if (!frame::MessageBox::confirm(this, "确认要删除此记录吗？", "提示", QMessageBox::Yes | QMessageBox::No))
        return;
    try {
        deleteGrade(frame::Database::db(), currentValue(1).toString());
    } catch (const frame::DbError &e) {
        showDbError(this, e.message());
    }
    refresh_query();
}

} // namespace students
