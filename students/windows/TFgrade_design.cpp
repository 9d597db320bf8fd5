/*
 * Runs the grade list over xj_grade_info, ordered by grade code, with a fixed delete question. It
 * edits through a Tfrm_grade_mainten editor, and deleteGrade removes grades by grade code.
 */
#include "TFgrade_design.h"

#include "students/RegisterSettings.h"

#include "frame/Database.h"

namespace students {

using frame::GridColumn;

TFgrade_design::TFgrade_design(QWidget *parent)
    : ListWindow("年级设置", "年级设置：",
                 new frame::GridModel("xj_grade_info", "id",
                                      {{"id", "id", GridColumn::Integer, 0, true},
                                       {"grade_code", "年级代码"},
                                       {"grade_name", "年级名称"}}),
                 parent)
{
    setObjectName("TFgrade_design");
    grid()->setObjectName("grid");
    grid()->setColumnHidden(0, true);
    lockGrid();
    addEditButtons("确认要删除此记录吗？", QMessageBox::Yes | QMessageBox::No);
    refresh_query();
}

// Loads every grade with no filter, sorted by grade code.
void TFgrade_design::loadRows() { model()->load(frame::Database::db(), {}, "grade_code"); }

void TFgrade_design::openDialog(bool change)
{
    Tfrm_grade_mainten *d = editor<Tfrm_grade_mainten>();
    if (change)
        d->startEdit(currentKey(), currentValue("grade_code").toString(), currentValue("grade_name").toString());
    else
        d->startAdd();
}

void TFgrade_design::removeRow(const QVariant &key)
{
    // The row is looked up by its key, but the delete works on its grade code.
    deleteGrade(frame::Database::db(), model()->value(model()->rowOfKey(key), "grade_code").toString());
}

} // namespace students
