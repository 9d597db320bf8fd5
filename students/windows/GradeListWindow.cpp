/*
 * Grade list window over xj_grade_info. Rows load ordered by grade code, add and edit open the
 * grade dialog, and deleting removes the grade by its code through deleteGrade. Its model,
 * GradeGrid, lets a grade name be edited in the grid but runs each new name through checkGradeName
 * first.
 */
#include "GradeListWindow.h"

#include "students/RegisterSettings.h"

#include "frame/Database.h"

namespace students {

using frame::GridColumn;

namespace {

// Grades edited in place: the code is the row's key and stays as it is; a
// name passes the dialog's check and is written when the row is left.
class GradeGrid : public frame::GridModel {
public:
    GradeGrid()
        : frame::GridModel("xj_grade_info", "id",
                           {{"id", "id", GridColumn::Integer, 0, true},
                            {"grade_code", "年级代码", GridColumn::Text, 0, true},
                            {"grade_name", "年级名称", GridColumn::Text, 50}})
    {
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        // Only an edit of an editable grade_name cell is checked; every other role and column goes
        // straight to the base model.
        if (role == Qt::EditRole && index.isValid() && (flags(index) & Qt::ItemIsEditable) &&
            columns()[index.column()].field == QLatin1String("grade_name")) {
            if (const Refusal r = checkGradeName(value.toString()); !r.isEmpty()) {
                emit refused(r.message);
                // A refused name is reported through refused and not written, so the cell keeps
                // its old value.
                return false;
            }
        }
        return frame::GridModel::setData(index, value, role);
    }
};

} // namespace

TFgrade_design::TFgrade_design(QWidget *parent)
    : ListWindow("年级设置", "年级设置：", new GradeGrid, parent)
{
    setObjectName("TFgrade_design");
    grid()->setObjectName("grid");
    grid()->setColumnHidden(0, true);
    // Deleting first asks this question with Yes/No buttons.
    addEditButtons("确认要删除此记录吗？", QMessageBox::Yes | QMessageBox::No);
    refresh_query();
}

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
    // The key is turned into its row to read grade_code, since deleteGrade works by code, not by
    // id.
    deleteGrade(frame::Database::db(), model()->value(model()->rowOfKey(key), "grade_code").toString());
}

} // namespace students
