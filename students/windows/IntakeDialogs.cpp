/*
 * Tool dialogs of the new-student intake window: generating status numbers, setting group markers,
 * moving one staged student, batch deleting, keeping the group kinds, and printing the new-student
 * list. The first four hold the intake window and work from its current row through atEnd,
 * currentValue and idsFromCurrent, so the work follows the clerk's selection and sort order; after
 * a change they call refreshList. The status, marker and move dialogs are opened modeless through
 * present() and stay on top. Refusals from the intake logic come back as values and are shown by
 * showRefusal, while database errors arrive as frame::DbError.
 */
#include "IntakeDialogs.h"
#include "IntakeListWindow.h"

#include "students/GroupKinds.h"
#include "students/IntakeStatistics.h"
#include "students/IntakeSteps.h"
#include "students/SerialWalk.h"
#include "students/StudCodeLayout.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/KeyFilters.h"
#include "frame/windows/ReportPreview.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QShowEvent>
#include <QVBoxLayout>

namespace students {

namespace {

// A maxLength of 0 leaves the line edit's default limit.
QLineEdit *box(QWidget *parent, const QString &name, int maxLength = 0, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength)
        e->setMaxLength(maxLength);
    e->setReadOnly(readOnly);
    return e;
}

void fillKinds(QWidget *parent, QComboBox *combo, bool emptyFirst)
{
    combo->clear();
    if (emptyFirst)
        combo->addItem(QString());
    try {
        // Items read "kindcode|kindname", ordered by id; callers take the code as the part before
        // '|'. On a database error the combo keeps only the optional empty first item.
        QSqlQuery q = frame::exec(frame::Database::db(), "SELECT kindcode, kindname FROM xj_group_kind ORDER BY id");
        while (q.next())
            combo->addItem(q.value(0).toString() + "|" + q.value(1).toString());
    } catch (const frame::DbError &e) {
        frame::showDbError(parent, e.message());
    }
}

void showRefusal(QWidget *parent, const Rejection &r)
{
    // The caption decides the icon: "提示" gives the information icon, any other caption a warning.
    frame::MessageBox::show(parent, r.caption, r.message,
                            r.caption == "提示" ? frame::MsgIcon::Information : frame::MsgIcon::Warning);
}

} // namespace

// --- status numbers ---

Tfrm_btn_status::Tfrm_btn_status(Tfrm_dispart *intake)
    : QDialog(intake, Qt::Dialog | Qt::WindowStaysOnTopHint), m_intake(intake)
{
    setObjectName("Tfrm_btn_status");
    setWindowTitle("产生学籍号");
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_grade = new QComboBox(this);
    m_grade->setObjectName("cmb_grade");
    m_grade->setEditable(true);
    // Preset grade codes; any other code can be typed.
    m_grade->addItems({"0101", "0201"});
    m_total = box(this, "ed_total");
    m_first = box(this, "ed_stud_status", 14);
    form->addRow("年级代码：", m_grade);
    form->addRow("输入人数：", m_total);
    form->addRow("第一个学籍号（14位）：", m_first);
    layout->addLayout(form);
    layout->addWidget(new QLabel("提示：按当前排序状态，从选择的位置开始", this));
    layout->addWidget(new QLabel("按照输入的人数，顺序产生学籍号。", this));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("ProgressBar1");
    layout->addWidget(m_progress);
    QPushButton *go = frame::makeButton(this, "btn_start", "开始生成");
    QPushButton *close = frame::makeButton(this, "btn_close", "关闭");
    connect(go, &QPushButton::clicked, this, &Tfrm_btn_status::start);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    layout->addLayout(frame::buttonRow({go, close}));
    // The total is recounted both when a grade is picked from the list and when a typed grade is
    // left.
    connect(m_grade, &QComboBox::activated, this, &Tfrm_btn_status::gradeChosen);
    connect(m_grade->lineEdit(), &QLineEdit::editingFinished, this, &Tfrm_btn_status::gradeChosen);
    // Enter steps through grade, total and first number in this order.
    frame::enterMovesFocus({m_grade, m_total, m_first});
}

void Tfrm_btn_status::present()
{
    // Grade and first number are cleared on each opening; the total is kept until the next grade
    // is chosen.
    m_grade->setCurrentIndex(-1);
    m_grade->setEditText({});
    m_first->clear();
    // Shown modeless so the intake window's selection can still be changed; raise brings an
    // already visible dialog to the front.
    show();
    raise();
    m_grade->setFocus();
}

void Tfrm_btn_status::gradeChosen()
{
    const QString g = m_grade->currentText().trimmed();
    if (g.isEmpty())
        return;
    try {
        const int n = frame::scalar(frame::Database::db(), "SELECT COUNT(*) FROM xj_new_student_info WHERE grade_code = ?",
                                    {g})
                          .toInt();
        m_total->setText(QString::number(n));
        // At least 1, so a grade without students does not give a 0..0 range, which QProgressBar
        // draws as a busy indicator.
        m_progress->setRange(0, qMax(n, 1));
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

void Tfrm_btn_status::start()
{
    // Shows a warning and moves the focus; `return refuse(...)` compiles because both return void.
    const auto refuse = [this](const QString &message, QWidget *focus) {
        frame::MessageBox::show(this, "错误", message, frame::MsgIcon::Warning);
        focus->setFocus();
    };
    const QString grade = m_grade->currentText().trimmed();
    const QString first = m_first->text().trimmed();
    if (grade.isEmpty())
        return refuse("年级代码不能为空，请重新输入！", m_grade);
    // Exactly 14 characters after trimming, so a 13-character number is refused.
    if (first.size() != 14)
        return refuse("所输入的学籍号不足14位，请重新输入！", m_first);
    // Past the end of the list there is no current grade to compare, so the grades must match only
    // when a row is selected.
    if (!m_intake->atEnd() && grade != m_intake->currentValue("grade_code").toString().trimmed())
        return refuse("所选择的年级与要整理的年级不匹配！", m_grade);
    if (!frame::MessageBox::confirm(this, "确认要生成学籍号吗？", "提示", QMessageBox::Yes | QMessageBox::No))
        return;
    try {
        // The ids from the current row on, the first number and the total text go to
        // make_stud_status; a refusal stops before the list is refreshed.
        if (Refused r = make_stud_status(frame::Database::db(), m_intake->idsFromCurrent(), first, m_total->text())) {
            showRefusal(this, *r);
            return;
        }
    } catch (const frame::DbError &e) {
        frame::MessageBox::show(this, "出错", "发生错误，请稍后再试！\n" + e.message(), frame::MsgIcon::Error);
        return;
    }
    // No stepwise progress is reported: the bar jumps to full, then goes back to 0 after the
    // message.
    m_progress->setValue(m_progress->maximum());
    m_intake->refreshList();
    frame::MessageBox::information(this, "学籍号生成完毕！");
    m_progress->setValue(0);
}

// --- group markers ---

Tfrm_btn_group::Tfrm_btn_group(Tfrm_dispart *intake)
    : QDialog(intake, Qt::Dialog | Qt::WindowStaysOnTopHint), m_intake(intake)
{
    setObjectName("Tfrm_btn_group");
    setWindowTitle("产生分班组标志");
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_kind = new QComboBox(this);
    m_kind->setObjectName("cmb_kind");
    m_total = box(this, "ed_total");
    form->addRow("输入组标志：", m_kind);
    form->addRow("新生总人数：", m_total);
    layout->addLayout(form);
    layout->addWidget(new QLabel("提示：按当前排序状态，从选择的位置开始", this));
    layout->addWidget(new QLabel("把输入的人数，设置为相应分班组标志。", this));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("ProgressBar1");
    layout->addWidget(m_progress);
    QPushButton *go = frame::makeButton(this, "btn_start", "开始生成");
    QPushButton *close = frame::makeButton(this, "btn_close", "关闭");
    connect(go, &QPushButton::clicked, this, &Tfrm_btn_group::start);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    layout->addLayout(frame::buttonRow({go, close}));
}

void Tfrm_btn_group::present()
{
    // Kinds are read again on each opening, so kinds added in the kind settings show up; no kind
    // is preselected.
    fillKinds(this, m_kind, false);
    m_kind->setCurrentIndex(-1);
    show();
    raise();
    m_total->setFocus();
}

void Tfrm_btn_group::start()
{
    // The code is the text before '|', so "A|甲" gives "A"; an empty choice, or a text starting
    // with '|', is refused.
    if (m_kind->currentText().section('|', 0, 0).trimmed().isEmpty()) {
        frame::MessageBox::show(this, "错误", "所输入的组号错误，请重新输入！", frame::MsgIcon::Warning);
        m_kind->setFocus();
        return;
    }
    if (!frame::MessageBox::confirm(this, "确认要生成组号吗？", "提示", QMessageBox::Yes | QMessageBox::No))
        return;
    // The count is checked after the confirmation; a text parseCount rejects stops before any
    // database work.
    if (!parseCount(m_total->text())) {
        frame::MessageBox::show(this, {}, "输入人数错误！", frame::MsgIcon::None);
        m_total->setFocus();
        return;
    }
    bool countRefused = false;
    int marked = 0;
    try {
        // marked receives how many rows got the marker; the list is refreshed only when it is
        // above 0.
        if (Refused r = make_group_flag(frame::Database::db(), m_intake->idsFromCurrent(), m_kind->currentText(),
                                        m_total->text(), &countRefused, &marked)) {
            showRefusal(this, *r);
            return;
        }
    } catch (const frame::DbError &e) {
        frame::MessageBox::show(this, "出错", "发生错误，请稍后再试！\n" + e.message(), frame::MsgIcon::Error);
        return;
    }
    if (marked > 0)
        m_intake->refreshList();
    frame::MessageBox::information(this, "组号生成完毕！");
}

// --- moving one staged student ---

Tfrm_class_change2::Tfrm_class_change2(Tfrm_dispart *intake)
    : QDialog(intake, Qt::Dialog | Qt::WindowStaysOnTopHint), m_intake(intake)
{
    setObjectName("Tfrm_class_change2");
    setWindowTitle("新生班级调整");
    auto *layout = new QVBoxLayout(this);
    auto *current = new QGroupBox("当前学生", this);
    auto *cf = new QFormLayout(current);
    m_code = box(current, "ed_stud_code", 0, true);
    m_status = box(current, "ed_stud_status", 0, true);
    m_name = box(current, "ed_stud_name", 0, true);
    m_class = box(current, "ed_class_name", 0, true);
    cf->addRow("学号：", m_code);
    cf->addRow("学籍号：", m_status);
    cf->addRow("姓名：", m_name);
    cf->addRow("班级：", m_class);
    layout->addWidget(current);
    auto *to = new QGroupBox("调整为：", this);
    auto *tf = new QFormLayout(to);
    m_toCode = box(to, "ed_to_studcode", 8);
    m_toClass = box(to, "ed_to_classcode", 6);
    m_toName = box(to, "ed_to_classname", 40);
    tf->addRow("学号：", m_toCode);
    tf->addRow("班级代码：", m_toClass);
    tf->addRow("班级名称：", m_toName);
    layout->addWidget(to);
    // Leaving the code box fills the class code and name from the code, so normally only the code
    // is typed.
    connect(m_toCode, &QLineEdit::editingFinished, this, &Tfrm_class_change2::codeLeft);
    QPushButton *go = frame::makeButton(this, "btn_change", "调整");
    QPushButton *close = frame::makeButton(this, "btn_close", "关闭");
    connect(go, &QPushButton::clicked, this, &Tfrm_class_change2::change);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    layout->addLayout(frame::buttonRow({go, close}));
    frame::enterMovesFocus({m_toCode, m_toClass, m_toName});
}

void Tfrm_class_change2::present()
{
    if (m_intake->atEnd()) {
        // The dialog is not visible yet, so the message is parented to the intake window and the
        // dialog stays hidden.
        frame::MessageBox::information(m_intake, "请选择学生记录！");
        hide();
        return;
    }
    // The first id from the current row is the student to move; the target boxes start out as the
    // student's current values.
    m_id = m_intake->idsFromCurrent().value(0);
    m_code->setText(m_intake->currentValue("stud_code").toString());
    m_status->setText(m_intake->currentValue("stud_status").toString());
    m_name->setText(m_intake->currentValue("stud_name").toString());
    m_class->setText(m_intake->currentValue("class_name").toString());
    m_toCode->setText(m_code->text());
    m_toClass->setText(m_intake->currentValue("class_code").toString());
    m_toName->setText(m_class->text());
    show();
    raise();
    m_toCode->setFocus();
}

void Tfrm_class_change2::codeLeft()
{
    IntakeSteps steps(frame::Database::db(), code_layout());
    // The class code is cut from the typed student code by the layout, and the name comes from
    // steps.className.
    const QString classCode = code_layout().classCodeOf(m_toCode->text().trimmed());
    m_toClass->setText(classCode);
    try {
        m_toName->setText(steps.className(classCode));
    } catch (const frame::DbError &e) {
        // The class code is already set; on an error the name box keeps its previous text.
        frame::showDbError(this, e.message());
    }
}

void Tfrm_class_change2::change()
{
    IntakeSteps steps(frame::Database::db(), code_layout());
    try {
        // checkMove runs before the question and moveStaged after it; either refusal stops without
        // refreshing the list.
        if (Refused r = steps.checkMove(m_toCode->text(), m_toClass->text())) {
            showRefusal(this, *r);
            return;
        }
        if (!frame::MessageBox::confirm(this, "确认要进行班级调整吗？", "提示", QMessageBox::Yes | QMessageBox::No))
            return;
        if (Refused r = steps.moveStaged(m_id, m_toCode->text(), m_toClass->text(), m_toName->text())) {
            showRefusal(this, *r);
            return;
        }
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    m_intake->refreshList();
    frame::MessageBox::information(this, "调整完成！");
}

// --- batch delete ---

Tfrm_btn_del::Tfrm_btn_del(Tfrm_dispart *intake)
    : QDialog(intake, Qt::Dialog | Qt::WindowStaysOnTopHint), m_intake(intake)
{
    setObjectName("Tfrm_btn_del");
    setWindowTitle("批量删除设置");
    auto *layout = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    m_grade = box(this, "ed_grade");
    m_from = box(this, "ed_archive1");
    m_to = box(this, "ed_archive2");
    m_name = box(this, "ed_name");
    m_origin = box(this, "ed_origin");
    g->addWidget(new QLabel("年级代码：", this), 0, 0);
    g->addWidget(m_grade, 0, 1);
    g->addWidget(new QLabel("档案号：", this), 1, 0);
    g->addWidget(m_from, 1, 1);
    g->addWidget(new QLabel("至", this), 1, 2);
    g->addWidget(m_to, 1, 3);
    g->addWidget(new QLabel("姓名：", this), 2, 0);
    g->addWidget(m_name, 2, 1);
    g->addWidget(new QLabel("入学来源：", this), 3, 0);
    g->addWidget(m_origin, 3, 1);
    layout->addLayout(g);
    QList<frame::GridColumn> columns;
    // The grid copies the intake window's columns except score7, each with its fifth field set to
    // true, over its own model of xj_new_student_info.
    for (const frame::GridColumn &c : intake->model()->columns())
        if (c.field != "score7")
            columns << frame::GridColumn{c.field, c.title, c.kind, c.width, true};
    m_grid = new frame::Grid(new frame::GridModel("xj_new_student_info", "id", columns, this), this);
    m_grid->setObjectName("DBGrid1");
    m_grid->setReadOnly(true);
    layout->addWidget(m_grid, 1);
    m_status = new QLabel(this);
    m_status->setObjectName("lbl_status");
    layout->addWidget(m_status);
    QPushButton *query = frame::makeButton(this, "btn_query", "查询");
    QPushButton *del = frame::makeButton(this, "btn_del", "删除");
    QPushButton *close = frame::makeButton(this, "btn_close", "关闭");
    connect(query, &QPushButton::clicked, this, &Tfrm_btn_del::search);
    connect(del, &QPushButton::clicked, this, &Tfrm_btn_del::remove);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addLayout(frame::buttonRow({query, del, close}));
    resize(800, 500);
}

void Tfrm_btn_del::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // A program-driven show clears the grade, name, origin and lower archive-number boxes.
    for (QLineEdit *e : {m_grade, m_name, m_origin, m_from})
        e->clear();
}

void Tfrm_btn_del::search()
{
    // batchQuery builds the SQL and its bind values from the five boxes, and the grid reloads with
    // them.
    const BoundQuery q =
        batchQuery(frame::Database::db(), {m_grade->text(), m_from->text(), m_to->text(), m_name->text(), m_origin->text()});
    // When the reload fails nothing else changes, and m_searched keeps its value.
    if (!m_grid->reload([&] { m_grid->gridModel()->setQuery(frame::Database::db(), q.sql, q.binds); }))
        return;
    m_searched = true;
    m_status->setText(QString("符合查询条件的新生共有（%1）名。").arg(m_grid->gridModel()->rowCount()));
}

void Tfrm_btn_del::remove()
{
    // Deleting needs a successful search that found rows.
    if (!m_searched || m_grid->gridModel()->rowCount() == 0)
        return;
    if (!frame::MessageBox::confirm(this, "确认要删除所有查询记录吗？", "删除提示", QMessageBox::Yes | QMessageBox::No))
        return;
    QList<qint64> ids;
    // The ids are the keys of the rows in the grid, exactly what the last search showed, not a
    // fresh query.
    for (const QVariant &k : m_grid->gridModel()->keys())
        ids << k.toLongLong();
    try {
        deleteStagedRows(frame::Database::db(), ids);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    // The repeated search replaces this text with the new count when it succeeds.
    m_status->setText("符合查询条件的学生记录已全部被删除...");
    m_intake->refreshList();
    search();
}

// --- group kinds ---

Tfrm_newstud_class_type::Tfrm_newstud_class_type(QWidget *parent) : QDialog(parent)
{
    setObjectName("Tfrm_newstud_class_type");
    setWindowTitle("分班组标志设置");
    auto *layout = new QVBoxLayout(this);
    // Widths 1 and 10 match the maximum lengths of the two boxes below.
    m_grid = new frame::Grid(new frame::GridModel("xj_group_kind", "id",
                                                  {{"kindcode", "分班组标志", frame::GridColumn::Text, 1, true},
                                                   {"kindname", "分班组标志名称", frame::GridColumn::Text, 10, true}},
                                                  this),
                             this);
    m_grid->setObjectName("DBGrid1");
    m_grid->setReadOnly(true);
    layout->addWidget(m_grid, 1);
    auto *form = new QFormLayout;
    m_code = box(this, "ed_kindcode", 1);
    m_name = box(this, "ed_kindname", 10);
    form->addRow("分班组标志：", m_code);
    form->addRow("分班组标志名称：", m_name);
    layout->addLayout(form);
    QPushButton *add = frame::makeButton(this, "btn_add", "添加");
    m_modify = frame::makeButton(this, "btn_modi", "修改");
    QPushButton *del = frame::makeButton(this, "btn_del", "删除");
    QPushButton *close = frame::makeButton(this, "btn_close", "关闭");
    connect(add, &QPushButton::clicked, this, &Tfrm_newstud_class_type::add);
    connect(m_modify, &QPushButton::clicked, this, &Tfrm_newstud_class_type::modify);
    connect(del, &QPushButton::clicked, this, &Tfrm_newstud_class_type::remove);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(frame::buttonRow({add, m_modify, del, close}));
    reload();
}

void Tfrm_newstud_class_type::reload()
{
    m_grid->reload([this] { m_grid->gridModel()->load(frame::Database::db()); });
}

void Tfrm_newstud_class_type::add()
{
    if (m_editing)
        return; // adding waits until a change is saved
    try {
        // A refusal names the box at fault: "ed_kindname" focuses the name box, any other field
        // the code box.
        if (Refused r = addGroupKind(frame::Database::db(), m_code->text(), m_name->text())) {
            showRefusal(this, *r);
            (r->field == "ed_kindname" ? m_name : m_code)->setFocus();
            return;
        }
    } catch (const frame::DbError &e) {
        frame::MessageBox::show(this, "出错", "存取数据库发生错误！\n" + e.message(), frame::MsgIcon::Error);
        return;
    }
    reload();
}

void Tfrm_newstud_class_type::modify()
{
    // Modifying takes two clicks. The first copies the current row into the boxes, keeps its id in
    // m_editing and turns the button into "保存修改"; the second saves. An m_editing of 0 means no
    // edit is open, which also lets add run.
    if (!m_editing) {
        const int row = m_grid->currentRow();
        if (row < 0)
            return;
        m_editing = m_grid->gridModel()->idAt(row);
        m_code->setText(m_grid->gridModel()->value(row, "kindcode").toString());
        m_name->setText(m_grid->gridModel()->value(row, "kindname").toString());
        m_modify->setText("保存修改");
        return;
    }
    try {
        if (Refused r = changeGroupKind(frame::Database::db(), m_editing, m_code->text(), m_name->text())) {
            showRefusal(this, *r);
            (r->field == "ed_kindname" ? m_name : m_code)->setFocus();
            return;
        }
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    // Back to the idle state: the edit id cleared, the button text restored, the boxes emptied.
    m_editing = 0;
    m_modify->setText("修改");
    m_code->clear();
    m_name->clear();
    m_code->setFocus();
    reload();
}

void Tfrm_newstud_class_type::remove()
{
    const int row = m_grid->currentRow();
    if (row < 0 || !frame::MessageBox::confirm(this, "确定要删除这条记录吗？", "提示", QMessageBox::Yes | QMessageBox::No))
        return;
    try {
        deleteGroupKind(frame::Database::db(), m_grid->gridModel()->idAt(row));
    } catch (const frame::DbError &e) {
        frame::MessageBox::information(this, "存取数据库发生错误！\n" + e.message());
    }
    // The grid reloads even after a database error, so it shows what is stored.
    reload();
}

// --- printing the new students ---

Tfrm_stud_new::Tfrm_stud_new(QWidget *parent) : QDialog(parent)
{
    setObjectName("Tfrm_stud_new");
    setWindowTitle("打印选择");
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_grade = new QComboBox(this);
    m_grade->setObjectName("cmb_grade");
    m_grade->setEditable(true);
    // Preset grades, with an empty first item, exist only for the layout whose code_end is 8.
    if (code_layout().code_end == 8)
        m_grade->addItems({"", "0101", "0201"});
    form->addRow("年级代码：", m_grade);
    layout->addLayout(form);
    QPushButton *print = frame::makeButton(this, "btn_print", "打印");
    QPushButton *close = frame::makeButton(this, "btn_close", "关闭");
    // "…" opens the report designer on rep_new_student.
    QPushButton *design = frame::makeButton(this, "btn_design", "…");
    design->setToolTip("设计");
    connect(print, &QPushButton::clicked, this, &Tfrm_stud_new::print);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(design, &QPushButton::clicked, this, [this] { frame::designReport(this, "rep_new_student"); });
    layout->addLayout(frame::buttonRow({print, close, design}));
    m_grade->setFocus();
}

void Tfrm_stud_new::print()
{
    try {
        // The report is built for the typed or chosen grade text; database errors and report
        // errors each get their own message.
        const frame::Report report = newStudentReport(frame::Database::db(), m_grade->currentText());
        report.html();
        frame::previewReport(this, report);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    } catch (const frame::ReportError &e) {
        frame::MessageBox::warning(this, e.message());
    }
}

} // namespace students
