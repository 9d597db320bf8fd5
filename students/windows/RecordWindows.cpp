/*
 * Implements the register's record windows: the change list and its return dialog, the graduate
 * archive, the resume search, management and entry windows, award entry, and award search and
 * maintenance. The change list, graduate archive, resume search windows and award search window
 * are PagedWindow subclasses. Their search() builds a BoundQuery from the search boxes and loads
 * it through runQuery. Deletions and additions call the data functions and then reload a grid.
 * Most windows reset their inputs only on program-triggered shows, so a window restored by the
 * system keeps its input. The two award windows take their boxes from one shared table, so entry
 * and search use the same object names and column limits.
 */
#include "RecordWindows.h"
#include "ArchiveWindow.h"
#include "FormHelpers.h"

#include "students/Movements.h"
#include "students/Records.h"
#include "students/StudCodeLayout.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Report.h"
#include "frame/windows/ColumnBoxes.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/KeyFilters.h"
#include "frame/windows/ReportPreview.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QShowEvent>
#include <QVBoxLayout>

namespace students {

namespace {

using C = frame::GridColumn;

// The columns the change table and the graduate archive share with the archive.
QList<C> changeColumns()
{
    // These names are the columns of xj_change_stud_info. changeReport and returnStudent read rows
    // by them, so renaming one breaks those lookups.
    return {{"stud_status", "学籍号", C::Text, 14},     {"stud_code", "学号", C::Text, 8},
            {"stud_name", "姓名", C::Text, 10},         {"stud_sex", "性别", C::Text, 2},
            {"stud_birth", "出生日期", C::Date},         {"change_reson", "变动原因", C::Text, 10},
            {"change_descript", "备注", C::Text},        {"charge_teacher", "班主任", C::Text, 10},
            {"stud_nation", "民族", C::Text, 6},         {"grade_code", "年级编号", C::Text, 8},
            {"class_code", "班级编号", C::Text, 8},      {"class_name", "班级名称", C::Text, 50},
            {"stud_origin", "生源", C::Text, 50},        {"stud_polvis", "政治面貌", C::Text, 8},
            {"all_score", "入学成绩", C::Decimal},       {"stud_enter_time", "入学时间", C::Date},
            {"stud_home_address", "家庭住址", C::Text, 100}, {"stud_tel", "家庭电话", C::Text, 11},
            {"stud_register", "户口类型", C::Text, 10},  {"stud_reg_adress", "户口所在地", C::Text, 50},
            {"stud_native", "籍贯", C::Text, 50},        {"stud_father", "父亲", C::Text, 10},
            {"stud_father_unit", "父亲单位", C::Text, 50}, {"stud_father_duty", "父亲职务", C::Text, 20},
            {"stud_father_unittel", "父亲单位电话", C::Text, 11}, {"stud_monther", "母亲", C::Text, 10},
            {"stud_monther_unit", "母亲单位", C::Text, 50}, {"stud_monther_duty", "母亲职务", C::Text, 20},
            {"stud_monther_unittel", "母亲单位电话", C::Text, 11}, {"stud_kind_1", "正式生", C::Text, 1},
            {"stud_kind_2", "自费生", C::Text, 1},       {"stud_kind_3", "借读生", C::Text, 1},
            {"flag_switchin", "转入标志", C::Text, 1},   {"change_date", "变动日期", C::Date},
            {"stud_incorp_time", "入团队时间", C::Date}, {"stud_archive", "档案号", C::Text, 14}};
}

QList<C> graduateColumns()
{
    // Tfrm_grad::remove reads stud_status from the rows by this name.
    return {{"stud_status", "学籍号", C::Text, 14},     {"stud_code", "学号", C::Text, 8},
            {"stud_name", "姓名", C::Text, 10},         {"stud_sex", "性别", C::Text, 2},
            {"stud_birth", "出生日期", C::Date},         {"stud_nation", "民族", C::Text, 6},
            {"stud_polvis", "政治面貌", C::Text, 8},     {"grade_code", "年级编号", C::Text, 8},
            {"class_code", "班级编号", C::Text, 8},      {"class_name", "班级名称", C::Text, 50},
            {"charge_teacher", "班主任", C::Text, 10},   {"grad_go", "毕业去向", C::Text, 50},
            {"stud_origin", "学生来源", C::Text, 50},    {"stud_native", "籍贯", C::Text, 50},
            {"stud_register", "户口类型", C::Text, 10},  {"stud_reg_adress", "户口所在地", C::Text, 50},
            {"stud_home_address", "家庭住址", C::Text, 100}, {"stud_tel", "家庭电话", C::Text, 11},
            {"stud_enter_time", "入学时间", C::Date},    {"stud_father", "父亲", C::Text, 10},
            {"stud_father_duty", "父亲职务", C::Text, 20}, {"stud_father_unit", "父亲单位", C::Text, 50},
            {"stud_father_unittel", "父亲单位电话", C::Text, 11}, {"stud_monther", "母亲", C::Text, 10},
            {"stud_monther_duty", "母亲职务", C::Text, 20}, {"stud_monther_unit", "母亲单位", C::Text, 50},
            {"stud_monther_unittel", "母亲单位电话", C::Text, 11}, {"stud_kind_1", "正式生", C::Text, 1},
            {"stud_kind_2", "自费生", C::Text, 1},       {"stud_kind_3", "借读生", C::Text, 1},
            {"flag_switchin", "转入标志", C::Text, 1},   {"stud_archive", "档案号", C::Text, 14},
            {"all_score", "入学成绩", C::Decimal},       {"stud_incorp_time", "入团队时间", C::Date}};
}

QList<C> resumeColumns()
{
    // ResumeSearchWindow::remove reads stud_status, start_time and end_time by these names to
    // identify the resume it deletes.
    return {{"stud_name", "姓名", C::Text, 10},     {"stud_status", "学籍号", C::Text, 14},
            {"start_time", "开始时间", C::DateTime}, {"end_time", "结束时间", C::DateTime},
            {"charge_teacher", "班主任", C::Text, 10}, {"memo", "描述", C::Text, 100}};
}

QList<C> awardGridColumns()
{
    return {{"gain_year", "获奖年度"},     {"stud_status", "学籍号"},          {"stud_name", "获奖学生姓名"},
            {"class_code", "学生班级"},    {"duty", "职务"},                   {"item_name", "获奖项目"},
            {"gain_note", "获奖情况"},     {"gain_level", "级别"},             {"unit", "主办单位/颁奖单位"},
            {"teacher_code", "教师编号"},  {"teacher", "指导老师"},            {"pub_date", "公布成绩时间"},
            {"award", "奖品"}};
}

// The combo is reached through a pointer to the member, because the function is built in
// Tfrm_search_mainten's initializer list before m_order is created. It is dereferenced at each
// call: while it is null the order is descending, and afterwards 升序 gives ascending and anything
// else descending.
frame::SortDirection orderChoice(QComboBox **combo)
{
    return [combo] {
        return (*combo && (*combo)->currentText() == QStringLiteral("升序")) ? Qt::AscendingOrder
                                                                            : Qt::DescendingOrder;
    };
}

// A date box that starts at today and cannot go before 1900-01-01.
QDateEdit *dateBox(QWidget *parent, const QString &name)
{
    auto *d = new QDateEdit(QDate::currentDate(), parent);
    d->setObjectName(name);
    d->setDisplayFormat("yyyy-MM-dd");
    d->setCalendarPopup(true);
    d->setMinimumDate(QDate(1900, 1, 1));
    return d;
}

// The default offers Yes and No; the award deletions pass Ok and Cancel instead.
bool confirmed(QWidget *parent, const QString &question, QMessageBox::StandardButtons buttons =
                                                             QMessageBox::Yes | QMessageBox::No)
{
    return frame::MessageBox::confirm(parent, question, "提示", buttons);
}

} // namespace

// --- change list ---

Tfrm_leave_return::Tfrm_leave_return(QWidget *parent)
    : PagedWindow("Tfrm_leave_return", "学籍变动管理", "变动查询", "变动浏览",
                  new frame::GridModel("xj_change_stud_info", "id", changeColumns()), parent)
{
    std::tie(m_status1, m_status2) = addRange("ed_status1", "ed_status2", "学 籍 号：", 14);
    m_reason = new QComboBox(searchPage());
    m_reason->setObjectName("cmb_reason");
    m_reason->setEditable(true);
    // The combo is editable, so a reason outside the list can be typed. The empty first entry is
    // the initial selection.
    m_reason->addItems({"", "转入", "转出", "退学", "休学", "除名", "其它"});
    searchForm()->addRow("变动原因：", m_reason);
    std::tie(m_from, m_to) = addDateRange("dtp_from", "dtp_to", "变动时间：");
    m_origin = addBox("ed_origin", "学生来源：", 50);
    addSearchButtons();
    QPushButton *del = addBrowseButton("btn_del", "删除");
    QPushButton *ret = addBrowseButton("btn_return", "复学");
    QPushButton *print = addBrowseButton("btn_print", "打印");
    QPushButton *force = addBrowseButton("btn_force", "强制复学");
    // Print stays visible for read-only operators; only the three buttons that change data are
    // hidden.
    setEditingButtons({del, ret, force});
    connect(del, &QPushButton::clicked, this, &Tfrm_leave_return::remove);
    connect(ret, &QPushButton::clicked, this, [this] { returnStudent(false); });
    connect(force, &QPushButton::clicked, this, [this] { returnStudent(true); });
    connect(print, &QPushButton::clicked, this, &Tfrm_leave_return::print);
}

// On each program-triggered show the boxes are cleared and the dates span 1900-01-01 to today.
// Every change is then loaded, and the stored query becomes "all changes" for later refreshes.
void Tfrm_leave_return::showEvent(QShowEvent *event)
{
    PagedWindow::showEvent(event);
    if (event->spontaneous())
        return;
    for (QLineEdit *e : {m_status1, m_status2, m_origin})
        e->clear();
    m_status1->setFocus();
    m_from->setDate(QDate(1900, 1, 1));
    m_to->setDate(QDate::currentDate());
    const BoundQuery all = allChangesQuery();
    m_sql = all.sql;
    m_binds = all.binds;
    refreshList();
    pages()->setCurrentIndex(0);
}

void Tfrm_leave_return::refreshList()
{
    // Reruns the stored query, either all changes or the last search, so deleting or returning a
    // student keeps the operator's filter.
    grid()->reload([this] { model()->setQuery(frame::Database::db(), m_sql, m_binds); });
    countAndEnable();
}

void Tfrm_leave_return::countAndEnable()
{
    // The buttons are found by the object names given in the constructor, so those names must
    // match. Every button is disabled when the query returned no rows.
    countLabel()->setText(QString("符合查询条件的学生共有（%1）名...").arg(model()->rowCount()));
    const bool rows = model()->rowCount() > 0;
    for (const QString &name : {"btn_del", "btn_return", "btn_force", "btn_print"})
        findChild<QPushButton *>(name)->setEnabled(rows);
}

void Tfrm_leave_return::search()
{
    const BoundQuery q = changeQuery(
        {m_status1->text(), m_status2->text(), m_reason->currentText(), m_origin->text(), m_from->date(), m_to->date()});
    // The query is stored before it runs, so refreshList reruns this search even if loading it
    // fails now.
    m_sql = q.sql;
    m_binds = q.binds;
    if (!runQuery(q.sql, q.binds))
        return;
    countAndEnable();
    showBrowsePage();
}

void Tfrm_leave_return::remove()
{
    const int row = grid()->currentRow();
    // A row index below zero means no current row, and nothing happens.
    if (row < 0 || !confirmed(this, "确认要删除此学生记录吗？"))
        return;
    try {
        // The record is deleted by its id. The list is refreshed whether or not the delete threw.
        deleteChange(frame::Database::db(), model()->idAt(row));
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
    refreshList();
}

void Tfrm_leave_return::returnStudent(bool forced)
{
    const int row = grid()->currentRow();
    if (row < 0)
        return;
    if (!forced) {
        // A normal return asks Movements whether the change reason allows one. A forced return
        // skips that check but asks for confirmation. Both paths then open the same dialog.
        if (Refused r = Movements::checkMayReturn(model()->value(row, "change_reson").toString())) {
            frame::MessageBox::information(this, r->message);
            return;
        }
    } else if (!confirmed(this, "确认要强制复学此学生记录吗？")) {
        return;
    }
    // The dialog is created on first use, parented to the list, and reused afterwards.
    if (!m_return)
        m_return = new Tfrm_btn_return(this);
    m_return->present(model()->idAt(row));
}

frame::Report Tfrm_leave_return::changeReport() const
{
    // Rows come from grid()->shownRows() in the order the grid shows them. fields and the headers
    // passed to setRows pair by position, seven each.
    frame::Report report("rep_leave");
    report.setValue("title", "学籍变动报表");
    report.setValue("date", QDate::currentDate().toString("yyyy-MM-dd"));
    QList<QVariantList> rows;
    const QStringList fields{"stud_status", "stud_name", "stud_sex", "change_date", "change_reson",
                             "change_descript", "stud_tel"};
    for (int row : grid()->shownRows()) {
        QVariantList values;
        for (const QString &f : fields)
            values << model()->value(row, f);
        rows << values;
    }
    report.setRows("rows", fields, rows, {"学籍号", "姓名", "性别", "变动日期", "变动原因", "备注", "联系电话"});
    return report;
}

void Tfrm_leave_return::print()
{
    frame::previewReport(this, changeReport());
}

// The new student code is limited to eight characters, and digitsOnly restricts the box to digits.
Tfrm_btn_return::Tfrm_btn_return(Tfrm_leave_return *list)
    : QDialog(list, Qt::Dialog | Qt::WindowStaysOnTopHint), m_list(list)
{
    setObjectName("Tfrm_btn_return");
    setWindowTitle("复学");
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_code = new QLineEdit(this);
    m_code->setObjectName("ed_code");
    m_code->setMaxLength(8);
    frame::digitsOnly(m_code);
    form->addRow("请输入新学号：", m_code);
    layout->addLayout(form);
    QPushButton *go = frame::makeButton(this, "btn_return", " 复学");
    QPushButton *cancel = frame::makeButton(this, "btn_cancel", "取消");
    connect(go, &QPushButton::clicked, this, &Tfrm_btn_return::returnStudent);
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
    layout->addLayout(frame::buttonRow({go, cancel}));
    frame::enterMovesFocus({m_code});
}

// Stores which change record the return applies to and clears the previous code before showing.
void Tfrm_btn_return::present(qint64 changeId)
{
    m_changeId = changeId;
    m_code->clear();
    show();
    raise();
    m_code->setFocus();
}

void Tfrm_btn_return::returnStudent()
{
    Refused refused;
    try {
        // The code is passed as typed. A refusal keeps the dialog open and focuses the code box;
        // success refreshes the list and hides the dialog.
        refused = Movements(frame::Database::db(), code_layout()).returnStudent(m_changeId, m_code->text());
    } catch (const frame::DbError &e) {
        frame::MessageBox::information(this, "数据库操作错误！\n" + e.message());
        return;
    }
    if (refused) {
        frame::MessageBox::information(this, refused->message);
        m_code->setFocus();
        return;
    }
    m_list->refreshList();
    frame::MessageBox::information(this, "复学成功！");
    hide();
}

// --- graduates ---

Tfrm_grad::Tfrm_grad(QWidget *parent)
    : PagedWindow("Tfrm_grad", "毕业生档案管理", "档案查询", "档案浏览",
                  new frame::GridModel("xj_grad_stud_info", "id", graduateColumns()), parent)
{
    std::tie(m_code1, m_code2) = addRange("ed_code1", "ed_code2", "学    号：", 8);
    std::tie(m_status1, m_status2) = addRange("ed_status1", "ed_status2", "学 籍 号：", 14);
    std::tie(m_from, m_to) = addDateRange("dtp_from", "dtp_to", "毕业时间：");
    m_name = addBox("ed_name", "姓    名：", 10);
    m_teacher = addBox("ed_teacher", "班 主 任：", 10);
    m_destination = addBox("ed_go", "毕业去向：", 50);
    addSearchButtons();
    QPushButton *del = addBrowseButton("btn_del", "删除");
    setEditingButtons({del});
    connect(del, &QPushButton::clicked, this, &Tfrm_grad::remove);
}

// Unlike the change list, nothing is loaded here, so the grid and count stay empty until the first
// 查询.
void Tfrm_grad::showEvent(QShowEvent *event)
{
    PagedWindow::showEvent(event);
    if (event->spontaneous())
        return;
    for (QLineEdit *e : {m_code1, m_code2, m_status1, m_status2, m_name, m_teacher, m_destination})
        e->clear();
    countLabel()->clear();
    m_code1->setFocus();
    m_from->setDate(QDate(1900, 1, 1));
    m_to->setDate(QDate::currentDate());
    pages()->setCurrentIndex(0);
}

void Tfrm_grad::search()
{
    const BoundQuery q = graduateQuery({m_code1->text(), m_code2->text(), m_status1->text(), m_status2->text(),
                                        m_name->text(), m_teacher->text(), m_destination->text(), m_from->date(),
                                        m_to->date()});
    if (!runQuery(q.sql, q.binds))
        return;
    // m_open marks that a search has loaded rows; remove refuses to act until it is set.
    m_open = true;
    countLabel()->setText(QString("符合查询条件的毕业学生共有（%1）名...").arg(model()->rowCount()));
    showBrowsePage();
}

void Tfrm_grad::remove()
{
    const int row = grid()->currentRow();
    if (!m_open || row < 0) {
        frame::MessageBox::information(this, "没有选中的记录，不能进行删除操作！");
        return;
    }
    if (!confirmed(this, "确认要删除此学生记录吗？"))
        return;
    try {
        // The row's stud_status, not its id, is passed to deleteGraduates. The grid reloads and
        // the count is rebuilt even if the delete threw.
        deleteGraduates(frame::Database::db(), model()->value(row, "stud_status").toString());
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
    grid()->reload([this] { model()->refresh(); });
    countLabel()->setText(QString("符合查询条件的毕业学生共有（%1）名...").arg(model()->rowCount()));
}

// --- resumes ---

ResumeSearchWindow::ResumeSearchWindow(const QString &objectName, const QString &caption, bool memoAnywhere,
                                       QDate firstDay, QWidget *parent)
    : PagedWindow(objectName, caption, memoAnywhere ? "学生简历查询" : "简历查询",
                  memoAnywhere ? "学生简历浏览" : "简历查询结果",
                  new frame::GridModel("xj_resume", "id", resumeColumns()), parent),
      m_memoAnywhere(memoAnywhere), m_firstDay(firstDay)
{
    // memoAnywhere chooses the page titles and the error text, is passed into resumeQuery, and
    // decides whether a search switches to the browse page. m_firstDay is the "from" date set on
    // each show.
    m_name = addBox("ed_name", "姓  名：", 10);
    m_status = addBox("ed_status", "学籍号：", 14);
    std::tie(m_from, m_to) = addDateRange("dtp_from", "dtp_to", "时间段：");
    m_memo = addBox("ed_memo", "备  注：", 100);
    addSearchButtons();
    m_delete = addBrowseButton("btn_del", "删除");
    setEditingButtons({m_delete});
    connect(m_delete, &QPushButton::clicked, this, &ResumeSearchWindow::remove);
}

void ResumeSearchWindow::showEvent(QShowEvent *event)
{
    PagedWindow::showEvent(event);
    if (event->spontaneous())
        return;
    for (QLineEdit *e : {m_name, m_status, m_memo})
        e->clear();
    m_from->setDate(m_firstDay);
    m_to->setDate(QDate::currentDate());
    pages()->setCurrentIndex(0);
}

void ResumeSearchWindow::search()
{
    // Widening the days makes both end dates inclusive. A search from 2020-01-01 to 2020-01-31
    // covers 2020-01-01 00:00:00.000 to 2020-01-31 23:59:59.999, so a resume stamped on the last
    // afternoon is found.
    const BoundQuery q = resumeQuery({m_name->text(), m_status->text(), m_memo->text(), m_from->date().startOfDay(),
                                      m_to->date().endOfDay(), m_memoAnywhere});
    if (!runQuery(q.sql, q.binds, m_memoAnywhere ? "查询出错，请检查数据的正确性！" : "数据库操作出错！"))
        return;
    // Without memoAnywhere the search page stays current after a search.
    if (m_memoAnywhere)
        showBrowsePage();
}

void ResumeSearchWindow::remove()
{
    const int row = grid()->currentRow();
    if (row < 0 || !confirmed(this, "您确实要删除这条记录吗？"))
        return;
    try {
        // The resume is identified by student status and the date parts of its start and end
        // times, not by the row id.
        deleteResume(frame::Database::db(), model()->value(row, "stud_status").toString(),
                     model()->value(row, "start_time").toDateTime().date(),
                     model()->value(row, "end_time").toDateTime().date());
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
    grid()->reload([this] { model()->refresh(); });
}

// The search window for any memo text; its "from" date starts at 1990-01-01.
Tfrm_resume_search::Tfrm_resume_search(QWidget *parent)
    : ResumeSearchWindow("Tfrm_resume_search", "学生简历查询", true, QDate(1990, 1, 1), parent)
{
}

// The managing window: its "from" date starts at 1900-01-01, and it gains a third tab for entering
// periods.
Tfrm_resume::Tfrm_resume(QWidget *parent)
    : ResumeSearchWindow("Tfrm_resume", "学生简历管理", false, QDate(1900, 1, 1), parent)
{
    // The result sits under the search boxes; the second page enters periods.
    pages()->setTabText(1, "简历查询结果");
    auto *entry = new QWidget;
    entry->setObjectName("page_entry");
    auto *layout = new QVBoxLayout(entry);
    auto *form = new QFormLayout;
    const auto line = [entry](const QString &name, int maxLength) {
        auto *e = new QLineEdit(entry);
        e->setObjectName(name);
        e->setMaxLength(maxLength);
        return e;
    };
    m_addName = line("ed2_name", 10);
    m_addStatus = line("ed2_status", 14);
    m_addTeacher = line("ed2_teacher", 10);
    m_start = line("ed2_start", 10);
    m_end = line("ed2_end", 10);
    m_addMemo = line("ed2_memo", 100);
    // Status and both period ends accept only digits and '-'. Period ends are plain text up to ten
    // characters, enough for yyyy-MM-dd, and add() parses them with parsePeriodDate.
    auto *dashDigits = new QRegularExpressionValidator(QRegularExpression("[0-9-]*"), entry);
    for (QLineEdit *e : {m_addStatus, m_start, m_end})
        e->setValidator(dashDigits);
    form->addRow("姓  名：", m_addName);
    form->addRow("学籍号：", m_addStatus);
    form->addRow("教师：", m_addTeacher);
    auto *period = new QHBoxLayout;
    period->addWidget(m_start);
    period->addWidget(new QLabel("至", entry));
    period->addWidget(m_end);
    form->addRow("时间段：", period);
    form->addRow("备注：", m_addMemo);
    layout->addLayout(form);
    m_add = frame::makeButton(entry, "btn_add", "添加");
    QPushButton *close = frame::makeButton(entry, "btn_close2", "关闭");
    connect(m_add, &QPushButton::clicked, this, &Tfrm_resume::add);
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
    layout->addLayout(frame::buttonRow({m_add, close}));
    // The entry tab has its own grid and model over xj_resume, separate from the search result's
    // model.
    m_entryGrid = new frame::Grid(new frame::GridModel("xj_resume", "id", resumeColumns(), this), entry);
    m_entryGrid->setObjectName("DBGrid2");
    layout->addWidget(m_entryGrid, 1);
    pages()->addTab(entry, "简历编辑");
    frame::enterMovesFocusInEdits(entry);
    // Index 2 is the entry tab added above, so its rows reload every time the tab is opened.
    connect(pages(), &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 2)
            reloadEntries();
    });
}

// Extends the base read-only switch to the entry tab, hiding 添加 and locking its grid as well.
void Tfrm_resume::setReadOnly(bool on)
{
    ResumeSearchWindow::setReadOnly(on);
    m_add->setVisible(!on);
    m_entryGrid->gridModel()->setReadOnly(on);
    m_entryGrid->setReadOnly(on);
}

void Tfrm_resume::reloadEntries()
{
    m_entryGrid->reload([this] { m_entryGrid->gridModel()->load(frame::Database::db()); });
}

void Tfrm_resume::add()
{
    // Name, status and both period ends are checked in that order, and the first empty one stops
    // the add with its own message.
    if (m_addName->text().trimmed().isEmpty()) {
        frame::MessageBox::show(this, {}, "姓名不能为空！", frame::MsgIcon::None);
        return;
    }
    if (m_addStatus->text().trimmed().isEmpty()) {
        frame::MessageBox::show(this, {}, "学籍号不能为空！", frame::MsgIcon::None);
        return;
    }
    if (m_start->text().trimmed().isEmpty() || m_end->text().trimmed().isEmpty()) {
        frame::MessageBox::show(this, {}, "开始时间和结束时间必须完整！", frame::MsgIcon::None);
        return;
    }
    // A period end that parsePeriodDate cannot read is passed as an invalid QDate, and addResume
    // decides what to do with it.
    const auto start = parsePeriodDate(m_start->text()), end = parsePeriodDate(m_end->text());
    Refused refused;
    try {
        refused = addResume(frame::Database::db(),
                            {m_addName->text(), m_addStatus->text(), m_addTeacher->text(), m_addMemo->text(),
                             start.value_or(QDate()), end.value_or(QDate())},
                            false);
    } catch (const frame::DbError &e) {
        frame::MessageBox::show(this, "错误", "数据库操作出错！\n" + e.message(), frame::MsgIcon::Error);
        return;
    }
    if (refused) {
        frame::MessageBox::show(this, refused->caption, refused->message, frame::MsgIcon::Error);
        return;
    }
    frame::MessageBox::information(this, "数据保存成功！");
    // The boxes are cleared only after a successful save, so a refused entry can be corrected in
    // place.
    for (QLineEdit *e : {m_addName, m_addStatus, m_addTeacher, m_start, m_end, m_addMemo})
        e->clear();
    reloadEntries();
}

// A stand-alone entry window with an entry tab at index 0 and a browse tab at index 1. The browse
// grid reloads each time its tab is opened.
Tfrm_resume_add::Tfrm_resume_add(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_resume_add");
    setWindowTitle("学生简历添加");
    QTabWidget *pages = tabbedPages(this, {{"page_entry", "学生简历添加"}, {"page_browse", "学生简历浏览"}});
    QWidget *entry = page(pages, 0);
    auto *form = new QFormLayout(entry);
    m_name = new QLineEdit(entry);
    m_name->setObjectName("ed_name");
    m_name->setMaxLength(10);
    m_status = new QLineEdit(entry);
    m_status->setObjectName("ed_status");
    m_status->setMaxLength(14);
    m_teacher = new QLineEdit(entry);
    m_teacher->setObjectName("ed_teacher");
    m_teacher->setMaxLength(10);
    m_start = dateBox(entry, "dtp_start");
    m_end = dateBox(entry, "dtp_end");
    m_memo = new QPlainTextEdit(entry);
    m_memo->setObjectName("memo");
    form->addRow("姓  名：", m_name);
    form->addRow("学籍号：", m_status);
    form->addRow("教  师：", m_teacher);
    auto *period = new QHBoxLayout;
    period->addWidget(m_start);
    period->addWidget(new QLabel("至", entry));
    period->addWidget(m_end);
    form->addRow("时间段：", period);
    form->addRow("备  注：", m_memo);
    QPushButton *add = frame::makeButton(entry, "btn_add", "添加");
    QPushButton *close = frame::makeButton(entry, "btn_close", "关闭");
    connect(add, &QPushButton::clicked, this, &Tfrm_resume_add::add);
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
    form->addRow(frame::buttonRow({add, close}));
    // Leaving the status box looks up the student's name (see statusLeft).
    connect(m_status, &QLineEdit::editingFinished, this, &Tfrm_resume_add::statusLeft);
    QWidget *browse = page(pages, 1);
    auto *bl = new QVBoxLayout(browse);
    m_grid = new frame::Grid(new frame::GridModel("xj_resume", "id", resumeColumns(), this), browse);
    m_grid->setObjectName("DBGrid1");
    bl->addWidget(m_grid);
    connect(pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            m_grid->reload([this] { m_grid->gridModel()->load(frame::Database::db()); });
    });
    frame::enterMovesFocus({m_name, m_status, m_teacher, m_start, m_end});
    resize(760, 500);
}

// On program-triggered shows the text boxes and memo are cleared and both dates go back to today.
void Tfrm_resume_add::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    frame::placeWindow(this);
    for (QLineEdit *e : {m_name, m_status, m_teacher})
        e->clear();
    m_memo->clear();
    m_start->setDate(QDate::currentDate());
    m_end->setDate(QDate::currentDate());
}

void Tfrm_resume_add::statusLeft()
{
    // An empty status is skipped. When no student matches, the name box keeps whatever was typed.
    if (m_status->text().trimmed().isEmpty())
        return;
    try {
        if (const auto name = studentNameByStatus(frame::Database::db(), m_status->text()))
            m_name->setText(*name);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

void Tfrm_resume_add::add()
{
    Refused refused;
    try {
        refused = addResume(frame::Database::db(),
                            {m_name->text(), m_status->text(), m_teacher->text(), m_memo->toPlainText(),
                             m_start->date(), m_end->date()},
                            true);
    } catch (const frame::DbError &e) {
        frame::MessageBox::show(this, "错误", "保存过程出错，请检查数据的正确性！\n" + e.message(),
                                frame::MsgIcon::Error);
        return;
    }
    if (refused) {
        frame::MessageBox::show(this, refused->caption, refused->message, frame::MsgIcon::Warning);
        // A refusal naming "edit_name" focuses the name box, and any other field focuses the
        // status box. The text is selected so it can be retyped at once.
        QLineEdit *box = refused->field == "edit_name" ? m_name : m_status;
        box->setFocus();
        box->selectAll();
        return;
    }
    frame::MessageBox::information(this, "数据保存成功！");
    for (QLineEdit *e : {m_name, m_status, m_teacher})
        e->clear();
    m_memo->clear();
    m_grid->reload([this] { m_grid->gridModel()->load(frame::Database::db()); });
}

// --- awards ---

namespace {

// Each box is as long as its column of xj_stud_gain.
struct AwardBox {
    // column is the xj_stud_gain column and the key of each box in m_boxes; name is the widget's
    // object name; label is the caption shown beside it.
    QString column, name, label;
};

const QList<AwardBox> &awardBoxes()
{
    // The order here is the order of the boxes on the entry grid and in the search form.
    static const QList<AwardBox> boxes{
        {"gain_year", "edit_year", "获奖年度"},       {"gain_level", "edit_level", "获奖级别"},
        {"stud_name", "edit_name", "学生姓名"},       {"class_code", "edit_class", "学生班级"},
        {"unit", "edit_unit", "主办单位"},            {"item_name", "edit_item", "获奖项目（比赛名称）"},
        {"gain_note", "edit_note", "获奖情况（奖项）"}, {"teacher", "edit_teacher", "指导老师"},
        {"duty", "Edit_duty", "学生职务"},            {"pub_date", "Edit_pub_date", "公布成绩时间"},
        {"award", "edit_award", "奖    品"},          {"stud_status", "edit_status", "学生学籍号"},
        {"teacher_code", "edit_teachercode", "教师编号"}};
    return boxes;
}

QWidget *awardBox(QWidget *parent, const AwardBox &b)
{
    // The level is an editable combo offering the usual levels. Every other column gets a line
    // edit. Both kinds are fitted to the column's limit in xj_stud_gain.
    if (b.column == "gain_level") {
        auto *c = new QComboBox(parent);
        c->setEditable(true);
        c->addItems({"", "县", "市", "省", "国家"});
        c->setObjectName(b.name);
        frame::fitBoxToColumn(c, frame::ColumnLimit::of("xj_stud_gain", b.column));
        return c;
    }
    auto *e = new QLineEdit(parent);
    e->setObjectName(b.name);
    frame::fitBoxToColumn(e, frame::ColumnLimit::of("xj_stud_gain", b.column));
    return e;
}

QComboBox *orderBox(QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName("cmb_order");
    c->addItems({"升序", "降序"});
    return c;
}

} // namespace

Tfrm_Gain::Tfrm_Gain(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_Gain");
    setWindowTitle("学生获奖录入");
    QTabWidget *pages = tabbedPages(this, {{"page_entry", "学生获奖录入"}, {"page_browse", "学生获奖浏览"}});
    QWidget *entry = page(pages, 0);
    auto *g = new QGridLayout(entry);
    // Two boxes per grid row: box i goes to row i/2, with its label at column (i%2)*3 and the box
    // one column to the right. stud_status is box 11, so it lands in row 5 with its label at
    // column 3, the box at column 4 and the pick button at column 5.
    int i = 0;
    for (const AwardBox &b : awardBoxes()) {
        QWidget *w = awardBox(entry, b);
        m_boxes.insert(b.column, w);
        g->addWidget(new QLabel(b.label, entry), i / 2, (i % 2) * 3);
        g->addWidget(w, i / 2, (i % 2) * 3 + 1);
        if (b.column == "stud_status") {
            QPushButton *pick = frame::makeButton(entry, "btn_pick", "...");
            pick->setFocusPolicy(Qt::NoFocus); // for the mouse: Enter goes on to the next box
            connect(pick, &QPushButton::clicked, this, &Tfrm_Gain::pick);
            g->addWidget(pick, i / 2, (i % 2) * 3 + 2);
        }
        ++i;
    }
    QPushButton *save = frame::makeButton(entry, "btn_save", "保存");
    QPushButton *close = frame::makeButton(entry, "btn_close", "关闭");
    connect(save, &QPushButton::clicked, this, &Tfrm_Gain::save);
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
    // After the loop i is 13, so the buttons sit on row 7, below teacher_code's row 6, spanning
    // all six columns.
    g->addLayout(frame::buttonRow({save, close}), i / 2 + 1, 0, 1, 6);
    frame::enterMovesFocusInEdits(entry);

    QWidget *browse = page(pages, 1);
    auto *bl = new QVBoxLayout(browse);
    auto *orderRow = new QHBoxLayout;
    m_order = orderBox(browse);
    orderRow->addWidget(new QLabel("排序方式：", browse));
    orderRow->addWidget(m_order);
    orderRow->addStretch();
    bl->addLayout(orderRow);
    m_grid = new frame::Grid(new frame::GridModel("xj_stud_gain", "id", awardGridColumns(), this), browse,
                             frame::choiceDirection(m_order));
    m_grid->setObjectName("DBGrid1");
    bl->addWidget(m_grid, 1);

    // The casts work because only gain_level is built as a combo. When the status is found, class,
    // name and status are all overwritten with the stored values.
    connect(qobject_cast<QLineEdit *>(m_boxes["stud_status"]), &QLineEdit::editingFinished, this, [this] {
        const QString status = boxText(m_boxes["stud_status"]).trimmed();
        if (status.isEmpty())
            return;
        try {
            if (const auto s = studentByStatus(frame::Database::db(), status)) {
                qobject_cast<QLineEdit *>(m_boxes["class_code"])->setText(s->className);
                qobject_cast<QLineEdit *>(m_boxes["stud_name"])->setText(s->name);
                qobject_cast<QLineEdit *>(m_boxes["stud_status"])->setText(s->status);
            }
        } catch (const frame::DbError &e) {
            frame::showDbError(this, e.message());
        }
    });
    // A matching teacher code fills the teacher's name; an unknown code leaves the name box as it
    // was.
    connect(qobject_cast<QLineEdit *>(m_boxes["teacher_code"]), &QLineEdit::editingFinished, this, [this] {
        const QString code = boxText(m_boxes["teacher_code"]).trimmed();
        if (code.isEmpty())
            return;
        try {
            if (const auto name = teacherName(frame::Database::db(), code))
                qobject_cast<QLineEdit *>(m_boxes["teacher"])->setText(*name);
        } catch (const frame::DbError &e) {
            frame::showDbError(this, e.message());
        }
    });
    resize(820, 520);
}

void Tfrm_Gain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    frame::placeWindow(this);
    m_grid->reload([this] { m_grid->gridModel()->load(frame::Database::db()); });
}

void Tfrm_Gain::pick()
{
    QMdiArea *area = frame::mdiAreaOf(this);
    if (!area)
        return;
    // The archive window can outlive this one, so the pick callback holds a QPointer and does
    // nothing once this window is gone.
    QPointer<Tfrm_Gain> self(this);
    Tfrm_student *archive = frame::show_form<Tfrm_student>(area);
    archive->setReadOnly(false); // a window opened for picking is not restricted
    archive->setPickMode([self](const StudentRef &s) {
        if (!self)
            return;
        qobject_cast<QLineEdit *>(self->m_boxes["class_code"])->setText(s.className);
        qobject_cast<QLineEdit *>(self->m_boxes["stud_name"])->setText(s.name);
        qobject_cast<QLineEdit *>(self->m_boxes["stud_status"])->setText(s.status);
    });
}

void Tfrm_Gain::save()
{
    AwardEntry entry;
    // Every box is read into the entry under its column name, empty boxes included.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        entry.insert(it.key(), boxText(it.value()));
    Refused refused;
    try {
        refused = addAward(frame::Database::db(), entry);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    if (refused) {
        frame::MessageBox::information(this, refused->message);
        // The refusal's field is looked up as a column key in m_boxes to choose the box to focus.
        m_boxes.value(refused->field)->setFocus();
        return;
    }
    m_grid->reload([this] { m_grid->gridModel()->load(frame::Database::db()); });
    // After a save every box is emptied and focus returns to the year, the first box.
    for (QWidget *w : std::as_const(m_boxes))
        setBoxText(w, {});
    m_boxes["gain_year"]->setFocus();
}

// The address of m_order is passed because the combo is created only later, in the constructor
// body.
Tfrm_search_mainten::Tfrm_search_mainten(QWidget *parent)
    : PagedWindow("Tfrm_search_mainten", "学生获奖查询维护", "学生获奖查询", "学生获奖浏览",
                  new frame::GridModel("xj_stud_gain", "id", awardGridColumns()), parent, orderChoice(&m_order))
{
    for (const AwardBox &b : awardBoxes()) {
        // The search form leaves out class, duty, publication date and award, keeping the other
        // nine boxes.
        if (QStringList{"class_code", "duty", "pub_date", "award"}.contains(b.column))
            continue;
        QWidget *w = awardBox(searchPage(), b);
        m_boxes.insert(b.column, w);
        searchForm()->addRow(b.label, w);
    }
    addSearchButtons();
    QPushButton *one = addBrowseButton("btn_del", "单个删除");
    QPushButton *all = addBrowseButton("btn_delall", "全部删除");
    m_order = orderBox(this);
    // The label and combo are added to the browse page's own layout, which places them below the
    // grid and the button row.
    countLabel()->parentWidget()->layout()->addWidget(new QLabel("排序方式：", this));
    countLabel()->parentWidget()->layout()->addWidget(m_order);
    setEditingButtons({one, all});
    connect(one, &QPushButton::clicked, this, &Tfrm_search_mainten::removeOne);
    connect(all, &QPushButton::clicked, this, &Tfrm_search_mainten::removeAll);
}

void Tfrm_search_mainten::showEvent(QShowEvent *event)
{
    PagedWindow::showEvent(event);
    // Each program-triggered show reruns the query with whatever the boxes still hold, without
    // clearing them.
    if (!event->spontaneous())
        refresh_query();
}

void Tfrm_search_mainten::refresh_query()
{
    AwardEntry criteria;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        criteria.insert(it.key(), boxText(it.value()));
    const BoundQuery q = awardQuery(criteria);
    // The count is rewritten even when the query failed, from whatever rows the model now holds.
    runQuery(q.sql, q.binds);
    countLabel()->setText(QString("符合条件的记录：%1").arg(model()->rowCount()));
}

void Tfrm_search_mainten::search()
{
    refresh_query();
    showBrowsePage();
}

void Tfrm_search_mainten::removeOne()
{
    const int row = grid()->currentRow();
    if (row < 0 || model()->rowCount() == 0)
        return;
    if (!confirmed(this, "确定要删除吗？", QMessageBox::Ok | QMessageBox::Cancel))
        return;
    try {
        // A single award is deleted by its id. The query is rerun afterwards, so the current
        // criteria still apply.
        deleteAwards(frame::Database::db(), {model()->idAt(row)});
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    refresh_query();
    frame::MessageBox::information(this, "删除成功!");
}

void Tfrm_search_mainten::removeAll()
{
    if (model()->rowCount() == 0 || !confirmed(this, "确定要删除吗？", QMessageBox::Ok | QMessageBox::Cancel))
        return;
    QList<qint64> ids;
    // Every key loaded by the current query is collected, so 全部删除 removes exactly the rows the
    // last search returned. A database error stops the deletion before the list is refreshed.
    for (const QVariant &k : model()->keys())
        ids << k.toLongLong();
    try {
        deleteAwards(frame::Database::db(), ids);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    refresh_query();
    frame::MessageBox::information(this, "删除成功!");
}

} // namespace students
