/*
 * Builds the student archive window: a search page, a result page with an editable grid over
 * xj_student_info, and a read-only detail page for the current row. query_students collects the
 * search widgets into criteria, runs archiveQuery's SQL through the grid model and switches to the
 * result page; requery, deleting, and the renumbering and movement dialogs refresh from that last
 * query. Result commands stay disabled until a query returns rows, setReadOnly hides every command
 * tagged with the editing property, and setPickMode turns the window into a chooser that hands the
 * current student to a callback and closes.
 */
#include "ArchiveWindow.h"
#include "ArchiveDialogs.h"
#include "MovementDialogs.h"
#include "StudentAddWindow.h"
#include "ArchivePrintChoice.h"
#include "FormHelpers.h"

#include "students/ArchiveOutput.h"
#include "students/ClassNaming.h"
#include "students/StudCodeLayout.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/GridToExcel.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <QShowEvent>
#include <QVBoxLayout>

namespace students {

namespace {

// The leading empty entry lets the editable grade box start blank, in which case fillGroups offers
// only the blank group.
const QStringList kPresetGrades{"", "0101", "0102", "0103", "0201", "0202", "0203"};

// Maps each archive column to a grid column; the three date fields become Date and all_score
// becomes Decimal, and every other field keeps the default kind.
QList<frame::GridColumn> archiveGridColumns()
{
    // Each text column is as wide as its declaration (see frame::GridColumn).
    QList<frame::GridColumn> out;
    for (const ArchiveColumn &c : archiveColumns()) {
        frame::GridColumn col{c.field, c.title};
        if (c.field == "stud_birth" || c.field == "stud_enter_time" || c.field == "stud_incorp_time")
            col.kind = frame::GridColumn::Date;
        else if (c.field == "all_score")
            col.kind = frame::GridColumn::Decimal;
        out << col;
    }
    // The query's extra column: shown, never written.
    out << frame::GridColumn{"title", "title", frame::GridColumn::Text, 0, true};
    return out;
}

// A maxLength of 0 leaves Qt's default limit on the box.
QLineEdit *edit(QWidget *parent, const QString &name, int maxLength = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

} // namespace

Tfrm_student::Tfrm_student(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_student");
    setWindowTitle("学生档案编辑");
    m_pages = tabbedPages(this, {{"page_search", "学生档案查询"}, {"page_result", "学生档案编辑"},
                                 {"page_detail", "学生信息列表"}});
    QWidget *search = page(m_pages, 0), *result = page(m_pages, 1), *detail = page(m_pages, 2);
    buildSearchPage(search);
    buildResultPage(result);
    buildDetailPage(detail);
    // The detail page is refilled every time it becomes current, so it shows whichever grid row is
    // current at that moment.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 2)
            showDetail();
    });
    // Deleting, movement, renumbering and printing stay disabled until a query returns rows.
    enableResultCommands(false);
    resize(900, 600);
}

void Tfrm_student::buildSearchPage(QWidget *page)
{
    auto *g = new QGridLayout(page);
    // Each entry is object name, label and maximum length; 0 for the origin box leaves it without
    // a set limit.
    const QList<std::tuple<QString, QString, int>> boxes{
        {"ed_stud_status1", "学 籍 号：", 14}, {"ed_stud_code1", "学    号：", 8},
        {"ed_stud_name", "姓    名：", 10},    {"ed_stud_nation", "民    族：", 6},
        {"ed_father_unit", "父亲单位：", 50},  {"ed_monther_unit", "母亲单位：", 50},
        {"ed_stud_origin", "学生来源：", 0}};
    int row = 0;
    for (const auto &[name, label, width] : boxes) {
        QLineEdit *e = edit(page, name, width);
        m_search.insert(name, e);
        g->addWidget(new QLabel(label, page), row, 0);
        g->addWidget(e, row, 1);
        // The status box gets a second box on the same row, so status numbers can be searched as a
        // range from one box to the other.
        if (name == "ed_stud_status1") {
            QLineEdit *second = edit(page, "ed_stud_status2", 14);
            m_search.insert("ed_stud_status2", second);
            g->addWidget(new QLabel("至      ：", page), row, 2);
            g->addWidget(second, row, 3);
        }
        ++row;
    }
    // The helper increments row as it places the label, so the combo uses row - 1 to land on the
    // same row as its label.
    const auto combo = [&](const QString &name, const QString &label, const QStringList &items, bool editable) {
        auto *c = new QComboBox(page);
        c->setObjectName(name);
        c->addItems(items);
        c->setEditable(editable);
        g->addWidget(new QLabel(label, page), row++, 0);
        g->addWidget(c, row - 1, 1);
        return c;
    };
    m_sex = combo("cmb_stud_sex", "性    别：", {"", "女", "男"}, false);
    m_grade = combo("combo_grade", "年级编号：", kPresetGrades, true);
    m_group = combo("combo_group", "年 级 组：", {""}, false);
    m_orderBy = combo("ComboBox1", "排序方式：", {"", "学号", "学籍号", "性别+分数", "分数+性别", "性别+学号"}, false);
    m_direction = new QComboBox(page);
    m_direction->setObjectName("ComboBox2");
    m_direction->addItems({"升序", "降序"});
    // row - 1 is the order combo's row, so the direction combo sits beside it.
    g->addWidget(m_direction, row - 1, 2);
    m_formal = new QCheckBox("正式", page);
    m_formal->setObjectName("chk_zs");
    m_selfPaying = new QCheckBox("自费", page);
    m_selfPaying->setObjectName("CheckBox5");
    m_guest = new QCheckBox("借读", page);
    m_guest->setObjectName("CheckBox4");
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(m_formal);
    kinds->addWidget(m_selfPaying);
    kinds->addWidget(m_guest);
    g->addLayout(kinds, row++, 1);
    // Each change of grade text, typed or chosen, reloads the grade groups.
    connect(m_grade, &QComboBox::currentTextChanged, this, &Tfrm_student::fillGroups);

    QPushButton *query = frame::makeButton(page, "btn_query", "查询");
    QPushButton *close = frame::makeButton(page, "btn_close", "关闭");
    connect(query, &QPushButton::clicked, this, [this] { query_students(); });
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
    g->addLayout(frame::buttonRow({query, close}), row, 0, 1, 4);
    g->setRowStretch(row + 1, 1);
    frame::enterMovesFocusInEdits(page);
}

void Tfrm_student::buildResultPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    m_navigator = new QToolBar(page);
    m_navigator->setObjectName("DBNavigator1");
    layout->addWidget(m_navigator);
    auto *gridModel = new frame::GridModel("xj_student_info", "id", archiveGridColumns(), this);
    // The sort direction lives in m_sortAscending, which the grid reaches through its address;
    // showEvent resets it to ascending.
    m_grid = new frame::Grid(gridModel, page, frame::toggleDirection(&m_sortAscending));
    m_grid->setObjectName("DBGrid1");
    m_grid->verticalHeader()->setVisible(true); // the row numbers ("序号")
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &Tfrm_student::columnMenu);
    connect(m_grid, &QAbstractItemView::clicked, this, &Tfrm_student::classCellClicked);
    layout->addWidget(m_grid, 1);

    // The editing property tags the actions that setReadOnly hides, so only plain navigation
    // remains for read-only users.
    const auto nav = [this](const QString &name, const QString &text, const QString &hint, bool editing,
                            const std::function<void()> &run) {
        QAction *a = m_navigator->addAction(text);
        a->setObjectName(name);
        a->setToolTip(hint);
        a->setProperty("editing", editing);
        connect(a, &QAction::triggered, this, run);
    };
    // Moves through the grid's shown row order, not model order: absolute jumps go to the first or
    // last shown row, relative steps are clamped. With 5 shown rows and the current one at index
    // 4, next gives qBound(0, 5, 4) = 4 and stays put; a current row that is not shown gives index
    // -1, so next lands on index 0.
    const auto go = [this](int delta, bool absolute) {
        const QList<int> rows = m_grid->shownRows();
        if (rows.isEmpty())
            return;
        int at = int(rows.indexOf(m_grid->currentRow()));
        at = absolute ? (delta < 0 ? 0 : int(rows.size()) - 1) : qBound(0, at + delta, int(rows.size()) - 1);
        m_grid->selectRow(rows[at]);
    };
    nav("nav_first", "|<", "第一条", false, [go] { go(-1, true); });
    nav("nav_prior", "<", "上一条", false, [go] { go(-1, false); });
    nav("nav_next", ">", "下一条", false, [go] { go(1, false); });
    nav("nav_last", ">|", "最后一条", false, [go] { go(1, true); });
    nav("nav_insert", "+", "插入记录", true, [this] {
        if (QMdiArea *area = frame::mdiAreaOf(this))
            frame::show_form<Tfrm_stud_add>(area);
    });
    nav("nav_delete", "-", "删除记录", true, [this] { deleteStudent(); });
    nav("nav_edit", "^", "修改记录", true, [this] {
        const QModelIndex i = m_grid->currentIndex();
        if (i.isValid())
            m_grid->edit(i);
    });
    nav("nav_post", "√", "保存记录", true, [this] { m_grid->submitCurrent(); });
    // Only the current row's unsaved edits are reverted.
    nav("nav_cancel", "×", "取消修改", true, [this] {
        if (m_grid->currentRow() >= 0)
            model()->revertRow(m_grid->currentRow());
    });

    m_count = new QLabel(page);
    m_count->setObjectName("lbl_count");
    QList<QWidget *> buttons;
    // Each entry is object name, text, and whether the button edits data and so is hidden in
    // read-only mode.
    const QList<std::tuple<QString, QString, bool>> defs{
        {"btn_select", "选择", false},    {"btn_excel", "导出excel", false}, {"btn_add", "添加", true},
        {"btn_del", "删除", true},        {"btn_leave", "学籍变动", true},   {"btn_class", "班级调整", true},
        {"btn_status", "整理学籍号", true}, {"btn_code", "整理学号", true},  {"btn_print", "打印", false}};
    for (const auto &[name, text, editing] : defs) {
        QPushButton *b = frame::makeButton(page, name, text);
        b->setProperty("editing", editing);
        m_buttons.insert(name, b);
        buttons << b;
    }
    // The select button stays hidden until setPickMode gives the window a callback.
    m_buttons["btn_select"]->setVisible(false);
    connect(m_buttons["btn_select"], &QPushButton::clicked, this, &Tfrm_student::pick);
    connect(m_buttons["btn_excel"], &QPushButton::clicked, this, &Tfrm_student::exportToExcel);
    connect(m_buttons["btn_add"], &QPushButton::clicked, this, [this] {
        if (QMdiArea *area = frame::mdiAreaOf(this))
            frame::show_form<Tfrm_stud_add>(area);
    });
    connect(m_buttons["btn_del"], &QPushButton::clicked, this, &Tfrm_student::deleteStudent);
    connect(m_buttons["btn_leave"], &QPushButton::clicked, this, [this] {
        // The movement dialog needs a current row; the class-change dialog opens without one.
        if (!hasCurrentRow())
            return;
        // Both dialogs are created on first use and reused afterwards, parented to this window.
        if (!m_leave)
            m_leave = new Tfrm_leave(this);
        m_leave->present();
    });
    connect(m_buttons["btn_class"], &QPushButton::clicked, this, [this] {
        if (!m_classChange)
            m_classChange = new Tfrm_class_change(this);
        m_classChange->present();
    });
    connect(m_buttons["btn_status"], &QPushButton::clicked, this, [this] { renumber(true); });
    connect(m_buttons["btn_code"], &QPushButton::clicked, this, [this] { renumber(false); });
    connect(m_buttons["btn_print"], &QPushButton::clicked, this, &Tfrm_student::print);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_count);
    bottom->addStretch();
    for (QWidget *b : buttons)
        bottom->addWidget(b);
    layout->addLayout(bottom);
}

void Tfrm_student::buildDetailPage(QWidget *page)
{
    auto *g = new QGridLayout(page);
    const QList<QPair<QString, QString>> fields{
        {"stud_status", "学籍号："},      {"stud_code", "学号："},           {"stud_name", "姓名："},
        {"stud_sex", "性别："},           {"stud_nation", "民族："},         {"stud_polvis", "政治面貌："},
        {"all_score", "入学成绩："},      {"stud_origin", "学生来源："},     {"stud_native", "籍贯："},
        {"stud_register", "户口类型："},  {"stud_reg_adress", "户口所在地："}, {"stud_home_address", "家庭住址："},
        {"stud_tel", "联系电话："},       {"stud_father", "父亲："},         {"stud_father_unit", "单位："},
        {"stud_father_duty", "职务："},   {"stud_father_unittel", "电话："}, {"stud_monther", "母亲："},
        {"stud_monther_unit", "单位："},  {"stud_monther_duty", "职务："},   {"stud_monther_unittel", "电话："},
        {"grade_code", "年级号："},       {"class_code", "班级号："},        {"class_name", "班级名称："},
        {"exam_code", "考号："},          {"exam_placecode", "考场："},      {"exam_place", "考试教室："},
        {"group_name", "年级组："}};
    int i = 0;
    for (const auto &[field, label] : fields) {
        QLineEdit *e = edit(page, "dt_" + field);
        e->setReadOnly(true);
        m_detail.insert(field, e);
        // Three fields per grid row: each label sits in an even column and its box in the odd
        // column to its right.
        g->addWidget(new QLabel(label, page), i / 3, (i % 3) * 2);
        g->addWidget(e, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    // With the 28 fields above, the last one sits on row 27 / 3 = 9, so the dates start on row 10.
    int row = i / 3 + 1;
    const QList<QPair<QString, QString>> dates{
        {"stud_birth", "出生日期："}, {"stud_enter_time", "入学时间："}, {"stud_incorp_time", "入团队时间："}};
    int col = 0;
    for (const auto &[field, label] : dates) {
        QCheckBox *box;
        QDateEdit *d;
        g->addWidget(new QLabel(label, page), row, col);
        // tickedDate hands back its check box and date edit through the two pointers, which are
        // set only after this call.
        g->addLayout(tickedDate(page, "dt_" + field, &box, &d), row, col + 1);
        d->setReadOnly(true);
        box->setObjectName("chk_" + field);
        box->setEnabled(false);
        m_detail.insert(field, d);
        // The check box is keyed "chk_" plus the field so showDetail can find the box that belongs
        // to each date.
        m_detail.insert("chk_" + field, box);
        col += 2;
    }
    ++row;
    QHash<QString, QCheckBox *> flags;
    // kindBoxes fills flags with the kind check boxes by name; here they only display, so each is
    // disabled.
    QHBoxLayout *kinds = kindBoxes(page, "dt_", flags);
    for (auto it = flags.cbegin(); it != flags.cend(); ++it) {
        it.value()->setEnabled(false);
        m_detail.insert(it.key(), it.value());
    }
    g->addWidget(new QLabel("学生性质：", page), row, 0);
    g->addLayout(kinds, row, 1, 1, 3);
    g->setRowStretch(row + 1, 1);
}

void Tfrm_student::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shows the window system raises on its own, such as a restore, keep the search as it was;
    // only a show the program asks for resets it.
    if (event->spontaneous())
        return;
    // When the code layout's code_end is not 8, the preset grade items are dropped while any typed
    // grade text is kept.
    if (code_layout().code_end != 8) {
        const QString typed = m_grade->currentText();
        m_grade->clear();
        m_grade->setEditText(typed);
    }
    frame::placeWindow(this);
    // All eight search boxes are cleared; the grade, group, order and kind choices keep their
    // values.
    for (const QString &name : {"ed_stud_status1", "ed_stud_code1", "ed_stud_nation", "ed_stud_name",
                                "ed_father_unit", "ed_monther_unit", "ed_stud_status2", "ed_stud_origin"})
        m_search[name]->clear();
    m_sex->setCurrentIndex(0);
    m_sortAscending = true;
    m_pages->setCurrentIndex(0);
}

void Tfrm_student::setReadOnly(bool on)
{
    // m_readOnly is also checked by deleteStudent, setField, popupMenu and classCellClicked, so
    // those refuse to write while it is set.
    m_readOnly = on;
    model()->setReadOnly(on);
    m_grid->setReadOnly(on);
    for (QPushButton *b : std::as_const(m_buttons))
        if (b->property("editing").toBool())
            b->setVisible(!on);
    for (QAction *a : m_navigator->actions())
        if (a->property("editing").toBool())
            a->setVisible(!on);
}

void Tfrm_student::setPickMode(std::function<void(const StudentRef &)> pick)
{
    m_pick = std::move(pick);
    // An empty callback hides the select button again.
    m_buttons["btn_select"]->setVisible(bool(m_pick));
}

void Tfrm_student::fillGroups()
{
    // A blank first item keeps "no group" the default; with an empty grade the list stops there.
    m_group->clear();
    m_group->addItem(QString());
    const QString grade = m_grade->currentText().trimmed();
    if (grade.isEmpty())
        return;
    try {
        // On a database error the message is shown and only the blank item is left.
        m_group->addItems(frame::column(frame::Database::db(), gradeGroupsSql(), {grade}));
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

ArchiveCriteria Tfrm_student::criteria() const
{
    ArchiveCriteria c;
    // Search texts are passed untrimmed, exactly as typed; archiveQuery alone decides how they
    // filter.
    c.status1 = m_search["ed_stud_status1"]->text();
    c.status2 = m_search["ed_stud_status2"]->text();
    c.code = m_search["ed_stud_code1"]->text();
    c.name = m_search["ed_stud_name"]->text();
    c.nation = m_search["ed_stud_nation"]->text();
    c.fatherUnit = m_search["ed_father_unit"]->text();
    c.motherUnit = m_search["ed_monther_unit"]->text();
    c.origin = m_search["ed_stud_origin"]->text();
    c.sex = m_sex->currentText();
    c.grade = m_grade->currentText();
    c.group = m_group->currentText();
    c.formal = m_formal->isChecked();
    c.selfPaying = m_selfPaying->isChecked();
    c.guest = m_guest->isChecked();
    c.orderBy = m_orderBy->currentText();
    c.direction = m_direction->currentText();
    return c;
}

void Tfrm_student::query_students(const QString &title)
{
    // The wait cursor must be restored on both paths; the error path restores it before the
    // message box so the box is not shown under the busy cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BoundQuery q = archiveQuery(criteria(), title);
    try {
        model()->setQuery(frame::Database::db(), q.sql, q.binds);
        // The query is remembered, and m_queried set, only after setQuery succeeds, so requery
        // never reruns a query that failed.
        m_lastQuery = q;
        m_queried = true;
    } catch (const frame::DbError &e) {
        QApplication::restoreOverrideCursor();
        frame::MessageBox::show(this, "错误", "查询时出错！\n" + e.message(), frame::MsgIcon::Error);
        return;
    }
    const int n = rowCount();
    enableResultCommands(n > 0);
    setCountText(QString("共%1条．").arg(n));
    m_pages->setCurrentIndex(1);
    if (n > 0)
        m_grid->selectRow(m_grid->shownRows().first());
    QApplication::restoreOverrideCursor();
}

void Tfrm_student::requery()
{
    // Before any successful query there is nothing to refresh, so requery does nothing.
    if (!m_queried)
        return;
    m_grid->reload([this] { model()->refresh(); });
}

void Tfrm_student::setCountText(const QString &text) { m_count->setText(text); }

void Tfrm_student::enableResultCommands(bool on)
{
    // btn_add, btn_excel and btn_select are left out, so adding and exporting stay available with
    // no rows; exportToExcel checks the count itself.
    for (const QString &name : {"btn_del", "btn_leave", "btn_print", "btn_status", "btn_code", "btn_class"})
        m_buttons[name]->setEnabled(on);
}

int Tfrm_student::rowCount() const { return model()->rowCount(); }

// The grid's current key is the model's id column, read as a 64-bit id.
qint64 Tfrm_student::currentId() const { return m_grid->currentKey().toLongLong(); }

QVariant Tfrm_student::currentValue(const QString &field) const
{
    return model()->value(m_grid->currentRow(), field);
}

QList<qint64> Tfrm_student::shownIds() const
{
    QList<qint64> out;
    // Ids come out in shown order, the order RenumberDialog numbers them in.
    for (int row : m_grid->shownRows())
        out << model()->idAt(row);
    return out;
}

QStringList Tfrm_student::fieldNames() const
{
    QStringList out;
    for (const frame::GridColumn &c : model()->columns())
        out << c.field;
    return out;
}

// Each row lists its values in fieldNames order, the trailing title column included, matching the
// names handed beside them to reports and the workbook.
QList<QVariantList> Tfrm_student::shownRows() const
{
    QList<QVariantList> out;
    const QStringList fields = fieldNames();
    for (int row : m_grid->shownRows()) {
        QVariantList values;
        for (const QString &f : fields)
            values << model()->value(row, f);
        out << values;
    }
    return out;
}

void Tfrm_student::showDetail()
{
    // With no rows or no current row every detail widget is cleared instead of read.
    const bool empty = rowCount() == 0 || !hasCurrentRow();
    for (auto it = m_detail.cbegin(); it != m_detail.cend(); ++it) {
        const QVariant v = empty ? QVariant() : currentValue(it.key());
        if (auto *e = qobject_cast<QLineEdit *>(it.value())) {
            e->setText(v.isNull() ? QString() : frame::Report::text(v));
        } else if (auto *d = qobject_cast<QDateEdit *>(it.value())) {
            const QDate date = v.toDate();
            // A missing date still shows today's date, so only the unticked box tells that the
            // field is empty.
            d->setDate(date.isValid() ? date : QDate::currentDate());
            qobject_cast<QCheckBox *>(m_detail.value("chk_" + it.key()))->setChecked(date.isValid());
        } else if (auto *c = qobject_cast<QCheckBox *>(it.value())) {
            // The chk_ boxes are set by the date branch; skipping them here keeps a date's tick
            // from being overwritten, whatever order the hash walks in.
            if (!it.key().startsWith("chk_"))
                c->setChecked(v.toString() == "1");
        }
    }
}

void Tfrm_student::deleteStudent()
{
    // Deleting needs an editable window and a current row.
    if (m_readOnly || !hasCurrentRow() || rowCount() == 0)
        return;
    if (!frame::MessageBox::confirm(this, "确认要删除此学生记录吗？", "提示", QMessageBox::Yes | QMessageBox::No))
        return;
    try {
        frame::exec(frame::Database::db(), "DELETE FROM xj_student_info WHERE id = ?", {currentId()});
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    requery();
    setCountText(QString("共%1条").arg(rowCount()));
}

void Tfrm_student::setField(const QString &field, const QVariant &value)
{
    const int row = m_grid->currentRow();
    if (m_readOnly || row < 0)
        return;
    // A value the model accepts is submitted at once, so a menu choice is written straight to the
    // database.
    if (model()->setData(model()->index(row, model()->columnOf(field)), value))
        model()->submitRow(row);
}

QMenu *Tfrm_student::popupMenu(const QString &field)
{
    if (m_readOnly)
        return nullptr;
    // Returns null in read-only mode so no menu opens; each choice writes to the current row of
    // that column through setField.
    return flagMenu(this, field, [this, field](const QString &value) { setField(field, value); });
}

void Tfrm_student::columnMenu(const QPoint &pos)
{
    const QModelIndex viewIndex = m_grid->indexAt(pos);
    if (!viewIndex.isValid())
        return;
    // The clicked cell becomes current first, so the menu's choice goes to the row that was
    // right-clicked.
    m_grid->setCurrentIndex(viewIndex);
    // columns().value gives an empty column for an out-of-range index, so its field is then an
    // empty string.
    if (QMenu *menu = popupMenu(model()->columns().value(viewIndex.column()).field))
        menu->popup(m_grid->viewport()->mapToGlobal(pos));
}

void Tfrm_student::classCellClicked(const QModelIndex &viewIndex)
{
    if (m_readOnly || !viewIndex.isValid() || model()->columns().value(viewIndex.column()).field != "class_code")
        return;
    // A click on a class_code cell hands the current row to moveRowWithItsCode together with the
    // current code layout.
    moveRowWithItsCode(model(), m_grid->currentRow(), code_layout());
}

void Tfrm_student::renumber(bool status)
{
    // The new numbers follow the shown order, so the user confirms that the result is sorted
    // first.
    if (!frame::MessageBox::confirm(this, status ? "你确定已按照学籍号排好序了吗？" : "你确定已按照学号排好序了吗？",
                                    "提示", QMessageBox::Yes | QMessageBox::No))
        return;
    if (status) {
        if (!m_statusDialog)
            m_statusDialog = new Tfrm_btn_status2(this);
        m_statusDialog->present();
    } else {
        if (!m_codeDialog)
            m_codeDialog = new Tfrm_btn_studcode(this);
        m_codeDialog->present();
    }
}

void Tfrm_student::exportToExcel()
{
    // Exporting an empty result is refused with a hint to query first.
    if (rowCount() == 0) {
        frame::MessageBox::information(this, "请先查询出要导出的数据！");
        return;
    }
    frame::showWorkbook(this, "学生档案.xlsx",
                        [this](const QString &path) { writeArchiveWorkbook(path, fieldNames(), shownRows()); });
}

void Tfrm_student::print()
{
    // The dialog is modal and lives on the stack, so a fresh one is built for every print.
    Tfrm_stud_btn_pr dialog(this);
    dialog.exec();
}

void Tfrm_student::pick()
{
    if (!m_pick || !hasCurrentRow() || rowCount() == 0)
        return;
    // The picked student goes to the callback as class name, student name and status number, and
    // the window closes afterwards.
    m_pick({currentValue("class_name").toString(), currentValue("stud_name").toString(),
            currentValue("stud_status").toString()});
    frame::closeForm(this);
}

} // namespace students
