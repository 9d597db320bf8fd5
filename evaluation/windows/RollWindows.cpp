/*
 * Works on the teacher roll eva_teacher_list and the class-teacher roll eva_class_teacher, through
 * two list windows, an entry dialog and an Excel import dialog. Tfrm_teacher shows the roll in a
 * grid where each edited cell is checked with checkRollRow against the whole row and written at
 * once. Additions and changes go through Tfrm_teacher_mainten, bulk loads through Tfrm_imp_excel.
 * Each of these sets m_rollChanged, and closing the roll window with the flag set asks for the
 * class-teacher roll to be regenerated and opens Tfrm_class_teacher. There
 * generateClassTeacherRoll rebuilds that roll, and its grid only displays it.
 */
#include "RollWindows.h"
#include "ReportActions.h"
#include "evaluation/EvaluationReport.h"
#include "evaluation/ScoreComputation.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Workbook.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/GridToExcel.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

namespace evaluation {

using frame::MessageBox;

namespace {

// The roll has no key column of its own: a row is addressed by its grade,
// number and course as loaded (a NULL part matching NULL).
const QString kRollSelect =
    QStringLiteral("SELECT id, teacher_name, grade_code, class_code, course_name FROM eva_teacher_list");
// Same order as kRollSelect and as entryOf fills RollEntry: number, name, grade, class list,
// course.
const QStringList kRollFields{"id", "teacher_name", "grade_code", "class_code", "course_name"};

// value() gives an empty string for a missing column, so a row of three cells gets an empty class
// list and course.
RollEntry entryOf(const QStringList &values)
{
    return {values.value(0), values.value(1), values.value(2), values.value(3), values.value(4)};
}

// The roll edited in place: a changed cell passes the entry dialog's checks
// for the whole row, then is written at once by the row's key.
class RollGrid : public frame::GridModel {
public:
    // The key order is grade_code, id, course_name, which setData relies on when it builds the
    // loaded entry; written runs after a stored value has changed.
    RollGrid(std::function<void()> written, QObject *parent)
        : frame::GridModel("eva_teacher_list", QStringList{"grade_code", "id", "course_name"},
                           {{"id", "编号"},
                            {"teacher_name", "教师姓名"},
                            {"grade_code", "年级代码"},
                            {"class_code", "班级列表"},
                            {"course_name", "课程名"}},
                           parent),
          m_written(std::move(written))
    {
        // Each accepted cell goes to the table straight away rather than waiting for a save step.
        setWriteBack(WriteBack::AtOnce);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        // Other roles, invalid indexes and read-only cells go to the base class without the roll
        // checks.
        if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
            return frame::GridModel::setData(index, value, role);
        const int row = index.row();
        QStringList now;
        // The row is read in kRollFields order so that index.column() picks the same field in now;
        // this holds only while the grid columns keep the order given to the constructor.
        for (const QString &field : kRollFields)
            now << this->value(row, field).toString();
        const QStringList key = [&] {
            QStringList k;
            for (const QVariant &part : this->key(row).toList())
                k << part.toString();
            return k;
        }();
        // Built from the key the row was loaded with (key[1] number, key[0] grade, key[2] course);
        // name and class list stay empty.
        const RollEntry loaded{key.value(1), {}, key.value(0), {}, key.value(2)};
        // The check sees the whole row as it would be: changing the course cell of the row with
        // number 7 and grade 3 checks number 7, grade 3 and the new course against the loaded key.
        now[index.column()] = value.toString();
        RollCheck c = RollCheck::Ok;
        // A database error refuses the edit through writeFailed, while a failed check refuses it
        // through refused with the rollMessage text.
        try {
            c = checkRollRow(frame::Database::db(), loaded, entryOf(now));
        } catch (const frame::DbError &e) {
            emit writeFailed(e.message());
            return false;
        }
        if (c != RollCheck::Ok) {
            emit refused(rollMessage(c));
            return false;
        }
        // m_written fires only when the stored value really differs, so typing a cell's old text
        // again does not mark the roll as changed.
        const QVariant before = data(index, Qt::EditRole);
        if (!frame::GridModel::setData(index, value, role))
            return false;
        if (data(index, Qt::EditRole) != before)
            m_written();
        return true;
    }

private:
    std::function<void()> m_written;
};

// Index 0 is 升序 and 1 is 降序; the grid's sort direction follows the box through
// frame::choiceDirection.
QComboBox *sortBox(frame::ListWindow *w)
{
    QComboBox *box = w->addFilter("combo_sort", QStringLiteral("排序方式："));
    box->addItems({QStringLiteral("升序"), QStringLiteral("降序")});
    w->filterRow()->addStretch();
    w->grid()->sortBy(frame::choiceDirection(box));
    return box;
}

} // namespace

// --- teacher roll

Tfrm_teacher::Tfrm_teacher(QWidget *parent)
    : frame::ListWindow(QStringLiteral("教师名册设置"), QStringLiteral("教师名册："),
                        new RollGrid([this] { m_rollChanged = true; }, nullptr), parent)
{
    // The grid model's callback sets m_rollChanged on each stored cell change, the same flag set
    // by the dialog, deletion and import.
    setObjectName("Tfrm_teacher");
    m_sort = sortBox(this);
    addEditButtons();
    connect(addPanelButton("btn_import", QStringLiteral("导入名册")), &QPushButton::clicked, this, &Tfrm_teacher::importRoll);
    connect(addPanelButton("btn_print", QStringLiteral("打印列表"), false), &QPushButton::clicked, this,
            &Tfrm_teacher::printList);
    connect(addPanelButton("btn_design", QStringLiteral("设计"), false), &QPushButton::clicked, this,
            &Tfrm_teacher::designList);
    auto *exportAction = new QAction(QStringLiteral("导出到Excel中"), grid());
    exportAction->setObjectName("act_export");
    connect(exportAction, &QAction::triggered, this, &Tfrm_teacher::exportGrid);
    grid()->addAction(exportAction);
    // Right-click on the grid shows the export action.
    grid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    refresh_query();
}

// The same statement feeds the printed list in printList.
void Tfrm_teacher::loadRows() { model()->setQuery(frame::Database::db(), kRollSelect); }

// The flag restarts at false each time aboutToShow runs, so the close prompt covers only changes
// made after it.
void Tfrm_teacher::aboutToShow() { m_rollChanged = false; }

void Tfrm_teacher::openDialog(bool change)
{
    auto *d = openEditor<Tfrm_teacher_mainten>(change, QStringLiteral("增加教师"), QStringLiteral("修改教师"));
    // openEditor returns null when no dialog is opened, and then there is nothing to fill.
    if (!d)
        return;
    // UniqueConnection keeps a single connection if the same dialog comes back from openEditor
    // again.
    connect(d, &frame::EditDialog::saved, this, &Tfrm_teacher::markChanged, Qt::UniqueConnection);
    // In change mode the dialog is filled from the current row; setRow also locks number and
    // grade.
    if (change) {
        const int row = currentRow();
        d->setRow({model()->value(row, "id").toString(), model()->value(row, "teacher_name").toString(),
                   model()->value(row, "grade_code").toString(), model()->value(row, "class_code").toString(),
                   model()->value(row, "course_name").toString()});
    }
}

// Deletes by the number, grade and course of the current row, the parts of the roll's key; name
// and class list stay empty. The argument is not used.
void Tfrm_teacher::removeRow(const QVariant &)
{
    const int row = currentRow();
    removeTeacher(frame::Database::db(), {model()->value(row, "id").toString(), {}, model()->value(row, "grade_code").toString(),
                                          {}, model()->value(row, "course_name").toString()});
    m_rollChanged = true;
}

void Tfrm_teacher::importRoll()
{
    Tfrm_imp_excel dialog(this);
    dialog.exec();
    // The flag is set and the rows reloaded however the import dialog was closed, whether or not
    // anything was stored.
    m_rollChanged = true;
    refresh_query();
}

void Tfrm_teacher::exportGrid() { frame::exportGridAsked(this, grid(), QStringLiteral("教师名册.xlsx")); }

void Tfrm_teacher::printList()
{
    run([this] {
        const QSqlDatabase db = frame::Database::db();
        previewEvaluationReport(this, evaluationReport(db, queryRows(db, kRollSelect), {"rep_teacher_list", {}, {}, false}));
    });
}

void Tfrm_teacher::designList() { designEvaluationReport(this, "rep_teacher_list"); }

// The area is read and the flag cleared before the base close runs; the prompt and the
// class-teacher window follow only if the close was accepted and something had changed, and with
// no area only the prompt shows.
void Tfrm_teacher::closeEvent(QCloseEvent *event)
{
    QMdiArea *area = mdiArea();
    const bool changed = m_rollChanged;
    m_rollChanged = false;
    frame::ListWindow::closeEvent(event);
    if (!event->isAccepted() || !changed)
        return;
    MessageBox::information(this, QStringLiteral("您已经做了更改，请重新生成班级教师名册表！"));
    if (area)
        frame::show_form<Tfrm_class_teacher>(area);
}

Tfrm_teacher_mainten::Tfrm_teacher_mainten(QWidget *parent) : frame::EditDialog(parent)
{
    setObjectName("Tfrm_teacher_mainten");
    idBox()->setObjectName("edit_key"); // the dialog's own number box is edit_id
    const QString roll = QStringLiteral("eva_teacher_list");
    edit_id = addEdit("edit_id", QStringLiteral("编号"), roll, "id");
    edit_teacher = addEdit("edit_teacher", QStringLiteral("姓名"), roll, "teacher_name");
    edit_grade = addEdit("edit_grade", QStringLiteral("年级代码"), roll, "grade_code");
    edit_class = addEdit("edit_class", QStringLiteral("班级列表"), roll, "class_code");
    edit_coursename = addCombo("edit_coursename", QStringLiteral("课程"), rollCourses(), true);
    checkColumn(edit_coursename, QStringLiteral("课程"), roll, "course_name");
}

// Add mode: number and grade are editable again, since a change before may have locked them.
void Tfrm_teacher_mainten::prepared()
{
    edit_id->setEnabled(true);
    edit_grade->setEnabled(true);
    edit_id->setFocus();
}

// m_opened keeps the row as loaded for changeTeacher; number and grade are locked because they
// belong to the row's key.
void Tfrm_teacher_mainten::setRow(const RollEntry &row)
{
    m_opened = row;
    edit_id->setText(row.id);
    edit_teacher->setText(row.teacherName);
    edit_grade->setText(row.gradeCode);
    edit_class->setText(row.classList);
    edit_coursename->setEditText(row.courseName);
    edit_id->setEnabled(false);
    edit_grade->setEnabled(false);
    edit_teacher->setFocus();
}

RollEntry Tfrm_teacher_mainten::entry() const
{
    return {edit_id->text(), edit_teacher->text(), edit_grade->text(), edit_class->text(), edit_coursename->currentText()};
}

void Tfrm_teacher_mainten::confirm()
{
    const QSqlDatabase db = frame::Database::db();
    // The mode is read from the number box, which only setRow disables.
    const bool change = !edit_id->isEnabled();
    RollCheck check = RollCheck::Ok;
    // When run returns false the failure has already been reported, so nothing more happens.
    if (!run([&] { check = change ? changeTeacher(db, m_opened, entry()) : addTeacher(db, entry()); }))
        return;
    if (check != RollCheck::Ok) {
        // Empty puts focus on the name (change mode, where the number is locked) or on the number
        // (add mode); any other refusal points at the course box.
        refuse(check == RollCheck::Empty ? (change ? static_cast<QWidget *>(edit_teacher) : edit_id)
                                         : static_cast<QWidget *>(edit_coursename),
               rollMessage(check));
        return;
    }
    emit saved();
    // After a change, m_opened becomes the values just saved, with the course trimmed, so a
    // further save in the same dialog starts from them.
    if (change) {
        m_opened = entry();
        m_opened.courseName = m_opened.courseName.trimmed();
        return;
    }
    // Add mode stays open for the next teacher: a following number is proposed, name and class
    // list are cleared, and grade and course are kept.
    edit_id->setText(nextTeacherNumber(edit_id->text()));
    edit_teacher->clear();
    edit_class->clear();
    edit_id->selectAll();
    edit_id->setFocus();
}

// --- import

Tfrm_imp_excel::Tfrm_imp_excel(QWidget *parent) : QDialog(parent)
{
    setObjectName("Tfrm_imp_excel");
    setWindowTitle(QStringLiteral("教师名册导入"));
    m_path = new QLineEdit(this);
    m_path->setObjectName("edit_path");
    auto *browseButton = frame::makeButton(this, "btn_browse", QStringLiteral("浏览"));
    // One row of column titles until a file is loaded; browse replaces it with the file's rows.
    m_sheet = new QTableWidget(1, 5, this);
    m_sheet->setObjectName("sheet");
    const QStringList titles{"编号", "教师姓名", "年级代码", "班级列表", "课程名"};
    for (int c = 0; c < titles.size(); ++c)
        m_sheet->setItem(0, c, new QTableWidgetItem(titles[c]));
    m_errors = new QPlainTextEdit(this);
    m_errors->setObjectName("memo_errors");
    m_errors->setReadOnly(true);
    m_errors->hide();
    m_overwrite = new QRadioButton(QStringLiteral("覆盖"), this);
    m_overwrite->setObjectName("rb_overwrite");
    auto *append = new QRadioButton(QStringLiteral("添加"), this);
    append->setObjectName("rb_append");
    // Append is the default; the roll is overwritten only when rb_overwrite is checked.
    append->setChecked(true);
    auto *importButton = frame::makeButton(this, "btn_import", QStringLiteral("导入"));
    auto *close = frame::makeButton(this, "btn_close", QStringLiteral("关闭"));
    connect(browseButton, &QPushButton::clicked, this, &Tfrm_imp_excel::browse);
    connect(importButton, &QPushButton::clicked, this, &Tfrm_imp_excel::import);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("选择Excel文件："), this));
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browseButton);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_overwrite);
    buttons->addWidget(append);
    buttons->addStretch();
    buttons->addWidget(importButton);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(pathRow);
    layout->addWidget(m_sheet, 1);
    layout->addWidget(m_errors, 1);
    layout->addLayout(buttons);
}

void Tfrm_imp_excel::browse()
{
    const QString file = frame::askExcelFileToRead(this);
    if (file.isEmpty())
        return;
    try {
        // If reading fails, the earlier rows and sheet stay as they were.
        m_rows = frame::Workbook::readFirstSheet(file);
    } catch (const frame::WorkbookError &e) {
        MessageBox::warning(this, e.message());
        return;
    }
    m_path->setText(file);
    m_sheet->clear();
    // Every row of the file is shown, the first included, and at most five columns of each.
    m_sheet->setRowCount(int(m_rows.size()));
    m_sheet->setColumnCount(5);
    for (int r = 0; r < m_rows.size(); ++r)
        for (int c = 0; c < m_rows[r].size() && c < 5; ++c)
            m_sheet->setItem(r, c, new QTableWidgetItem(m_rows[r][c]));
    m_sheet->show();
    m_errors->hide();
    MessageBox::information(this, QStringLiteral("加载成功！"));
}

void Tfrm_imp_excel::import()
{
    // The file's first row counts as titles and is skipped; with no file loaded m_rows is empty
    // and so is mid(1).
    if (!hasRollRows(m_rows.mid(1))) {
        MessageBox::information(this, QStringLiteral("没有可导入的教师名册，请先点“浏览”选择并加载Excel文件！"));
        return;
    }
    if (!MessageBox::confirm(this, QStringLiteral("确认要导入教师名册数据吗？"), QStringLiteral("提示"),
                             QMessageBox::Yes | QMessageBox::No))
        return;
    RollImport result;
    try {
        result = importRoll(frame::Database::db(), m_rows.mid(1), m_overwrite->isChecked());
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    if (!result.errors.isEmpty()) {
        const bool none = result.stored == 0;
        // The error list takes the sheet's place; a later browse shows the sheet again and hides
        // the list.
        m_sheet->hide();
        m_errors->setPlainText((none ? QStringLiteral("以下列出了导入错误的教师名册表，没有一行可以导入，原有的名册没有改动。错误列表如下：\n")
                                     : QStringLiteral("以下列出了导入错误的教师名册表，其他已经保存成功。错误列表如下：\n")) +
                               result.errors + "\n");
        m_errors->show();
        MessageBox::information(
            this, none ? QStringLiteral("没有一行教师名册可以导入，原有的名册没有改动。请查看导入的错误列表，修改后再次导入！")
                       : QStringLiteral("导入完成，有错误出现，请查看导入的错误列表！针对错误的列表经修改后再次导入。"));
    } else {
        MessageBox::information(this, QStringLiteral("导入完成，请关闭此窗口进行查看！"));
    }
}

// --- class-teacher roll

Tfrm_class_teacher::Tfrm_class_teacher(QWidget *parent)
    : frame::ListWindow(QStringLiteral("班级教师名册设置"), QStringLiteral("教师名册设置："),
                        new frame::GridModel("eva_class_teacher", "row_key",
                                             {{"grade_code", "年级代码", frame::GridColumn::Text, 0, true},
                                              {"class_code", "班级代码", frame::GridColumn::Text, 0, true},
                                              {"id", "编号", frame::GridColumn::Text, 0, true},
                                              {"teacher_name", "教师姓名", frame::GridColumn::Text, 0, true},
                                              {"course_name", "课程名", frame::GridColumn::Text, 0, true}}),
                        parent)
{
    setObjectName("Tfrm_class_teacher");
    sortBox(this);
    lockGrid();
    connect(addPanelButton("btn_generate", QStringLiteral("根据教师生成")), &QPushButton::clicked, this,
            &Tfrm_class_teacher::generate);
    connect(addPanelButton("btn_print", QStringLiteral("打印班级教师表"), false), &QPushButton::clicked, this,
            &Tfrm_class_teacher::printList);
    connect(addPanelButton("btn_design", QStringLiteral("设计报表"), false), &QPushButton::clicked, this,
            &Tfrm_class_teacher::designList);
    refresh_query();
}

void Tfrm_class_teacher::loadRows()
{
    // row_key joins class, number and course with '/', with NULL parts empty: class 301, number 7
    // and no course give "301/7/". It is the key column the model was given.
    model()->setQuery(frame::Database::db(),
                      "SELECT COALESCE(class_code, '') || '/' || COALESCE(id, '') || '/' || COALESCE(course_name, '') "
                      "AS row_key, grade_code, class_code, id, teacher_name, course_name FROM eva_class_teacher");
}

void Tfrm_class_teacher::generate()
{
    // When generation fails, run returns false, so there is no reload and no done message.
    if (!run([] { generateClassTeacherRoll(frame::Database::db(), programCodeWidths().classLen); }))
        return;
    refresh_query();
    MessageBox::information(this, QStringLiteral("生成完毕！"));
}

void Tfrm_class_teacher::printList()
{
    run([this] {
        const QSqlDatabase db = frame::Database::db();
        // Printed by class, then number.
        const ReportRows rows = queryRows(db, "SELECT grade_code, class_code, id, teacher_name, course_name "
                                              "FROM eva_class_teacher ORDER BY class_code, id ASC");
        previewEvaluationReport(this, evaluationReport(db, rows, {"rep_class_teacher", {}, {}, false}));
    });
}

void Tfrm_class_teacher::designList() { designEvaluationReport(this, "rep_class_teacher"); }

} // namespace evaluation
