/*
 * Lists the xj_class_info table in a grid that edits cells in place. Its commands add and edit
 * through Tfrm_class_mainten, delete, refresh head counts and print. ListWindow drives loadRows,
 * openDialog, deleteQuestion and removeRow. Each of them reads the keyed or current row from the
 * model, and the delete steps pass its class_code to the register-settings functions together with
 * the shared database. After a head-count refresh the list is queried again, so the grid shows the
 * new counts.
 */
#include "ClassListWindow.h"

#include "students/RegisterSettings.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/ReportPreview.h"

#include <QDate>
#include <QPushButton>

namespace students {

using frame::GridColumn;

namespace {

// Classes edited in place: the grade and class codes stay as they are; the
// other cells pass the dialog's checks. A cell is written as soon as it is
// accepted, so that a new name and the renaming of the class's students go
// in one transaction; an emptied count is 0, as in the dialog.
class ClassGrid : public frame::GridModel {
public:
    // The columns marked true are id and the two codes, the ones the comment above keeps
    // unchanged.
    ClassGrid()
        : frame::GridModel("xj_class_info", "id",
                           {{"id", "id", GridColumn::Integer, 0, true},
                            {"grade_code", "年级代码", GridColumn::Text, 0, true},
                            {"class_code", "班级代码", GridColumn::Text, 0, true},
                            {"class_name", "班级名称", GridColumn::Text, 50},
                            {"class_prsnum", "班级人数", GridColumn::Integer},
                            {"charge_teacher", "班主任", GridColumn::Text, 10}})
    {
        setWriteBack(WriteBack::AtOnce);
        // Runs with the row just written; students are renamed only when class_name changed, keyed
        // by the row's class_code, so teacher or count edits leave them alone.
        setWriteAlongside([this](const QSqlDatabase &db, int row) {
            if (isChanged(row, QStringLiteral("class_name")))
                renameClassStudents(db, value(row, QStringLiteral("class_code")).toString(),
                                    value(row, QStringLiteral("class_name")).toString());
        });
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        // Other roles, invalid indexes and non-editable cells go straight to the base without any
        // check.
        if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
            return frame::GridModel::setData(index, value, role);
        const QString &field = columns()[index.column()].field;
        // Only the edited field is filled; the others stay default, so the check sees the new
        // value alone.
        ClassEntry entry;
        QVariant typed = value;
        if (field == QLatin1String("class_name"))
            entry.className = value.toString();
        else if (field == QLatin1String("charge_teacher"))
            entry.teacher = value.toString();
        else if (field == QLatin1String("class_prsnum")) {
            entry.count = value.toString();
            // For example, an emptied or all-blank count: the check sees the raw text, and if it
            // is accepted the cell stores 0.
            if (entry.count.trimmed().isEmpty())
                typed = 0;
        }
        if (const Refusal r = checkClassDetails(entry); !r.isEmpty()) {
            // The message goes out through refused, and returning false leaves the cell as it was.
            emit refused(r.message);
            return false;
        }
        return frame::GridModel::setData(index, typed, role);
    }
};

} // namespace

TFclass_design::TFclass_design(QWidget *parent)
    : ListWindow("班级设置", "班级设置：", new ClassGrid, parent, frame::toggleDirection(&m_sortAscending))
{
    setObjectName("TFclass_design");
    grid()->setObjectName("grid");
    // Column 0 is the id, kept for keys but not shown.
    grid()->setColumnHidden(0, true);
    addEditButtons(QString(), QMessageBox::Yes | QMessageBox::No);
    connect(addPanelButton("btn_print", "打印", false), &QPushButton::clicked, this, &TFclass_design::printList);
    connect(addPanelButton("btn_count", "更新人数", false), &QPushButton::clicked, this, &TFclass_design::head_count_refresh);
    // The list is loaded as soon as the window is built.
    refresh_query();
}

void TFclass_design::loadRows() { model()->load(frame::Database::db(), {}, "class_code"); }

void TFclass_design::openDialog(bool change)
{
    Tfrm_class_mainten *d = editor<Tfrm_class_mainten>();
    if (!change) {
        d->startAdd();
        return;
    }
    // The leading empty member stands for the id text, which startEdit does not read; the id goes
    // separately as currentKey.
    d->startEdit(currentKey(), {{},
                                currentValue("grade_code").toString(),
                                currentValue("class_code").toString(),
                                currentValue("class_name").toString(),
                                currentValue("charge_teacher").toString(),
                                currentValue("class_prsnum").toString()});
}

QString TFclass_design::deleteQuestion(const QVariant &key)
{
    // The key is turned into its row to read class_code, since studentsInClass and deleteClass
    // both work by class code.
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
    // Deletion goes by class_code, not by the id key.
    deleteClass(frame::Database::db(), model()->value(model()->rowOfKey(key), "class_code").toString());
}

void TFclass_design::head_count_refresh()
{
    if (!frame::MessageBox::confirm(this, "确定要对班级人数进行更新吗？", "提示", QMessageBox::Yes | QMessageBox::No))
        return;
    // The keys are gathered as ids before the refresh, so refreshHeadCounts gets ids rather than
    // grid row numbers.
    QList<int> ids;
    for (const int row : grid()->rowsFromCurrent())
        ids << model()->key(row).toInt();
    run([&] { refreshHeadCounts(frame::Database::db(), ids); });
    refresh_query();
}

QString TFclass_design::reportName() { return QStringLiteral("rep_class"); }

frame::Report TFclass_design::classReport() const
{
    frame::Report report(reportName());
    report.setValue("title", "班级明细表");
    report.setValue("print_date", QDate::currentDate());
    // Rows come from the grid's own model rather than model(), so the report follows the order the
    // grid shows.
    report.setRows("rows", grid()->model());
    return report;
}

// Shows a preview of the same report that classReport returns.
void TFclass_design::printList() { frame::previewReport(this, classReport()); }

} // namespace students
