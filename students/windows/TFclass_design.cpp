/*
 * Runs the class list over xj_class_info, with the hidden id column as the key and rows ordered by
 * class_code. It opens one Tfrm_class_mainten editor to add or change a class. No fixed delete
 * question is passed; deleteQuestion() builds one per class from its student count, and
 * removeRow() deletes by class code. It also refreshes head counts for selected rows and prints
 * the grid as the rep_class report.
 */
#include "TFclass_design.h"

#include "students/RegisterSettings.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/ReportPreview.h"

#include <QDate>
#include <QPushButton>

namespace students {

using frame::GridColumn;

TFclass_design::TFclass_design(QWidget *parent)
    : ListWindow("班级设置", "班级设置：",
                 new frame::GridModel("xj_class_info", "id",
                                      {{"id", "id", GridColumn::Integer, 0, true},
                                       {"grade_code", "年级代码"},
                                       {"class_code", "班级代码"},
                                       {"class_name", "班级名称"},
                                       {"class_prsnum", "班级人数", GridColumn::Integer},
                                       {"charge_teacher", "班主任"}}),
                 parent, frame::toggleDirection(&m_sortAscending))
{
    setObjectName("TFclass_design");
    grid()->setObjectName("grid");
    grid()->setColumnHidden(0, true);
    lockGrid();
    addEditButtons(QString(), QMessageBox::Yes | QMessageBox::No);
    connect(addPanelButton("btn_print", "打印", false), &QPushButton::clicked, this, &TFclass_design::printList);
    connect(addPanelButton("btn_count", "更新人数", false), &QPushButton::clicked, this, &TFclass_design::head_count_refresh);
    refresh_query();
}

// Loads every class with no filter, sorted by class code.
void TFclass_design::loadRows() { model()->load(frame::Database::db(), {}, "class_code"); }

void TFclass_design::openDialog(bool change)
{
    Tfrm_class_mainten *d = editor<Tfrm_class_mainten>();
    if (!change) {
        d->startAdd();
        return;
    }
    // The ClassEntry id is left empty; the key goes as startEdit's first argument. The head count
    // travels as text, in the order that Tfrm_class_mainten::confirm() also uses.
    d->startEdit(currentKey(), {{},
                                currentValue("grade_code").toString(),
                                currentValue("class_code").toString(),
                                currentValue("class_name").toString(),
                                currentValue("charge_teacher").toString(),
                                currentValue("class_prsnum").toString()});
}

// Finds the class code of the row with this key and counts that class's students. Zero gives the
// plain question; otherwise the count is put into the longer question, for example 35 gives
// "共35人".
QString TFclass_design::deleteQuestion(const QVariant &key)
{
    const QString code = model()->value(model()->rowOfKey(key), "class_code").toString();
    const int students = studentsInClass(frame::Database::db(), code);
    // Only the class row goes; the question says so when the class still has students.
    return students == 0 ? QStringLiteral("确认要删除此班级记录吗？")
                         : QStringLiteral("学生学籍表中存在此班学生的数据（共%1人）。删除班级只删除班级设置中的这一行，"
                                          "这些学生的档案仍保留在学籍表中。确认要删除此班级记录吗？")
                               .arg(students);
}

void TFclass_design::removeRow(const QVariant &key)
{
    // The delete works by class code rather than by the id key.
    deleteClass(frame::Database::db(), model()->value(model()->rowOfKey(key), "class_code").toString());
}

void TFclass_design::head_count_refresh()
{
    if (!frame::MessageBox::confirm(this, "确定要对班级人数进行更新吗？", "提示", QMessageBox::Yes | QMessageBox::No))
        return;
    QList<int> ids;
    // The ids of the rows that rowsFromCurrent() returns, taken from the model's key column.
    for (const int row : grid()->rowsFromCurrent())
        ids << model()->key(row).toInt();
    run([&] { refreshHeadCounts(frame::Database::db(), ids); });
    // The list is reloaded so that the new counts show.
    refresh_query();
}

QString TFclass_design::reportName() { return QStringLiteral("rep_class"); }

frame::Report TFclass_design::classReport() const
{
    // The report is named by reportName(), dated today, and its rows come from the grid's model.
    frame::Report report(reportName());
    report.setValue("title", "班级明细表");
    report.setValue("print_date", QDate::currentDate());
    report.setRows("rows", grid()->model());
    return report;
}

void TFclass_design::printList() { frame::previewReport(this, classReport()); }

} // namespace students
