/*
 * Edits staged new-student records on an entry page and lists them on a second page with grade,
 * division and sort filters, plus buttons that open the intake dialogs. The entry boxes are built
 * from a static table and kept in m_boxes by column name. addOrSave gathers them into a
 * StagedEntry for StagedEntryBook, which adds a record or, when m_modifying holds an id, modifies
 * that record. startModify loads a stored row into the same boxes and switches the two buttons
 * into save and cancel mode. refreshList rebuilds the filter and reloads the grid, then
 * updateCommands enables buttons by whether any staged student has a status number.
 */
#include "IntakeListWindow.h"
#include "IntakeDialogs.h"
#include "DivisionWizard.h"
#include "FormHelpers.h"

#include "students/ClassNaming.h"
#include "students/IntakeSteps.h"
#include "students/StagedStudent.h"
#include "students/StudCodeLayout.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/KeyFilters.h"
#include "frame/windows/WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QShowEvent>
#include <QVBoxLayout>

namespace students {

namespace {

// One entry field: its database column, its label, the maximum length of a line edit, and the
// combo items; a non-empty items list makes the field a combo box instead of a line edit.
struct EntryBox {
    QString column, label;
    int width;
    QStringList items;
};

const QList<EntryBox> &entryBoxes()
{
    // The order here fixes the entry page layout, three fields per grid row. The 32 entries fill
    // rows 0 to 10, and the leading empty item in some lists lets the user leave that field blank.
    static const QList<EntryBox> boxes{
        {"grade_code", "*年级编号：", 8, {"0101", "0201"}},
        {"stud_archive", "档案号：", 14, {}},
        {"stud_status", "学籍号：", 14, {}},
        {"stud_code", "学号：", 8, {}},
        {"class_code", "班级编号：", 8, {}},
        {"class_name", "班级名称：", 40, {}},
        {"stud_name", "*姓名：", 10, {}},
        {"stud_sex", "*性别：", 2, {"女", "男"}},
        {"stud_nation", "民族：", 6, {}},
        {"stud_polvis", "政治面貌：", 8, {"", "共青团员", "共产党员", "群众", "少先队员"}},
        {"score1", "成绩1：", 5, {}},
        {"score2", "成绩2：", 5, {}},
        {"score3", "成绩3：", 5, {}},
        {"score4", "成绩4：", 5, {}},
        {"score5", "成绩5：", 5, {}},
        {"score6", "成绩6：", 5, {}},
        {"score7", "成绩7：", 5, {}},
        {"all_score", "*入学成绩：", 5, {}},
        {"stud_native", "籍贯：", 50, {}},
        {"stud_register", "户口类型：", 10, {"", "非农业", "农业", "城农"}},
        {"stud_reg_adress", "户口所在地：", 50, {}},
        {"stud_home_address", "家庭住址：", 100, {}},
        {"stud_tel", "联系电话：", 11, {}},
        {"stud_origin", "学生来源：", 50, {}},
        {"stud_father", "父亲：", 10, {}},
        {"stud_father_unit", "单位：", 50, {}},
        {"stud_father_duty", "职务：", 20, {}},
        {"stud_father_unittel", "电话：", 11, {}},
        {"stud_monther", "母亲：", 10, {}},
        {"stud_monther_unit", "单位：", 50, {}},
        {"stud_monther_duty", "职务：", 20, {}},
        {"stud_monther_unittel", "电话：", 11, {}}};
    return boxes;
}

// Grid columns for xj_new_student_info, in view order. The context menu and classCellClicked look
// fields up by view column index, so this order is what they see. The seven score columns are
// generated between all_score and the dates.
QList<frame::GridColumn> listColumns()
{
    using C = frame::GridColumn;
    QList<C> out{{"flag_group", "分班标志", C::Text, 1},     {"stud_archive", "档案号", C::Text, 14},
                 {"stud_status", "学籍号", C::Text, 14},     {"stud_code", "学号", C::Text, 8},
                 {"grade_code", "年级编号", C::Text, 8},     {"class_code", "班级编号", C::Text, 8},
                 {"class_name", "班级名称", C::Text, 40},    {"stud_name", "姓名", C::Text, 10},
                 {"stud_sex", "性别", C::Text, 2},           {"stud_birth", "出生日期", C::Date},
                 {"stud_polvis", "政治面貌", C::Text, 8},    {"all_score", "入学分数", C::Decimal}};
    for (int n = 1; n <= 7; ++n)
        out << C{QString("score%1").arg(n), QString("成绩%1").arg(n), C::Decimal};
    out << C{"stud_enter_time", "入学时间", C::Date} << C{"stud_incorp_time", "入团队时间", C::Date}
        << C{"stud_nation", "民族", C::Text, 6} << C{"stud_origin", "入学来源", C::Text, 50}
        << C{"stud_native", "籍贯", C::Text, 50} << C{"stud_register", "户口类型", C::Text, 10}
        << C{"stud_reg_adress", "户口所在地", C::Text, 50} << C{"stud_home_address", "家庭住址", C::Text, 100}
        << C{"stud_tel", "家庭电话", C::Text, 11} << C{"stud_father", "父亲", C::Text, 10}
        << C{"stud_father_unit", "父亲单位", C::Text, 50} << C{"stud_father_duty", "父亲职务", C::Text, 20}
        << C{"stud_father_unittel", "单位电话", C::Text, 11} << C{"stud_monther", "母亲", C::Text, 10}
        << C{"stud_monther_unit", "母亲单位", C::Text, 50} << C{"stud_monther_duty", "母亲职务", C::Text, 20}
        << C{"stud_monther_unittel", "母亲单位电话", C::Text, 11} << C{"stud_kind_1", "正式", C::Text, 1, true}
        << C{"stud_kind_2", "自费", C::Text, 1, true} << C{"stud_kind_3", "借读", C::Text, 1, true}
        << C{"flag_switchin", "转入标志", C::Text, 1, true};
    return out;
}

} // namespace

// Page 0 is the entry form and page 1 is the list. Switching to the list reloads it, so records
// saved on the entry page show up there.
Tfrm_dispart::Tfrm_dispart(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_dispart");
    setWindowTitle("新生自动分班");
    m_pages = tabbedPages(this, {{"page_entry", "新生档案编辑"}, {"page_list", "新生分班"}});
    QWidget *entry = page(m_pages, 0), *list = page(m_pages, 1);
    buildEntryPage(entry);
    buildListPage(list);
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            refreshList();
    });
    resize(960, 640);
}

void Tfrm_dispart::buildEntryPage(QWidget *page)
{
    auto *g = new QGridLayout(page);
    int i = 0;
    for (const EntryBox &b : entryBoxes()) {
        QWidget *w;
        if (!b.items.isEmpty()) {
            auto *c = new QComboBox(page);
            c->addItems(b.items);
            // Only the grade code accepts typed text; sex, political status and register type are
            // limited to their listed items.
            c->setEditable(b.column == "grade_code");
            w = c;
        } else {
            auto *e = new QLineEdit(page);
            e->setMaxLength(b.width);
            // Score boxes, including the total, accept numbers only.
            if (b.column.startsWith("score") || b.column == "all_score")
                frame::numbersOnly(e);
            w = e;
        }
        w->setObjectName("ed_" + b.column);
        m_boxes.insert(b.column, w);
        // Each field takes a label cell at column (i % 3) * 2 and an editor beside it. For
        // example, stud_sex at i = 7 lands in row 2, with the label in column 2 and the box in
        // column 3.
        g->addWidget(new QLabel(b.label, page), i / 3, (i % 3) * 2);
        g->addWidget(w, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    // Moving into the total fills it with the sum of the partial scores.
    m_boxes["all_score"]->installEventFilter(this);
    // With 32 entries, i ends at 32, and 32 / 3 + 1 = 11, so the dates go on row 11, the student
    // kinds on row 12, the buttons on row 13, and row 14 stretches.
    int row = i / 3 + 1;
    const QList<QPair<QString, QString>> dates{
        {"stud_birth", "出生日期："}, {"stud_incorp_time", "入团（队）时间："}, {"stud_enter_time", "入学时间："}};
    int col = 0;
    // Each date has a tick box; addOrSave stores an unticked date as a null date.
    for (const auto &[column, label] : dates) {
        QCheckBox *tick;
        QDateEdit *d;
        g->addWidget(new QLabel(label, page), row, col);
        g->addLayout(tickedDate(page, "dtp_" + column, &tick, &d), row, col + 1);
        m_dates.insert(column, d);
        m_dateTicks.insert(column, tick);
        col += 2;
    }
    ++row;
    // m_kinds is filled here with one check box per kind column, and addOrSave and startModify
    // read it by those column names.
    QHBoxLayout *kinds = kindBoxes(page, "chk_", m_kinds);
    g->addWidget(new QLabel("*学生性质：", page), row, 0);
    g->addLayout(kinds, row, 1, 1, 3);
    // Holds an empty "no marker" item followed by "kindcode|kindname" entries from fillMarkers.
    m_marker = new QComboBox(page);
    m_marker->setObjectName("cmb_flag_group");
    g->addWidget(new QLabel("*分班组标志：", page), row, 4);
    g->addWidget(m_marker, row, 5);
    m_add = frame::makeButton(page, "btn_add", "添加");
    m_close = frame::makeButton(page, "btn_close", "关闭");
    connect(m_add, &QPushButton::clicked, this, &Tfrm_dispart::addOrSave);
    connect(m_close, &QPushButton::clicked, this, &Tfrm_dispart::closeOrCancel);
    g->addLayout(frame::buttonRow({m_add, m_close}), row + 1, 0, 1, 6);
    g->setRowStretch(row + 2, 1);
    frame::enterMovesFocusInEdits(page);
}

void Tfrm_dispart::buildListPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *filters = new QHBoxLayout;
    m_grade = new QComboBox(page);
    m_grade->setObjectName("Combo_grade");
    m_grade->setEditable(true);
    // The blank third item is selected, so the list starts without a grade filter.
    m_grade->addItems({"0101", "0201", ""});
    m_grade->setCurrentIndex(2);
    m_all = new QRadioButton("显示所有", page);
    m_all->setObjectName("rb_all");
    m_all->setChecked(true);
    m_undivided = new QRadioButton("显示未分班", page);
    m_undivided->setObjectName("rb_undivided");
    m_divided = new QRadioButton("显示已分班", page);
    m_divided->setObjectName("rb_divided");
    m_sort = new QComboBox(page);
    m_sort->setObjectName("cmb_sort");
    m_sort->addItems({"档案号", "分数"});
    filters->addWidget(new QLabel("年级编号：", page));
    filters->addWidget(m_grade);
    for (QWidget *w : {static_cast<QWidget *>(m_all), static_cast<QWidget *>(m_undivided),
                       static_cast<QWidget *>(m_divided)})
        filters->addWidget(w);
    filters->addWidget(new QLabel("排序方式：", page));
    filters->addWidget(m_sort);
    filters->addStretch();
    layout->addLayout(filters);
    // Picking a grade also resets the view to show all students (see gradePicked).
    connect(m_grade, &QComboBox::activated, this, &Tfrm_dispart::gradePicked);
    for (QRadioButton *rb : {m_all, m_undivided, m_divided})
        connect(rb, &QRadioButton::clicked, this, &Tfrm_dispart::refreshList);
    connect(m_sort, &QComboBox::activated, this, &Tfrm_dispart::refreshList);

    auto *gridModel = new frame::GridModel("xj_new_student_info", "id", listColumns(), this);
    // The grid gets a pointer to m_sortAscending, which showEvent resets to true.
    m_grid = new frame::Grid(gridModel, page, frame::toggleDirection(&m_sortAscending));
    m_grid->setObjectName("DBGrid1");
    m_grid->verticalHeader()->setVisible(true);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Right-clicking a cell makes it current and asks flagMenu for a menu for that column's field.
    // A null result means that column has no menu. Choosing a value writes it to the current row
    // through setField.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex i = m_grid->indexAt(pos);
        if (!i.isValid())
            return;
        m_grid->setCurrentIndex(i);
        const QString field = model()->columns().value(i.column()).field;
        if (QMenu *menu = flagMenu(this, field, [this, field](const QString &value) { setField(field, value); }))
            menu->popup(m_grid->viewport()->mapToGlobal(pos));
    });
    connect(m_grid, &QAbstractItemView::clicked, this, &Tfrm_dispart::classCellClicked);
    layout->addWidget(m_grid, 1);
    m_status = new QLabel(page);
    m_status->setObjectName("lbl_status");
    layout->addWidget(m_status);

    auto *buttons = new QHBoxLayout;
    const QList<QPair<QString, QString>> defs{
        {"btn_del", "删除"},       {"btn_dispart", "分班"},     {"btn_status", "产生学籍号"},
        {"btn_save", "存入学生档案"}, {"btn_modi", "修改"},       {"btn_print", "打印"},
        {"btn_batch", "批量删除"},   {"btn_group", "按顺序分组"}, {"btn_class", "班级调整"},
        {"btn_kind", "分班组设置"}};
    for (const auto &[name, text] : defs) {
        QPushButton *b = frame::makeButton(page, name, text);
        m_buttons.insert(name, b);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(m_buttons["btn_del"], &QPushButton::clicked, this, &Tfrm_dispart::deleteRow);
    connect(m_buttons["btn_modi"], &QPushButton::clicked, this, &Tfrm_dispart::startModify);
    connect(m_buttons["btn_save"], &QPushButton::clicked, this, &Tfrm_dispart::saveToArchive);
    // A new wizard is created on each click and deletes itself when closed.
    connect(m_buttons["btn_dispart"], &QPushButton::clicked, this, [this] {
        auto *wizard = new Tfrm_btn_dispart(this);
        wizard->setAttribute(Qt::WA_DeleteOnClose);
        wizard->show();
    });
    // The status, group and class dialogs are created on first use and then reused. The status
    // dialog is not opened when the list is empty.
    connect(m_buttons["btn_status"], &QPushButton::clicked, this, [this] {
        if (model()->rowCount() == 0)
            return;
        if (!m_statusWindow)
            m_statusWindow = new Tfrm_btn_status(this);
        m_statusWindow->present();
    });
    connect(m_buttons["btn_group"], &QPushButton::clicked, this, [this] {
        // The group dialog is not opened when atEnd() reports true.
        if (atEnd())
            return;
        if (!m_groupWindow)
            m_groupWindow = new Tfrm_btn_group(this);
        m_groupWindow->present();
    });
    connect(m_buttons["btn_class"], &QPushButton::clicked, this, [this] {
        if (!m_classWindow)
            m_classWindow = new Tfrm_class_change2(this);
        m_classWindow->present();
    });
    connect(m_buttons["btn_batch"], &QPushButton::clicked, this, [this] {
        auto *batch = new Tfrm_btn_del(this);
        batch->setAttribute(Qt::WA_DeleteOnClose);
        batch->show();
    });
    // The kinds dialog is modal. After it closes, the marker combo is reloaded so added or removed
    // kinds appear.
    connect(m_buttons["btn_kind"], &QPushButton::clicked, this, [this] {
        Tfrm_newstud_class_type kinds(this);
        kinds.exec();
        fillMarkers();
    });
    connect(m_buttons["btn_print"], &QPushButton::clicked, this, [this] {
        Tfrm_stud_new print(this);
        print.exec();
    });
}

void Tfrm_dispart::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shows sent by the window system, such as restoring from minimized, skip the reset below and
    // keep what was typed.
    if (event->spontaneous())
        return;
    // When the code layout's code_end is not 8, the preset grade codes are removed from both the
    // list filter and the entry combo.
    if (code_layout().code_end != 8) {
        m_grade->clear();
        qobject_cast<QComboBox *>(m_boxes["grade_code"])->clear();
    }
    frame::placeWindow(this);
    m_sortAscending = true;
    try {
        // Null group markers are turned into empty strings, so the rest of the code can treat an
        // unset marker as ''.
        frame::exec(frame::Database::db(), "UPDATE xj_new_student_info SET flag_group = '' WHERE flag_group IS NULL");
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
    // Opening the window always leaves modify mode and restores the button texts.
    m_modifying = 0;
    m_add->setText("添加");
    m_close->setText("关闭");
    m_buttons["btn_status"]->setText("产生学籍号");
    m_pages->setCurrentIndex(0);
    clearEntry();
    fillMarkers();
    refreshList();
}

void Tfrm_dispart::clearEntry()
{
    // stud_code, class_code and class_name are enabled only while modifying; when adding, they
    // stay cleared and disabled.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        setBoxText(it.value(), {});
        const bool entered = QStringList{"stud_code", "class_code", "class_name"}.contains(it.key());
        it.value()->setEnabled(!entered || m_modifying);
    }
    // Index -1 leaves the grade combo with no selection rather than its first preset code.
    qobject_cast<QComboBox *>(m_boxes["grade_code"])->setCurrentIndex(-1);
    // The entry date defaults to today; the other dates keep their previous value and tick state.
    m_dates["stud_enter_time"]->setDate(QDate::currentDate());
    setBoxText(m_marker, {});
}

void Tfrm_dispart::fillMarkers()
{
    m_marker->clear();
    // The empty first item lets a student have no marker.
    m_marker->addItem(QString());
    try {
        QSqlQuery q = frame::exec(frame::Database::db(), "SELECT kindcode, kindname FROM xj_group_kind ORDER BY id");
        // Kinds are listed in id order as "code|name"; startModify matches stored markers against
        // the "code|" prefix.
        while (q.next())
            m_marker->addItem(q.value(0).toString() + "|" + q.value(1).toString());
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

void Tfrm_dispart::refreshList()
{
    frame::SqlFilter filter;
    // A blank grade means no grade filter. For example, "0101" with "显示未分班" selected yields rows
    // of grade 0101 whose class code is null or blank.
    const QString grade = m_grade->currentText().trimmed();
    if (!grade.isEmpty())
        filter.addValue("grade_code", grade);
    if (m_undivided->isChecked())
        filter.add("(class_code IS NULL OR trim(class_code) = '')");
    else if (m_divided->isChecked())
        filter.add("trim(class_code) <> ''");
    // Archive order breaks ties by id. Score order puts the highest total first, sends students
    // without a total to the end, and breaks ties by id.
    const QString order = m_sort->currentText() == "档案号" ? "stud_archive, id" : "all_score DESC NULLS LAST, id";
    m_grid->reload([&] { model()->load(frame::Database::db(), filter, order); });
    m_status->setText(QString("共有新生（%1）名．．．").arg(model()->rowCount()));
    updateCommands();
}

void Tfrm_dispart::gradePicked()
{
    m_all->setChecked(true);
    refreshList();
}

void Tfrm_dispart::updateCommands()
{
    const bool rows = model()->rowCount() > 0;
    m_buttons["btn_del"]->setEnabled(rows);
    m_buttons["btn_status"]->setEnabled(rows);
    bool numbered = false;
    try {
        // The count covers the whole staged table, not just the filtered list, so modify, divide
        // and save are enabled whenever any staged student has a status number. On a database
        // error, numbered stays false and those buttons are disabled.
        numbered = frame::scalar(frame::Database::db(),
                                 "SELECT COUNT(*) FROM xj_new_student_info WHERE stud_status <> '' AND stud_status IS "
                                 "NOT NULL")
                       .toInt()
            > 0;
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
    for (const QString &name : {"btn_modi", "btn_dispart", "btn_save"})
        m_buttons[name]->setEnabled(numbered);
    // The label changes only here; showEvent restores "产生学籍号".
    if (!numbered)
        m_buttons["btn_status"]->setText("生成学籍号");
}

QList<qint64> Tfrm_dispart::idsFromCurrent() const
{
    QList<qint64> out;
    // Row ids from the current row onward, in the order rowsFromCurrent returns them.
    for (int row : m_grid->rowsFromCurrent())
        out << model()->idAt(row);
    return out;
}

QVariant Tfrm_dispart::currentValue(const QString &field) const
{
    return model()->value(m_grid->currentRow(), field);
}

bool Tfrm_dispart::eventFilter(QObject *watched, QEvent *event)
{
    // Focus entering the total box fills it with the sum of the partial scores. The event is still
    // passed on, so the box gets focus as usual.
    if (watched == m_boxes.value("all_score") && event->type() == QEvent::FocusIn)
        fillTotal();
    return QWidget::eventFilter(watched, event);
}

void Tfrm_dispart::fillTotal()
{
    StagedEntry e;
    for (int n = 1; n <= 7; ++n)
        e.texts.insert(QString("score%1").arg(n), boxText(m_boxes[QString("score%1").arg(n)]));
    // An empty result means some partial score is not a valid number; the user is warned and the
    // total keeps its old text.
    const auto sum = sumOfScores(e);
    if (!sum) {
        frame::MessageBox::warning(this, "成绩必须是有效数字！");
        return;
    }
    setBoxText(m_boxes["all_score"], *sum);
}

void Tfrm_dispart::addOrSave()
{
    StagedEntry e;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        e.texts.insert(it.key(), boxText(it.value()));
    // An unticked date becomes a null QDate.
    const auto date = [this](const QString &c) { return m_dateTicks[c]->isChecked() ? m_dates[c]->date() : QDate(); };
    e.birth = date("stud_birth");
    e.incorpTime = date("stud_incorp_time");
    e.enterTime = date("stud_enter_time");
    e.formal = m_kinds["stud_kind_1"]->isChecked();
    e.selfPaying = m_kinds["stud_kind_2"]->isChecked();
    e.guest = m_kinds["stud_kind_3"]->isChecked();
    e.switchedIn = m_kinds["flag_switchin"]->isChecked();
    e.marker = m_marker->currentText();
    StagedEntryBook book(frame::Database::db());
    Refused refused;
    try {
        // A non-zero m_modifying means modify that id; zero means add a new record.
        refused = m_modifying ? book.modify(m_modifying, e) : book.add(e);
    } catch (const frame::DbError &err) {
        frame::MessageBox::show(this, "错误",
                                (m_modifying ? "保存出现错误，请检查数据的正确性！" : "添加出现错误，请检查数据的正确性！")
                                    + QString("\n") + err.message(),
                                frame::MsgIcon::Error);
        return;
    }
    // A refusal carries a caption, a message and a column name; focus moves to the box with that
    // name if one exists.
    if (refused) {
        frame::MessageBox::show(this, refused->caption, refused->message, frame::MsgIcon::Warning);
        if (QWidget *box = m_boxes.value(refused->field))
            box->setFocus();
        return;
    }
    frame::MessageBox::information(this, "数据成功保存！");
    // After a modification, the window returns to add mode and switches to the list, which reloads
    // through the tab change.
    if (m_modifying) {
        m_modifying = 0;
        m_add->setText("添加");
        m_close->setText("关闭");
        clearEntry();
        m_pages->setCurrentIndex(1);
        return;
    }
    // After an add, only the name, scores and parent fields are cleared; grade, class, addresses,
    // dates, kinds and the marker carry over to the next entry.
    for (const QString &c : {"stud_name", "all_score", "score1", "score2", "score3", "score4", "score5", "score6",
                             "score7", "stud_father", "stud_father_unit", "stud_father_unittel", "stud_monther",
                             "stud_monther_unittel"})
        setBoxText(m_boxes[c], {});
    m_boxes["stud_name"]->setFocus();
}

void Tfrm_dispart::closeOrCancel()
{
    // In both add and modify mode this button closes the form through frame::closeForm.
    frame::closeForm(this);
}

void Tfrm_dispart::startModify()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    StagedRow stored;
    try {
        // The record is loaded before any state changes, so a failed load leaves the window in its
        // current mode.
        stored = StagedEntryBook(frame::Database::db()).load(model()->idAt(row));
    } catch (const frame::DbError &e) {
        frame::MessageBox::show(this, "出错", "进行数据库操作时出错！\n" + e.message(), frame::MsgIcon::Error);
        return;
    }
    // m_modifying is set before clearEntry, so the code and class boxes come out enabled.
    m_modifying = model()->idAt(row);
    m_pages->setCurrentIndex(0);
    clearEntry();
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        const QVariant v = stored.value(it.key());
        const bool score = it.key().startsWith("score") || it.key() == "all_score";
        setBoxText(it.value(), v.isNull() ? QString() : score ? QString::number(v.toDouble()) : v.toString());
    }
    for (auto it = m_dates.cbegin(); it != m_dates.cend(); ++it) {
        const QDate d = stored.value(it.key()).toDate();
        m_dateTicks[it.key()]->setChecked(d.isValid());
        if (d.isValid())
            it.value()->setDate(d);
    }
    // A kind box is checked only when the stored value is exactly "1".
    for (auto it = m_kinds.cbegin(); it != m_kinds.cend(); ++it)
        it.value()->setChecked(stored.value(it.key()).toString() == "1");
    // A marker without its kind (the kind was deleted since) is kept as it is.
    const QString marker = stored.value("flag_group").toString().trimmed();
    QString markerItem = marker;
    // The match uses the "code|" prefix, so marker "A" matches "A|..." but not "AB|...".
    for (int i = 1; i < m_marker->count() && !marker.isEmpty(); ++i)
        if (m_marker->itemText(i).startsWith(marker + "|"))
            markerItem = m_marker->itemText(i);
    setBoxText(m_marker, markerItem);
    m_add->setText("保存修改");
    m_close->setText("取消修改");
}

void Tfrm_dispart::deleteRow()
{
    const int row = m_grid->currentRow();
    // Nothing is deleted without a current row and a Yes answer.
    if (row < 0 || !frame::MessageBox::confirm(this, "确实要删除这条记录吗？", "提示", QMessageBox::Yes | QMessageBox::No))
        return;
    try {
        StagedEntryBook(frame::Database::db()).remove(model()->idAt(row));
    } catch (const frame::DbError &e) {
        frame::MessageBox::show(this, {}, "删除记录失败！\n" + e.message(), frame::MsgIcon::Warning);
    }
    // The list reloads even after a failed delete.
    refreshList();
}

void Tfrm_dispart::saveToArchive()
{
    IntakeSteps steps(frame::Database::db(), code_layout());
    const QString grade = m_grade->currentText();
    try {
        // checkSave can refuse with a message. When the refusal names Combo_grade, focus moves to
        // the grade filter.
        if (Refused r = steps.checkSave(grade)) {
            frame::MessageBox::information(this, r->message);
            if (r->field == "Combo_grade")
                m_grade->setFocus();
            return;
        }
        if (!frame::MessageBox::confirm(this, "确定要将分好班的新生档案存入正式学生档案吗？", "提示",
                                        QMessageBox::Yes | QMessageBox::No))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        steps.saveToArchive(grade);
        QApplication::restoreOverrideCursor();
    } catch (const frame::DbError &e) {
        // The wait cursor is restored only if it was set, because the error may come from
        // checkSave before the cursor changes.
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        frame::showDbError(this, e.message());
        return;
    }
    frame::MessageBox::information(this, "成功将选择年级的新生存入正式学生档案！");
}

void Tfrm_dispart::setField(const QString &field, const QString &value)
{
    const int row = m_grid->currentRow();
    // The row is submitted only when the model accepts the new value.
    if (row >= 0 && model()->setData(model()->index(row, model()->columnOf(field)), value))
        model()->submitRow(row);
}

void Tfrm_dispart::classCellClicked(const QModelIndex &viewIndex)
{
    // Only clicks on the class code column are handled.
    if (!viewIndex.isValid() || model()->columns().value(viewIndex.column()).field != "class_code")
        return;
    const int row = m_grid->currentRow();
    if (!model()->hasPendingEdits(row))
        return; // only a row being edited moves with its code
    // The row is moved using the current code layout.
    moveRowWithItsCode(model(), row, code_layout());
}

} // namespace students
