#include "TFclass_design.h"
#include "Tfrm_class_mainten.h"

#include "students/RegisterSettings.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/GridSorter.h"
#include "frame/windows/ReportPreview.h"

#include <QDate>
#include <QPushButton>
#include <QTableView>
#include <QShowEvent>

namespace students {

TFclass_design::TFclass_design(QWidget *parent)
    : SettingsListWindow("班级设置", {"年级代码", "班级代码", "班级名称", "班级人数", "班主任"}, parent)
{
    setObjectName("TFclass_design");
    QPushButton *print = addButton("btn_print", "打印");
    QPushButton *count = addButton("btn_count", "更新人数");
    connect(print, &QPushButton::clicked, this, &TFclass_design::printList);
    connect(count, &QPushButton::clicked, this, &TFclass_design::head_count_refresh);
    sortWith(frame::toggleDirection(&m_sortAscending));
    refresh_query();
}

void TFclass_design::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        m_sortAscending = true;
    SettingsListWindow::showEvent(event);
}

void TFclass_design::refresh_query()
{
    runList("SELECT id, grade_code, class_code, class_name, class_prsnum, charge_teacher FROM xj_class_info "
            "ORDER BY class_code");
}


void TFclass_design::addRow()
{
    Tfrm_class_mainten *d = openDialog(m_dialog);
    d->startAdd();
    present(d);
}

void TFclass_design::editRow()
{
    if (!hasCurrentRow())
        return;
    Tfrm_class_mainten *d = openDialog(m_dialog);
    d->startEdit(currentValue(0).toString(),
                 {{},
                  currentValue(1).toString(),
                  currentValue(2).toString(),
                  currentValue(3).toString(),
                  currentValue(5).toString(),
                  currentValue(4).toString()});
    present(d);
}

void TFclass_design::deleteRow()
{
    if (!hasCurrentRow())
        return;
    const QString code = currentValue(2).toString();
    try {
        const QSqlDatabase db = frame::Database::db();
        const int students = studentsInClass(db, code);
        // Only the class row goes; the question says so when the class still has students.
        const QString question = students == 0
            ? QStringLiteral("确认要删除此班级记录吗？")
            : QStringLiteral("学生学籍表中存在此班学生的数据（共%1人）。删除班级只删除班级设置中的这一行，"
                             "这些学生的档案仍保留在学籍表中。确认要删除此班级记录吗？")
                  .arg(students);
        if (!frame::MessageBox::confirm(this, question, "提示", QMessageBox::Yes | QMessageBox::No))
            return;
        deleteClass(db, code);
    } catch (const frame::DbError &e) {
        showDbError(this, e.message());
    }
    refresh_query();
}

void TFclass_design::head_count_refresh()
{
    if (!frame::MessageBox::confirm(this, "确定要对班级人数进行更新吗？", "提示", QMessageBox::Yes | QMessageBox::No))
        return;
    try {
        refreshHeadCounts(frame::Database::db(), idsFromCurrentRow());
    } catch (const frame::DbError &e) {
        showDbError(this, e.message());
    }
    refresh_query();
}

QString TFclass_design::reportName() { return QStringLiteral("rep_class"); }

frame::Report TFclass_design::classReport() const
{
    frame::Report report(reportName());
    report.setValue("title", "班级明细表");
    report.setValue("print_date", QDate::currentDate());
    report.setRows("rows", grid()->model());
    return report;
}

void TFclass_design::printList() { frame::previewReport(this, classReport()); }

} // namespace students
