/*
 * Three intake windows that each reach the database through one call in the students layer and
 * handle only input checks, confirmation and display. The class-renumbering window runs a check,
 * asks for confirmation, then renumbers. The statistics window fills a standard item model from
 * intakeStatistics and prints whatever that model holds. The import window reads a workbook's
 * first sheet into an editable model, passes the edited cells to importNewStudents, and shows any
 * error lines on the second page of a stacked widget. A frame::DbError is shown with
 * frame::showDbError and ends the action at that point.
 */
#include "IntakeWindows.h"

#include "students/IntakeStatistics.h"
#include "students/IntakeSteps.h"
#include "students/NewStudentImport.h"
#include "students/StudCodeLayout.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Workbook.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/GridToExcel.h"
#include "frame/windows/KeyFilters.h"
#include "frame/windows/ReportPreview.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QShowEvent>
#include <QVBoxLayout>

namespace students {

// --- renumbering an archived class ---

Tfrm_new_class_change::Tfrm_new_class_change(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_new_class_change");
    setWindowTitle("学生班级调整");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("分班是随机的，根据各班班主任抽到的班级，需调整此随机班号。", this));
    auto *group = new QGroupBox("学生班级代码将产生如下变化：", this);
    auto *form = new QFormLayout(group);
    m_source = new QLineEdit(group);
    m_source->setObjectName("ed_source");
    m_target = new QLineEdit(group);
    m_target->setObjectName("ed_target");
    for (QLineEdit *e : {m_source, m_target}) {
        // Both fields accept at most six characters, and frame::digitsOnly limits them to digits.
        e->setMaxLength(6);
        frame::digitsOnly(e);
    }
    form->addRow("从源班", m_source);
    form->addRow("调整到目标班", m_target);
    layout->addWidget(group);
    QPushButton *go = frame::makeButton(this, "btn_change", "调整");
    QPushButton *close = frame::makeButton(this, "btn_close", "关闭");
    connect(go, &QPushButton::clicked, this, &Tfrm_new_class_change::change);
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
    layout->addLayout(frame::buttonRow({go, close}));
    frame::enterMovesFocus({m_source, m_target});
}

void Tfrm_new_class_change::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window is placed only when the program itself shows it, not when the window system shows
    // it again, for example after it is restored from minimised.
    if (!event->spontaneous())
        frame::placeWindow(this);
}

void Tfrm_new_class_change::change()
{
    IntakeSteps steps(frame::Database::db(), code_layout());
    // The check runs before the confirmation dialog, so a rejected source or target number never
    // reaches it, and focus returns to the source field for retyping.
    if (Refused r = steps.checkRenumberClass(m_source->text(), m_target->text())) {
        frame::MessageBox::information(this, r->message);
        m_source->setFocus();
        return;
    }
    if (!frame::MessageBox::confirm(this, "确认要进行班级调整吗？", "提示", QMessageBox::Yes | QMessageBox::No))
        return;
    try {
        // renumberClass can still refuse after the user confirms. Its refusal carries its own
        // caption and appears as a warning, and only the target field is cleared and focused while
        // the source is kept.
        if (Refused r = steps.renumberClass(m_source->text(), m_target->text())) {
            frame::MessageBox::show(this, r->caption, r->message, frame::MsgIcon::Warning);
            m_target->clear();
            m_target->setFocus();
            return;
        }
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    frame::MessageBox::information(this, "班级调整成功！");
}

// --- statistics ---

Tfrm_btn_newclasstj::Tfrm_btn_newclasstj(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_btn_newclasstj");
    setWindowTitle("新生班级情况统计");
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_grade = new QComboBox(this);
    m_grade->setObjectName("cmb_grade");
    m_grade->setEditable(true);
    m_grade->addItems({"0101", "0201"});
    // No grade is preselected, so query refuses to run until one is typed or picked.
    m_grade->setCurrentIndex(-1);
    m_staging = new QRadioButton("新生表", this);
    m_staging->setObjectName("rb_new");
    m_staging->setChecked(true);
    auto *archive = new QRadioButton("学生表", this);
    archive->setObjectName("rb_archive");
    top->addWidget(new QLabel("年级：", this));
    top->addWidget(m_grade);
    top->addWidget(m_staging);
    top->addWidget(archive);
    top->addStretch();
    layout->addLayout(top);
    m_grid = new QTableView(this);
    m_grid->setObjectName("DBGrid1");
    m_grid->setModel(&m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_grid, 1);
    QPushButton *scores = frame::makeButton(this, "btn_query", "查询成绩");
    QPushButton *groups = frame::makeButton(this, "btn_group", "查询分组");
    QPushButton *print = frame::makeButton(this, "btn_print", "打印");
    QPushButton *close = frame::makeButton(this, "btn_close", "关闭");
    connect(scores, &QPushButton::clicked, this, [this] { query(false); });
    connect(groups, &QPushButton::clicked, this, [this] { query(true); });
    connect(print, &QPushButton::clicked, this, &Tfrm_btn_newclasstj::print);
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
    layout->addLayout(frame::buttonRow({scores, groups, print, close}));
    // These headers last only until the first successful query, which replaces them with the
    // titles the statistics return.
    m_model.setHorizontalHeaderLabels({"班级代码", "人数", "平均分", "成绩1", "成绩2", "成绩3", "成绩4", "成绩5",
                                       "成绩6", "成绩7"});
    resize(760, 480);
}

void Tfrm_btn_newclasstj::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // The two preset grade codes are kept only when code_layout().code_max_len is 8; with any
    // other length the list is emptied and the grade must be typed.
    if (code_layout().code_max_len != 8)
        m_grade->clear();
    frame::placeWindow(this);
}

void Tfrm_btn_newclasstj::query(bool byGroup)
{
    // Text of only spaces counts as empty, but the untrimmed text is what is passed on.
    if (m_grade->currentText().trimmed().isEmpty()) {
        frame::MessageBox::information(this, "请选择年级代码！");
        return;
    }
    IntakeStatistics stats;
    try {
        // The third argument chooses rows per group instead of per class, and the last is true
        // when the archive radio button is selected rather than the staging one.
        stats = intakeStatistics(frame::Database::db(), m_grade->currentText(), byGroup, !m_staging->isChecked());
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    // The mode and model change only after a successful read, so a failed query leaves the
    // previous result on screen. clear() also drops the headers, which is why they are set again
    // from stats.titles.
    m_byGroup = byGroup;
    m_model.clear();
    m_model.setHorizontalHeaderLabels(stats.titles);
    for (const QVariantList &row : stats.rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : row)
            items << new QStandardItem(v.toString());
        m_model.appendRow(items);
    }
}

void Tfrm_btn_newclasstj::print()
{
    // The report is built from the text now in the model rather than from a fresh query, so it
    // prints exactly the rows the grid shows; only rows are copied, not titles.
    IntakeStatistics shown;
    for (int r = 0; r < m_model.rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < m_model.columnCount(); ++c)
            row << m_model.item(r, c)->text();
        shown.rows << row;
    }
    const frame::Report report = statisticsReport(shown);
    try {
        // Rendering once before the preview turns a ReportError into a warning box and skips the
        // preview.
        report.html();
    } catch (const frame::ReportError &e) {
        frame::MessageBox::warning(this, e.message());
        return;
    }
    frame::previewReport(this, report);
}

// --- import ---

Tfrm_imp_excel::Tfrm_imp_excel(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_imp_excel");
    setWindowTitle("新生档案导入");
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_path = new QLineEdit(this);
    m_path->setObjectName("ed_path");
    QPushButton *browse = frame::makeButton(this, "btn_browse", "浏览");
    top->addWidget(new QLabel("选择Excel文件：", this));
    top->addWidget(m_path, 1);
    top->addWidget(browse);
    layout->addLayout(top);
    auto *second = new QHBoxLayout;
    m_grade = new QComboBox(this);
    m_grade->setObjectName("cmb_grade");
    m_grade->setEditable(true);
    m_grade->addItems({"0101", "0201"});
    // No grade is preselected here either; import refuses to run without one.
    m_grade->setCurrentIndex(-1);
    m_overwrite = new QRadioButton("覆盖", this);
    m_overwrite->setObjectName("rb_overwrite");
    auto *append = new QRadioButton("添加", this);
    append->setObjectName("rb_append");
    // Append is the default, so overwrite has to be chosen explicitly.
    append->setChecked(true);
    second->addWidget(new QLabel("年级代码：", this));
    second->addWidget(m_grade);
    second->addWidget(m_overwrite);
    second->addWidget(append);
    second->addStretch();
    layout->addLayout(second);
    m_views = new QStackedWidget(this);
    m_sheet = new QTableView(m_views);
    m_sheet->setObjectName("sheet");
    m_sheet->setModel(&m_rows);
    m_errors = new QPlainTextEdit(m_views);
    m_errors->setObjectName("memo_errors");
    m_errors->setReadOnly(true);
    // Page 0 is the editable sheet preview and page 1 the read-only error list; showRows and
    // import switch between them.
    m_views->addWidget(m_sheet);
    m_views->addWidget(m_errors);
    layout->addWidget(m_views, 1);
    QPushButton *go = frame::makeButton(this, "btn_import", "导入");
    QPushButton *close = frame::makeButton(this, "btn_close", "关闭");
    connect(browse, &QPushButton::clicked, this, &Tfrm_imp_excel::browse);
    connect(go, &QPushButton::clicked, this, &Tfrm_imp_excel::import);
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
    layout->addLayout(frame::buttonRow({go, close}));
    resize(900, 560);
}

void Tfrm_imp_excel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // As in the statistics window, the preset grade codes survive only when code_layout().code_end
    // is 8.
    if (code_layout().code_end != 8)
        m_grade->clear();
    frame::placeWindow(this);
    // Each show started by the program resets the preview to a single row of the expected column
    // headings, discarding earlier edits.
    showRows({importHeaders()});
}

void Tfrm_imp_excel::showRows(const QList<QStringList> &rows)
{
    m_rows.clear();
    for (const QStringList &row : rows) {
        QList<QStandardItem *> items;
        // Every row is padded with empty cells up to the header count, and longer rows keep all
        // their cells. A row of 3 cells with 10 headers yields 10 items, the last 7 blank.
        for (int c = 0; c < qMax<qsizetype>(row.size(), importHeaders().size()); ++c)
            items << new QStandardItem(row.value(c));
        m_rows.appendRow(items);
    }
    // This switches back to the sheet page even when the error list was showing.
    m_views->setCurrentIndex(0);
}

QList<QStringList> Tfrm_imp_excel::sheetRows() const
{
    QList<QStringList> out;
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m_rows.columnCount(); ++c)
            row << (m_rows.item(r, c) ? m_rows.item(r, c)->text() : QString());
        out << row;
    }
    return out;
}

void Tfrm_imp_excel::browse()
{
    const QString file = frame::askExcelFileToRead(this);
    if (file.isEmpty())
        return;
    QList<QStringList> rows;
    try {
        // On a read failure the path field and the preview are left unchanged.
        rows = frame::Workbook::readFirstSheet(file);
    } catch (const frame::WorkbookError &e) {
        frame::MessageBox::warning(this, e.message());
        return;
    }
    m_path->setText(file);
    showRows(rows);
    frame::MessageBox::show(this, {}, "加载成功！", frame::MsgIcon::None);
}

void Tfrm_imp_excel::import()
{
    const QString grade = m_grade->currentText().trimmed();
    if (grade.isEmpty()) {
        frame::MessageBox::information(this, "请选择年级代码！");
        return;
    }
    if (!frame::MessageBox::confirm(this, "确认要导入学生数据吗？", "提示", QMessageBox::Yes | QMessageBox::No))
        return;
    ImportResult result;
    try {
        // The cursor is restored on both the normal path and the catch, since a throw skips the
        // restore that follows the call.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // What gets imported is the edited cells of every row in the preview, not the file named
        // in the path field.
        result = importNewStudents(frame::Database::db(), grade, m_overwrite->isChecked(), sheetRows());
        QApplication::restoreOverrideCursor();
    } catch (const frame::DbError &e) {
        QApplication::restoreOverrideCursor();
        frame::showDbError(this, e.message());
        return;
    }
    // Failed lines are listed one per line under a heading, and the stack flips to the error page;
    // the plain completion message appears only when errorLines is empty.
    if (!result.errorLines.isEmpty()) {
        m_errors->setPlainText("以下列出了导入错误的学生数据表，其他已经保存成功。错误列表如下：\n"
                               + result.errorLines.join('\n') + "\n");
        m_views->setCurrentIndex(1);
        frame::MessageBox::information(this, "导入完成，有错误出现，请查看导入的错误列表！针对错误的列表经修改后再次导入。");
        return;
    }
    frame::MessageBox::information(this, "导入完成，请在新生档案菜单进行查看！");
}

} // namespace students
