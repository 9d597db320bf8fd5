/*
 * Implements exam-room arrangement for one grade and group. Tfrm_exam_place lists the rooms from
 * ac_exam_place. It fills its grade combo on first show and refills the groups when a grade is
 * picked; picking a group reloads the rooms and the student head count. Panel buttons add or
 * delete rooms, seat students at random or by a ranking table picked in Tfrm_examplace_rule, open
 * the room browser, and print. Seating takes the rooms in the grid's shown order. A codes-only
 * panel replaces the grid to build exam codes from a prefix, a basis column and a suffix.
 * Tfrm_exam_place_mainten adds rooms one after another, proposing the next number and codes.
 */
#include "ExamRoomWindows.h"
#include "ExamRoomBrowser.h"
#include "scores/ScoreDeskState.h"
#include "students/StudCodeLayout.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "GridReportRows.h"
#include "frame/Report.h"
#include "frame/Session.h"
#include "frame/windows/Grid.h"
#include "frame/windows/KeyFilters.h"
#include "frame/windows/ReportPreview.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <random>

namespace scores {

using frame::GridColumn;
using frame::MessageBox;

namespace {

// Used for the rule dialog's exam details, which are shown but never edited.
QLineEdit *readOnlyBox(QWidget *parent, const QString &objectName)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setReadOnly(true);
    return e;
}

// The millisecond clock is XORed with a random_device value shifted into the high 32 bits, so
// seeds differ between runs.
quint64 clockSeed()
{
    return quint64(QDateTime::currentMSecsSinceEpoch()) ^ (quint64(std::random_device{}()) << 32);
}

} // namespace

Tfrm_exam_place::Tfrm_exam_place(QWidget *parent)
    : ListWindow(QStringLiteral("考场编排"), QStringLiteral("考试编排设置："),
                 new frame::GridModel("ac_exam_place", "place_key",
                                      {{"id", "考场编号", GridColumn::Integer},
                                       {"grade_code", "年级代码"},
                                       {"start_code", "起始考号"},
                                       {"prsnum", "人数", GridColumn::Integer},
                                       {"end_code", "终止考号"},
                                       {"place", "考试位置"},
                                       {"class_restrict", "班级约束"}}),
                 parent, frame::toggleDirection(&sort_ascending))
{
    setObjectName("Tfrm_exam_place");
    m_grade = addFilter("cmb_grade", QStringLiteral("年级代码"));
    m_group = addFilter("cmb_group", QStringLiteral("年级组"), true);
    m_headCount = new QLabel(this);
    m_headCount->setObjectName("lbl_prsnum");
    filterRow()->addWidget(m_headCount);
    filterRow()->addStretch();
    QPushButton *codesOnly = frame::makeButton(this, "btn_codes", QStringLiteral("不分考场，学生考号与现有学生代码类似"));
    filterRow()->addWidget(codesOnly);
    hideWhenReadOnly(codesOnly);
    connect(codesOnly, &QPushButton::clicked, this, [this] { showCodesPanel(true); });
    // activated fires only on a user's choice, so the setCurrentIndex calls in fillGrades trigger
    // no reload.
    connect(m_grade, &QComboBox::activated, this, &Tfrm_exam_place::gradeChosen);
    connect(m_group, &QComboBox::activated, this, &Tfrm_exam_place::groupChosen);
    // Enter after typing a group reloads just like picking one; lineEdit() exists only because the
    // group combo is editable.
    connect(m_group->lineEdit(), &QLineEdit::returnPressed, this, &Tfrm_exam_place::groupChosen);

    // The codes-only panel takes the place of the room grid while it is open.
    m_gridGroup = grid()->parentWidget();
    // Replaces the room grid while generating codes.
    m_codes = new QWidget(this);
    m_codes->setObjectName("pnl_codes");
    auto *codes = new QHBoxLayout(m_codes);
    codes->addWidget(new QLabel(QStringLiteral("学生考号 = "), m_codes));
    m_prefix = new QLineEdit(m_codes);
    m_prefix->setObjectName("edit_prefix");
    // Only digits are accepted in the prefix.
    frame::digitsOnly(m_prefix);
    codes->addWidget(m_prefix);
    codes->addWidget(new QLabel(QStringLiteral("+"), m_codes));
    m_basis = new QComboBox(m_codes);
    m_basis->setObjectName("cmb_basis");
    m_basis->addItems(ExamRooms::codeBases());
    // 学号 is the default basis when codeBases offers it.
    m_basis->setCurrentText(QStringLiteral("学号"));
    codes->addWidget(m_basis);
    codes->addWidget(new QLabel(QStringLiteral("+"), m_codes));
    m_suffix = new QLineEdit(m_codes);
    m_suffix->setObjectName("edit_suffix");
    codes->addWidget(m_suffix);
    QPushButton *make = frame::makeButton(m_codes, "btn_make_codes", QStringLiteral("生成学生考号"));
    connect(make, &QPushButton::clicked, this, &Tfrm_exam_place::makeCodes);
    codes->addWidget(make);
    codes->addStretch();
    auto *box = qobject_cast<QBoxLayout *>(layout());
    // Inserted just after the grid's container, with the same stretch, so swapping the two keeps
    // the layout. This relies on the window layout being a QBoxLayout.
    box->insertWidget(box->indexOf(m_gridGroup) + 1, m_codes, 1);
    m_codes->hide();

    // Receives the ranking table chosen in the rule dialog.
    m_rankingTable = new QLineEdit(this);
    m_rankingTable->setObjectName("edit_table");
    m_rankingTable->hide();

    // New rooms only; the dialog always opens in add mode.
    connect(addPanelButton("btn_add", QStringLiteral("新增")), &QPushButton::clicked, this, [this] { openDialog(false); });
    connect(addPanelButton("btn_del", QStringLiteral("删除")), &QPushButton::clicked, this, [this] {
        if (!hasRows() || !MessageBox::confirm(this, QStringLiteral("确定要删除吗？")))
            return;
        // The key is taken after the confirmation, so the row current at that point is removed.
        const QVariant key = currentKey();
        if (run([&] { removeRow(key); }))
            refresh_query();
    });
    connect(addPanelButton("btn_random", QStringLiteral("随机分考场")), &QPushButton::clicked, this,
            &Tfrm_exam_place::arrangeRandomly);
    connect(addPanelButton("btn_rule", QStringLiteral("规则分考场")), &QPushButton::clicked, this,
            &Tfrm_exam_place::arrangeByRule);
    connect(addPanelButton("btn_browse", QStringLiteral("浏览考场"), false), &QPushButton::clicked, this,
            &Tfrm_exam_place::browse);
    connect(addPanelButton("btn_print", QStringLiteral("打印列表"), false), &QPushButton::clicked, this,
            [this] { frame::previewReport(this, listReport()); });
    QPushButton *design = addPanelButton("btn_design", QStringLiteral("报表设计"), false);
    design->setToolTip(QStringLiteral("报表设计"));
    connect(design, &QPushButton::clicked, this, [this] { frame::designReport(this, QStringLiteral("rep_examplace_list")); });
    resize(860, 500);
}

// Trimmed combo texts; every query and action takes its grade and group from here.
RoomScope Tfrm_exam_place::scope() const { return {m_grade->currentText().trimmed(), m_group->currentText().trimmed()}; }

void Tfrm_exam_place::showEvent(QShowEvent *event)
{
    // The combos are filled once, on the first show, before the base window handles the event.
    if (!m_filled) {
        m_filled = true;
        fillGrades();
    }
    ListWindow::showEvent(event);
}

void Tfrm_exam_place::fillGrades()
{
    run([this] {
        m_grade->addItems(frame::column(frame::Database::db(), "SELECT DISTINCT grade_code FROM ac_class ORDER BY grade_code"));
    });
    // Selects the first grade, or no index when ac_class has none.
    m_grade->setCurrentIndex(m_grade->count() > 0 ? 0 : -1);
    m_group->clear();
    run([this] {
        m_group->addItems(frame::column(frame::Database::db(),
                                        "SELECT DISTINCT group_name FROM ac_grade_group WHERE grade_code = ? ORDER BY group_name",
                                        {frame::boundText(m_grade->currentText())}));
    });
    // An empty group list leaves no selection, and the scope group becomes "".
    m_group->setCurrentIndex(m_group->count() > 0 ? 0 : -1);
}

void Tfrm_exam_place::gradeChosen()
{
    const QString grade = m_grade->currentText();
    m_group->clear();
    run([&] {
        m_group->addItems(frame::column(frame::Database::db(),
                                        "SELECT DISTINCT group_name FROM ac_grade_group WHERE grade_code = ? ORDER BY group_name",
                                        {frame::boundText(grade)}));
    });
    m_group->setCurrentIndex(m_group->count() > 0 ? 0 : -1);
    // Reloads the rooms and the head count for the group just selected.
    groupChosen();
}

void Tfrm_exam_place::groupChosen()
{
    refresh_query();
    int students = 0;
    // The label changes only when the count query succeeds; otherwise it keeps its old text.
    if (run([&] { students = ExamRooms::studentCount(frame::Database::db(), scope()); }))
        m_headCount->setText(ExamRooms::headCountText(students));
}

void Tfrm_exam_place::loadRows()
{
    const RoomScope s = scope();
    // COALESCE lets rooms stored with a null group match an empty scope group; rows are ordered by
    // ExamRooms::kRoomOrder.
    model()->load(frame::Database::db(),
                  frame::SqlFilter("grade_code = ? AND COALESCE(group_name, '') = ?",
                                   {frame::boundText(s.grade), frame::boundText(s.group)}),
                  ExamRooms::kRoomOrder);
}

void Tfrm_exam_place::openDialog(bool)
{
    // The flag is ignored; the scope is passed on only when openEditor returns a dialog.
    auto *d = openEditor<Tfrm_exam_place_mainten>(false, QStringLiteral("增加考试场地"), {});
    if (d)
        d->setScope(scope());
}

void Tfrm_exam_place::removeRow(const QVariant &key) { ExamRooms::removeRoom(frame::Database::db(), key.toLongLong()); }

void Tfrm_exam_place::showCodesPanel(bool on)
{
    // Exactly one of the grid container and the codes panel is visible.
    m_gridGroup->setVisible(!on);
    m_codes->setVisible(on);
}

QList<ExamRoom> Tfrm_exam_place::roomsInGridOrder()
{
    // The pending edit is saved first, so the rooms read back carry the values typed in the grid.
    grid()->submitCurrent();
    QList<qint64> keys;
    // Keys follow the grid's shown rows, so its current sort decides the seating order of the
    // rooms.
    for (const int row : grid()->shownRows())
        keys << model()->idAt(row);
    QList<ExamRoom> rooms;
    // On a database error the list stays empty.
    run([&] { rooms = ExamRooms::roomsByKeys(frame::Database::db(), keys); });
    return rooms;
}

void Tfrm_exam_place::arrangeRandomly()
{
    const RoomScope s = scope();
    QString refusal;
    // A non-empty refusal text stops the arrangement before any confirmation; false selects the
    // random checks.
    if (!run([&] { refusal = ExamRooms::seatingRefusal(frame::Database::db(), s, false); }))
        return;
    if (!refusal.isEmpty())
        return MessageBox::information(this, refusal);
    if (!MessageBox::confirm(this, QStringLiteral("随机分考场，请注意学号一定不能重复，您确定要开始分考场吗？")))
        return;
    const QList<ExamRoom> rooms = roomsInGridOrder();
    ArrangementOutcome out;
    if (!run([&] {
            // A new clock seed on each run gives a different random seating every time.
            out = ExamRooms::arrangeRandomly(frame::Database::db(), s, rooms, students::code_layout().ClassLen(),
                                             clockSeed());
        }))
        return;
    // done() means success; otherwise the outcome's refusal text is shown.
    MessageBox::information(this, out.done() ? QStringLiteral("随机分考场完毕！") : out.refusal);
}

void Tfrm_exam_place::arrangeByRule()
{
    // Cleared first, so a table from an earlier run is never reused.
    m_rankingTable->clear();
    const RoomScope s = scope();
    QString refusal;
    // true selects the checks for seating by rule.
    if (!run([&] { refusal = ExamRooms::seatingRefusal(frame::Database::db(), s, true); }))
        return;
    if (!refusal.isEmpty())
        return MessageBox::information(this, refusal);
    if (!MessageBox::confirm(this, QStringLiteral("规则分考场，请注意学籍号一定不能重复，您确定要开始分考场吗？")))
        return;
    {
        // The rule dialog is scoped to this block and destroyed before the seating starts.
        Tfrm_examplace_rule rule(s, this);
        rule.exec();
        m_rankingTable->setText(rule.rankingTable());
    }
    // An empty name, from a cancel, no selected row or a blank temp_table1, ends with kNoRanking;
    // the answer to the confirm box is ignored.
    if (m_rankingTable->text().trimmed().isEmpty()) {
        MessageBox::confirm(this, ExamRooms::kNoRanking);
        return;
    }
    const QList<ExamRoom> rooms = roomsInGridOrder();
    ArrangementOutcome out;
    if (!run([&] {
            out = ExamRooms::arrangeByRanking(frame::Database::db(), s, rooms, students::code_layout().ClassLen(),
                                              m_rankingTable->text());
        }))
        return;
    // The same kNoRanking message is shown when the arrangement itself reports the ranking
    // missing.
    if (out.refusal == ExamRooms::kNoRanking) {
        MessageBox::confirm(this, out.refusal);
        return;
    }
    if (!out.done())
        return MessageBox::information(this, out.refusal);
    if (out.unseated < 1)
        return MessageBox::information(this, QStringLiteral("按考试成绩分考场完毕！"));
    // unseated counts students whose 学籍号 is missing from the ranking; for example, 3 gives
    // "有3没有分配考场".
    MessageBox::information(this, QStringLiteral("按考试成绩分考场完毕！有%1没有分配考场，因为在成绩列表中，没有这些学生的学籍号。\r\n"
                                                 "请检查！针对没有安排考号的学生，请手工填写考号！")
                                      .arg(out.unseated));
}

void Tfrm_exam_place::makeCodes()
{
    QString refusal;
    const RoomScope s = scope();
    if (!run([&] {
            // The basis column picked in the combo sits between the prefix and the suffix.
            refusal = ExamRooms::generateCodes(frame::Database::db(), s, m_basis->currentText(), m_prefix->text(),
                                               m_suffix->text());
        }))
        return;
    if (!refusal.isEmpty())
        return MessageBox::information(this, refusal);
    MessageBox::information(this, QStringLiteral("生成完毕！"));
    // The grid returns only after the codes were made.
    showCodesPanel(false);
}

void Tfrm_exam_place::browse()
{
    // Read-only users get a browser whose codes cannot be edited.
    Tfrm_examplace_brower browser(scope(), frame::read_only_user, this);
    browser.exec();
}

frame::Report Tfrm_exam_place::listReport() const
{
    frame::Report report(QStringLiteral("rep_examplace_list"));
    // The report gets the trimmed scope and the grid's current rows.
    report.setValue(QStringLiteral("grade_code"), m_grade->currentText().trimmed());
    report.setValue(QStringLiteral("group_name"), m_group->currentText().trimmed());
    setGridRows(report, QStringLiteral("rows"), grid());
    return report;
}

Tfrm_exam_place_mainten::Tfrm_exam_place_mainten(QWidget *parent) : EditDialog(parent)
{
    setObjectName("Tfrm_exam_place_mainten");
    const QString rooms = QStringLiteral("ac_exam_place");
    m_number = addEdit("edit_number", QStringLiteral("考场编号"), rooms, "id");
    m_start = addEdit("edit_start", QStringLiteral("起始考号"), rooms, "start_code");
    m_seats = addEdit("edit_prsnum", QStringLiteral("人数"), rooms, "prsnum");
    m_end = addEdit("edit_end", QStringLiteral("终止考号"), rooms, "end_code");
    m_place = addEdit("edit_place", QStringLiteral("考试位置"), rooms, "place");
    m_restrict = addEdit("edit_restrict", QStringLiteral("班级约束"), rooms, "class_restrict");
    m_grade = addCombo("cmb_grade", QStringLiteral("年级代码"), {}, false);
    m_group = addCombo("cmb_group", QStringLiteral("年级组"), {}, false);
    // Disabled: the scope comes from setScope alone and the user cannot change it.
    m_grade->setEnabled(false);
    m_group->setEnabled(false);
    m_end->installEventFilter(this);
}

void Tfrm_exam_place_mainten::setScope(const RoomScope &scope)
{
    m_grade->clear();
    m_grade->addItem(scope.grade);
    m_group->clear();
    m_group->addItem(scope.group);
    m_number->setFocus();
}

bool Tfrm_exam_place_mainten::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_end && event->type() == QEvent::FocusIn) {
        // On entering the end-code box, an end code is proposed from the start code and the seat
        // count. An empty proposal, for example from incomplete input, leaves the typed text.
        const QString proposed = ExamRooms::proposedEndCode(m_start->text(), m_seats->text());
        if (!proposed.isEmpty())
            m_end->setText(proposed);
    }
    return EditDialog::eventFilter(watched, event);
}

RoomEntry Tfrm_exam_place_mainten::entry() const
{
    return {m_number->text(), m_start->text(), m_seats->text(), m_end->text(), m_place->text(), m_restrict->text()};
}

frame::EditDialog::BoxRefusal Tfrm_exam_place_mainten::ownRefusal() const
{
    const auto refusal = ExamRooms::checkEntry(entry());
    if (!refusal)
        return {};
    // Listed in the same order as the fields of entry(), which the refusal's field index is taken
    // to follow.
    const QLineEdit *boxes[] = {m_number, m_start, m_seats, m_end, m_place, m_restrict};
    return {boxes[int(refusal->field)]->objectName(), refusal->message};
}

void Tfrm_exam_place_mainten::confirm()
{
    const RoomEntry entry = this->entry();
    // The scope is read from the disabled combos, i.e. exactly what setScope put there.
    const RoomScope scope{m_grade->currentText(), m_group->currentText()};
    if (!run([&] { ExamRooms::addRoom(frame::Database::db(), scope, entry); }))
        return;
    emit saved();
    // After a save, the next room's number, start and end codes are filled in. The seat count and
    // the class restriction carry over, and focus goes to the location.
    const RoomEntry next = ExamRooms::nextRoom(entry);
    m_number->setText(next.number);
    m_start->setText(next.startCode);
    m_end->setText(next.endCode);
    m_place->setFocus();
}

Tfrm_examplace_rule::Tfrm_examplace_rule(const RoomScope &scope, QWidget *parent) : QDialog(parent)
{
    setObjectName("Tfrm_examplace_rule");
    setWindowTitle(QStringLiteral("按规则分考场"));
    auto *model = new frame::GridModel("ac_exam_list", "exam_id",
                                       {{"grade_code", "年级代码", GridColumn::Text, 0, true},
                                        {"exam_type", "考试类型", GridColumn::Text, 0, true},
                                        {"stud_year", "学年", GridColumn::Text, 0, true},
                                        {"term", "学期", GridColumn::Text, 0, true},
                                        {"exam_time", "考试时间", GridColumn::Text, 0, true},
                                        {"group_name", "年级组", GridColumn::Text, 0, true},
                                        {"temp_table1", "年级组名次表", GridColumn::Text, 0, true}},
                                       this);
    // The dialog only picks an exam; nothing in it is editable.
    model->setReadOnly(true);
    m_grid = new frame::Grid(model, this);
    m_grid->setObjectName("grid");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    auto *form = new QFormLayout;
    m_type = readOnlyBox(this, "edit_examtype");
    m_time = readOnlyBox(this, "edit_examtime");
    m_year = readOnlyBox(this, "edit_year");
    m_term = readOnlyBox(this, "edit_term");
    QLineEdit *grade = readOnlyBox(this, "edit_grade");
    QLineEdit *group = readOnlyBox(this, "edit_group");
    grade->setText(scope.grade);
    group->setText(scope.group);
    form->addRow(QStringLiteral("考试类型"), m_type);
    form->addRow(QStringLiteral("考试时间"), m_time);
    form->addRow(QStringLiteral("学年"), m_year);
    form->addRow(QStringLiteral("学期"), m_term);
    form->addRow(QStringLiteral("年级代码"), grade);
    form->addRow(QStringLiteral("年级组"), group);
    layout->addLayout(form);
    QPushButton *ok = frame::makeButton(this, "btn_ok", QStringLiteral("确定"));
    QPushButton *cancel = frame::makeButton(this, "btn_cancel", QStringLiteral("取消"));
    layout->addLayout(frame::buttonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, [this] {
        const int row = m_grid->currentRow();
        // With no current row the table name is empty, which arrangeByRule treats as no ranking.
        m_table = row < 0 ? QString() : m_grid->gridModel()->value(row, "temp_table1").toString().trimmed();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    try {
        // Lists exams whose grade_code compares at most equal to the scope grade, ordered by grade
        // and time.
        model->load(frame::Database::db(), frame::SqlFilter("grade_code <= ?", {frame::boundText(scope.grade)}),
                    "grade_code, exam_time");
    } catch (const frame::DbError &e) {
        // A load error is shown and the dialog still opens, with an empty grid.
        frame::showDbError(this, e.message());
    }
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Tfrm_examplace_rule::showCurrent);
    m_grid->selectRow(0);
    // Called directly, so the boxes are filled even when selectRow(0) emits no row change, for
    // example on an empty grid.
    showCurrent();
    resize(720, 420);
}

void Tfrm_examplace_rule::showCurrent()
{
    const int row = m_grid->currentRow();
    const frame::GridModel *m = m_grid->gridModel();
    // The boxes mirror the current exam's type, time, year and term.
    m_type->setText(m->value(row, "exam_type").toString());
    m_time->setText(m->value(row, "exam_time").toString());
    m_year->setText(m->value(row, "stud_year").toString());
    m_term->setText(m->value(row, "term").toString());
}

} // namespace scores
