/*
 * Builds the two summary windows, which share a base that shows rows of one source table or view
 * in a grid, filtered by grade code, course name and the role's condition. The grade and course
 * boxes refill their lists from distinct values of the source when they take focus. Enter, or a
 * pick in either box, reopens the grid, and choosing a grade also narrows the course list.
 * openGrid keeps two queries under one filter: the grid selects only the fields named by
 * columns(), while m_shown selects every column for the reports. Every query appends the condition
 * of the role set by setRole; each subclass adds a compute button that rewrites stored results and
 * then reopens the grid, plus buttons that print or design named report templates over m_shown.
 */
#include "SummaryWindows.h"
#include "frame/FocusRefill.h"
#include "GridQuery.h"
#include "ReportActions.h"
#include "evaluation/CardLayout.h"
#include "evaluation/EvaluationReport.h"
#include "evaluation/Summaries.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/GridSorter.h"
#include "frame/windows/GridToExcel.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace evaluation {

using frame::MessageBox;

namespace {

// Makes a named combo box; an editable one gets NoInsert so text typed as a filter is never added
// to the list as an item.
QComboBox *combo(QWidget *parent, const char *name, bool editable)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// Replaces the list but keeps what the user typed: the blocker keeps clear() and addItems() from
// emitting the box's signals, and setEditText puts back the text that clear() wiped.
void setList(QComboBox *box, const QStringList &items)
{
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

// Every radio of these windows belongs to a button group, which keeps one
// chosen; left auto-exclusive, a default chosen in one group would clear the
// default of another.
QRadioButton *radio(QWidget *parent, const char *name, const QString &text, bool on = false)
{
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(name);
    r->setAutoExclusive(false);
    r->setChecked(on);
    return r;
}

} // namespace

// Creates the widgets both windows share; each subclass places them in its own layout.
SummaryWindowBase::SummaryWindowBase(const QString &source, QWidget *parent) : QWidget(parent), m_source(source)
{
    combo_class = combo(this, "combo_class", true);
    combo_sele_course = combo(this, "combo_sele_course", true);
    combo_sort3 = combo(this, "combo_sort3", false);
    // Two directions; the teacher summary reads the chosen one through choiceDirection when a grid
    // title is clicked.
    combo_sort3->addItems({QStringLiteral("升序"), QStringLiteral("降序")});
    chk_loaditemname = new QCheckBox(QStringLiteral("调入项目名称"), this);
    chk_loaditemname->setObjectName("chk_loaditemname");
    rb_percent = radio(this, "rb_percent", QStringLiteral("百分数方式"), true);
    m_grid = new QTableView(this);
    m_grid->setObjectName("DBGrid1");
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_model = new QSqlQueryModel(this);
    m_grid->setModel(m_model);
    // activated fires only on a user's pick, so setList refilling a box never reopens the grid.
    connect(combo_class, &QComboBox::activated, this, &SummaryWindowBase::showGrade);
    connect(combo_sele_course, &QComboBox::activated, this, &SummaryWindowBase::showCourse);
    // Both the box and its line edit are filtered, so eventFilter sees focus and key events
    // whichever of the two receives them.
    for (QWidget *w : {static_cast<QWidget *>(combo_class), static_cast<QWidget *>(combo_class->lineEdit()),
                       static_cast<QWidget *>(combo_sele_course), static_cast<QWidget *>(combo_sele_course->lineEdit())})
        w->installEventFilter(this);
}

// The caption is asked of the subclass for the new role.
void SummaryWindowBase::setRole(class_teacher_mode mode)
{
    m_mode = mode;
    setWindowTitle(caption(mode));
    // An empty grid with the columns, until a grade is chosen.
    openGrid("1 = 2", {});
    // Clearing m_shown after openGrid filled it keeps report() doing nothing until a grade or
    // course query replaces it.
    m_shown = {};
}

// Places the window only at its first show; later shows leave it where it is.
void SummaryWindowBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        frame::placeWindow(this);
    }
}

// Refills a box's list on the events frame::takesFocusToRefill accepts, so values stored since the
// last look appear; Enter in a line edit runs the same query as a pick from the list.
bool SummaryWindowBase::eventFilter(QObject *watched, QEvent *event)
{
    if (frame::takesFocusToRefill(event)) {
        if (watched == combo_class || watched == combo_class->lineEdit())
            fillGrades();
        else if (watched == combo_sele_course || watched == combo_sele_course->lineEdit())
            try {
                // Unlike the list showGrade builds, this one is not narrowed by grade, so every
                // course of the role is offered on focus.
                setList(combo_sele_course,
                        frame::column(frame::Database::db(), "SELECT DISTINCT course_name FROM " + m_source + " WHERE " +
                                                                 m_mode.condition() + " ORDER BY course_name"));
            } catch (const frame::DbError &e) {
                frame::showDbError(this, e.message());
            }
    }
    // Enter is handled only in the line edits; returning true consumes it so the box does not also
    // act on the key.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == combo_class->lineEdit()) {
                showGrade();
                return true;
            }
            if (watched == combo_sele_course->lineEdit()) {
                showCourse();
                return true;
            }
        }
    }
    // Every other event goes on to its target as usual.
    return QWidget::eventFilter(watched, event);
}

// Distinct grade codes of the source under the role, sorted; on a database error the message is
// shown and the list stays as it was, since setList is never reached.
void SummaryWindowBase::fillGrades()
{
    try {
        setList(combo_class, frame::column(frame::Database::db(), "SELECT DISTINCT grade_code FROM " + m_source +
                                                                      " WHERE " + m_mode.condition() + " ORDER BY grade_code"));
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

// columns() alternates field and title, so even indexes are the fields to select and model column
// i/2 gets the title at i+1; the teacher window's first pair teacher_name/教师 becomes column 0
// headed 教师.
void SummaryWindowBase::openGrid(const QString &condition, const QVariantList &binds)
{
    const QStringList c = columns();
    QStringList fields;
    for (int i = 0; i < c.size(); i += 2)
        fields << c[i];
    // The grid query and the report query share this FROM and WHERE, so both see the same rows.
    const QString from = " FROM " + m_source + " WHERE " + condition;
    try {
        openModel(m_model, {"SELECT " + fields.join(", ") + from, binds});
        // Set only after openModel succeeds, so a failed query leaves the previous rows in place
        // for the reports.
        m_shown = {"SELECT *" + from, binds};
        // The bound i+1 < size skips a trailing field that has no title.
        for (int i = 0; i + 1 < c.size(); i += 2)
            m_model->setHeaderData(i / 2, Qt::Horizontal, c[i + 1]);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

void SummaryWindowBase::showGrade()
{
    // The typed grade is a prefix: likePrefix prepares the trimmed text for the backslash ESCAPE
    // clause and % is appended, so grade "3" matches every grade code starting with 3, and an
    // empty box matches every grade of the role.
    openGrid("grade_code LIKE ? ESCAPE '\\' AND " + m_mode.condition(),
             {frame::likePrefix(combo_class->currentText().trimmed()) + "%"});
    try {
        // The course list is narrowed by the same grade prefix as the grid.
        setList(combo_sele_course,
                frame::column(frame::Database::db(),
                              "SELECT DISTINCT course_name FROM " + m_source + " WHERE grade_code LIKE ? ESCAPE '\\' AND " +
                                  m_mode.condition() + " ORDER BY course_name",
                              {frame::likePrefix(combo_class->currentText().trimmed()) + "%"}));
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

// Both boxes act as prefixes; an empty course box matches every course of the chosen grades.
void SummaryWindowBase::showCourse()
{
    openGrid("grade_code LIKE ? ESCAPE '\\' AND course_name LIKE ? ESCAPE '\\' AND " + m_mode.condition(),
             {frame::likePrefix(combo_class->currentText().trimmed()) + "%",
              frame::likePrefix(combo_sele_course->currentText().trimmed()) + "%"});
}

// Reads the rows again through m_shown rather than from the grid, so a report gets every column
// and follows the given ORDER BY, not the grid's title-click sort.
void SummaryWindowBase::report(const QString &templateName, const QString &title, const QStringList &groups,
                               const QString &order, bool percentages)
{
    // Nothing has been shown since setRole, or the last query failed before any succeeded.
    if (m_shown.sql.isEmpty())
        return;
    try {
        const QSqlDatabase db = frame::Database::db();
        ReportRows rows = queryRows(db, m_shown.sql + (order.isEmpty() ? QString() : " ORDER BY " + order), m_shown.binds);
        // addMarkPercentages works on the queried rows before the report is built from them.
        if (percentages)
            addMarkPercentages(rows);
        previewEvaluationReport(this,
                                evaluationReport(db, rows, {templateName, title, groups, chk_loaditemname->isChecked()}));
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

// --- summary

TTeacherPrintForm::TTeacherPrintForm(QWidget *parent) : SummaryWindowBase("VTeacherScore", parent)
{
    // The summary window reads VTeacherScore; its radios sit in four button groups: rank group,
    // rank value, grouping and report kind.
    setObjectName("TTeacherPrintForm");
    // Clicking a grid title sorts the model in the direction chosen in combo_sort3.
    frame::sortOnTitleClick(m_grid, m_model, frame::choiceDirection(combo_sort3));
    rbGrade = radio(this, "rbGrade", QStringLiteral("年级内排名计算"), true);
    rbCourse = radio(this, "rbCourse", QStringLiteral("课程内排名计算"));
    auto *rankGroup = new QButtonGroup(this);
    rankGroup->addButton(rbGrade);
    rankGroup->addButton(rbCourse);
    rbAll = radio(this, "rbAll", QStringLiteral("按照所有项和"), true);
    rbPart = radio(this, "rbPart", QStringLiteral("按照部分项和"));
    auto *valueGroup = new QButtonGroup(this);
    valueGroup->addButton(rbAll);
    valueGroup->addButton(rbPart);
    auto *groupingGroup = new QButtonGroup(this);
    // The order of this list must match the keys in groupKey and the orders in groupOrder, which
    // are picked by index; grouping by grade starts checked.
    const QList<std::tuple<const char *, QString, bool>> groupings = {{"rb_by_teacher", "按教师", false},
                                                                     {"rb_by_grade", "按年级", true},
                                                                     {"rb_by_course", "按课程", false},
                                                                     {"rb_by_teacher_grade", "按教师+年级", false},
                                                                     {"rb_by_grade_teacher", "按年级+教师", false}};
    for (const auto &[name, text, on] : groupings) {
        m_grouping << radio(this, name, text, on);
        groupingGroup->addButton(m_grouping.last());
    }
    // Pairs with the base's rb_percent; printScores and designScores pick a template by which of
    // the two is checked.
    auto *countRadio = radio(this, "rb_count", QStringLiteral("人数方式"));
    auto *reportGroup = new QButtonGroup(this);
    reportGroup->addButton(rb_percent);
    reportGroup->addButton(countRadio);

    auto *compute = frame::makeButton(this, "btn_compute", QStringLiteral("汇总计算"));
    auto *groupPrint = frame::makeButton(this, "btn_group_print", QStringLiteral("汇总打印"));
    auto *firstDesign = frame::makeButton(this, "btn_design1", QStringLiteral("设计报表"));
    auto *groupDesign = frame::makeButton(this, "btn_group_design", QStringLiteral("设计报表"));
    auto *detail = frame::makeButton(this, "btn_detail", QStringLiteral("打印明细"));
    auto *scores = frame::makeButton(this, "btn_scores", QStringLiteral("得分明细"));
    auto *scoresDesign = frame::makeButton(this, "btn_scores_design", QStringLiteral("设计报表"));
    auto *close = frame::makeButton(this, "btn_close", QStringLiteral("关闭"));
    connect(compute, &QPushButton::clicked, this, &TTeacherPrintForm::computeSummary);
    connect(groupPrint, &QPushButton::clicked, this, &TTeacherPrintForm::printGroups);
    // The first design button of the group has never done anything.
    connect(groupDesign, &QPushButton::clicked, this, &TTeacherPrintForm::designGroups);
    connect(detail, &QPushButton::clicked, this, &TTeacherPrintForm::printDetail);
    connect(scores, &QPushButton::clicked, this, &TTeacherPrintForm::printScores);
    connect(scoresDesign, &QPushButton::clicked, this, &TTeacherPrintForm::designScores);
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });

    // The export is reached through the grid's context menu, which ActionsContextMenu builds from
    // the grid's actions.
    auto *exportAction = new QAction(QStringLiteral("导出到Excel中"), m_grid);
    exportAction->setObjectName("act_export");
    connect(exportAction, &QAction::triggered, this, &TTeacherPrintForm::exportGrid);
    m_grid->addAction(exportAction);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("年级代码"), this));
    top->addWidget(combo_class);
    top->addWidget(new QLabel(QStringLiteral("课程"), this));
    top->addWidget(combo_sele_course);
    top->addWidget(new QLabel(QStringLiteral("排序方式"), this));
    top->addWidget(combo_sort3);
    top->addWidget(chk_loaditemname);
    top->addStretch();
    auto *rank = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(compute), static_cast<QWidget *>(rbGrade), static_cast<QWidget *>(rbCourse)})
        rank->addWidget(w);
    rank->addWidget(new QLabel(QStringLiteral("求名次方式："), this));
    rank->addWidget(rbAll);
    rank->addWidget(rbPart);
    rank->addStretch();
    auto *printBox = new QGroupBox(QStringLiteral("汇总打印"), this);
    auto *printRow = new QHBoxLayout(printBox);
    printRow->addWidget(groupPrint);
    for (QRadioButton *r : m_grouping)
        printRow->addWidget(r);
    for (QWidget *w : {static_cast<QWidget *>(firstDesign), static_cast<QWidget *>(groupDesign),
                       static_cast<QWidget *>(detail), static_cast<QWidget *>(scores), static_cast<QWidget *>(rb_percent),
                       static_cast<QWidget *>(countRadio), static_cast<QWidget *>(scoresDesign)})
        printRow->addWidget(w);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(rank);
    layout->addWidget(m_grid, 1);
    layout->addWidget(printBox);
    layout->addLayout(frame::buttonRow({close}));
}

QString TTeacherPrintForm::caption(class_teacher_mode mode) const
{
    return mode.isClassTeacher() ? QStringLiteral("班主任汇总计算与打印") : QStringLiteral("任课教师汇总计算与打印");
}

QStringList TTeacherPrintForm::columns() const
{
    QStringList c{"teacher_name", "教师", "id", "编号", "course_name", "课程", "grade_code", "年级代码", "class_code", "任课班级"};
    // One pair per item, the lower-case field titled with its upper-case name: item 3 gives field
    // a3 titled A3.
    for (int n = 1; n <= kMaxItems; ++n)
        c << QString("a%1").arg(n) << QString("A%1").arg(n);
    // The ranking results and the total close the list.
    c << "grade_place" << "年级/课程名次" << "grade_prs_num" << "年级/课程人数" << "grade_avg_score" << "年级/课程平均分"
      << "all_score" << "总分";
    return c;
}

// The rank group and rank value come from the two radio pairs, the grade code width from
// programCodeWidths().
void TTeacherPrintForm::computeSummary()
{
    try {
        // On a database error the method returns before the grid is reopened and no completion
        // message appears.
        summarise(frame::Database::db(), m_mode, rbCourse->isChecked() ? RankGroup::Course : RankGroup::Grade,
                  rbPart->isChecked() ? RankValue::PartItems : RankValue::AllItems, programCodeWidths().gradeLen);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    // Reloads the grid with the current grade and course so the newly stored values show.
    showCourse();
    MessageBox::information(this, QStringLiteral("计算完成！"));
}

QString TTeacherPrintForm::groupKey() const
{
    // With 按教师+年级 checked, index 3 gives "id,grade_code", which printGroups splits into the groups
    // id and grade_code.
    static const QStringList keys{"id", "grade_code", "course_name", "id,grade_code", "grade_code,id"};
    for (int i = 0; i < m_grouping.size(); ++i)
        if (m_grouping[i]->isChecked())
            return keys[i];
    // Used only when no grouping radio is checked.
    return keys[1];
}

QString TTeacherPrintForm::groupOrder() const
{
    // A single-key grouping sorts within the group by grade_place; a two-key grouping sorts by
    // both keys.
    static const QStringList orders{"id, grade_place", "grade_code, grade_place", "course_name, grade_place",
                                    "id, grade_code", "grade_code, id"};
    for (int i = 0; i < m_grouping.size(); ++i)
        if (m_grouping[i]->isChecked())
            return orders[i];
    return orders[1];
}

void TTeacherPrintForm::printDetail()
{
    // No groups and no order, so no ORDER BY is added to the shown query.
    report("rep_sum_list", combo_class->currentText() + " " + combo_sele_course->currentText() + QStringLiteral(" 教师评估结果"),
           {}, {}, false);
}

void TTeacherPrintForm::printGroups()
{
    // The groups and the order come from the same checked grouping radio, so the report's groups
    // and the row order agree.
    report("rep_sum_group", QStringLiteral("教师评估结果") + combo_class->currentText() + combo_sele_course->currentText(),
           groupKey().split(','), groupOrder(), false);
}

void TTeacherPrintForm::designGroups() { designEvaluationReport(this, "rep_sum_group"); }

void TTeacherPrintForm::printScores()
{
    // The percentage mode picks the template whose name ends in 2 and adds the percentages;
    // designScores makes the same choice, so the design edits the template printing would use.
    const bool percent = rb_percent->isChecked();
    report(percent ? "rep_teachersum_list2" : "rep_teachersum_list",
           combo_class->currentText() + " " + combo_sele_course->currentText() + QStringLiteral(" 教师评估汇总明细"), {}, {},
           percent);
}

void TTeacherPrintForm::designScores()
{
    designEvaluationReport(this, rb_percent->isChecked() ? "rep_teachersum_list2" : "rep_teachersum_list");
}

// The name is the file suggested for the export.
void TTeacherPrintForm::exportGrid() { frame::exportGridAsked(this, m_grid, QStringLiteral("评估成绩汇总.xlsx")); }

// --- item summary

TPgPrintForm::TPgPrintForm(QWidget *parent) : SummaryWindowBase("eva_read_sumscore", parent)
{
    // The item summary reads eva_read_sumscore; it has no ranking options, and its compute button
    // sits in the top row.
    setObjectName("TPgPrintForm");
    auto *countRadio = radio(this, "rb_count", QStringLiteral("人数方式"));
    auto *reportGroup = new QButtonGroup(this);
    reportGroup->addButton(rb_percent);
    reportGroup->addButton(countRadio);
    auto *compute = frame::makeButton(this, "btn_compute", QStringLiteral("评估项汇总"));
    auto *summary = frame::makeButton(this, "btn_group_print", QStringLiteral("汇总打印"));
    auto *detail = frame::makeButton(this, "btn_detail", QStringLiteral("打印明细"));
    auto *detailDesign = frame::makeButton(this, "btn_detail_design", QStringLiteral("设计报表"));
    auto *summaryDesign = frame::makeButton(this, "btn_group_design", QStringLiteral("设计报表"));
    auto *close = frame::makeButton(this, "btn_close", QStringLiteral("关闭"));
    connect(compute, &QPushButton::clicked, this, &TPgPrintForm::computeItems);
    connect(summary, &QPushButton::clicked, this, &TPgPrintForm::printSummary);
    connect(detail, &QPushButton::clicked, this, &TPgPrintForm::printDetail);
    connect(detailDesign, &QPushButton::clicked, this, &TPgPrintForm::designDetail);
    connect(summaryDesign, &QPushButton::clicked, this, &TPgPrintForm::designSummary);
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("年级代码"), this));
    top->addWidget(combo_class);
    top->addWidget(new QLabel(QStringLiteral("课程"), this));
    top->addWidget(combo_sele_course);
    top->addWidget(new QLabel(QStringLiteral("排序方式"), this));
    top->addWidget(combo_sort3);
    top->addWidget(chk_loaditemname);
    top->addWidget(compute);
    top->addStretch();
    auto *printBox = new QGroupBox(QStringLiteral("汇总打印"), this);
    auto *printRow = new QHBoxLayout(printBox);
    for (QWidget *w : {static_cast<QWidget *>(summary), static_cast<QWidget *>(summaryDesign),
                       static_cast<QWidget *>(detail), static_cast<QWidget *>(detailDesign),
                       static_cast<QWidget *>(rb_percent), static_cast<QWidget *>(countRadio)})
        printRow->addWidget(w);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(printBox);
    layout->addLayout(frame::buttonRow({close}));
}

QString TPgPrintForm::caption(class_teacher_mode mode) const
{
    return mode.isClassTeacher() ? QStringLiteral("班主任评估项汇总") : QStringLiteral("普通教师评估项汇总");
}

QStringList TPgPrintForm::columns() const
{
    // The item totals x1 .. x20, the total score and the scratch columns stay out of sight.
    QStringList c{"grade_code", "年级代码", "class_code", "任课班级列表", "teacher_name", "教师", "id", "编号",
                  "course_name", "课程"};
    // Four fields per item, each used as its own title: item 2 gives x2a, x2b, x2c and x2d.
    for (int n = 1; n <= kMaxItems; ++n)
        for (const char letter : {'a', 'b', 'c', 'd'}) {
            const QString field = QString("x%1%2").arg(n).arg(QChar(letter));
            c << field << field;
        }
    return c;
}

void TPgPrintForm::computeItems()
{
    try {
        // As in computeSummary, a database error returns before the grid is reloaded and the
        // completion message is shown.
        summariseItems(frame::Database::db(), m_mode, programCodeWidths().gradeLen);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    showCourse();
    MessageBox::information(this, QStringLiteral("计算完成！"));
}

void TPgPrintForm::printDetail()
{
    const bool percent = rb_percent->isChecked();
    // Same choice of template and percentages as designDetail, so printing and designing use one
    // template.
    report(percent ? "rep_pgsum_list2" : "rep_pgsum_list",
           combo_class->currentText() + " " + combo_sele_course->currentText() + QStringLiteral(" 教师评估项目明细"), {}, {},
           percent);
}

void TPgPrintForm::printSummary()
{
    const bool percent = rb_percent->isChecked();
    // Same choice as designSummary: the percentage mode uses the template ending in 2 and adds
    // percentages to the rows.
    report(percent ? "rep_read_score2" : "rep_read_score",
           QStringLiteral("教师评估项目汇总") + combo_class->currentText() + combo_sele_course->currentText(), {}, {},
           percent);
}

void TPgPrintForm::designDetail()
{
    designEvaluationReport(this, rb_percent->isChecked() ? "rep_pgsum_list2" : "rep_pgsum_list");
}

void TPgPrintForm::designSummary()
{
    designEvaluationReport(this, rb_percent->isChecked() ? "rep_read_score2" : "rep_read_score");
}

} // namespace evaluation
