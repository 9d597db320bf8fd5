/*
 * Shows, computes and prints evaluation scores per class for one role. setRole chooses the role,
 * loads that role's rate values from its own file, and first saves the previous role's values.
 * Choosing a class fills the grid through openGrid and fills the course list from the same filter;
 * choosing a course narrows the grid. computeClass and computeAllClasses fill empty rate boxes
 * with defaults, compute with the box texts and reload the grid. openGrid keeps the last
 * successful query in m_shown, which printOrDesign reuses with its own ordering, so printing
 * covers what was last shown.
 */
#include "ComputationWindow.h"
#include "frame/FocusRefill.h"
#include "GridQuery.h"
#include "ReportActions.h"
#include "evaluation/EvaluationReport.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/GridSorter.h"
#include "frame/windows/GridToExcel.h"
#include "frame/windows/KeyFilters.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace evaluation {

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QComboBox *editableCombo(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    // NoInsert keeps typed text out of the list, which is filled only by setList.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// Replaces a combo box's list, keeping the text it shows.
void setList(QComboBox *box, const QStringList &items)
{
    const QString text = box->currentText();
    // Signals are blocked so that clearing and refilling emit none of the box's signals; the typed
    // text is put back because clear and addItems would replace it.
    box->blockSignals(true);
    box->clear();
    box->addItems(items);
    box->setEditText(text);
    box->blockSignals(false);
}

// Five fixed titles, then one per item from A1 to A<kMaxItems>, then the total and the partial
// sum; with kMaxItems items the list holds kMaxItems + 7 titles.
const QStringList kTitles = [] {
    QStringList t{"教师", "编号", "课程", "年级代码", "班级代码"};
    for (int n = 1; n <= kMaxItems; ++n)
        t << QString("A%1").arg(n);
    t << "总分" << "部分项和";
    return t;
}();

} // namespace

Tfrm_search::Tfrm_search(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_search");
    setWindowTitle(QStringLiteral("数据计算与打印"));

    combo_class = editableCombo(this, "combo_class");
    // Class codes of up to 20 characters may be typed.
    combo_class->lineEdit()->setMaxLength(20);
    combo_sele_course = editableCombo(this, "combo_sele_course");
    combo_sort3 = new QComboBox(this);
    combo_sort3->setObjectName("combo_sort3");
    combo_sort3->addItems({QStringLiteral("升序"), QStringLiteral("降序")});
    chk_loaditemname = new QCheckBox(QStringLiteral("调入项目名称"), this);
    chk_loaditemname->setObjectName("chk_loaditemname");

    auto rateBox = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        // Rate boxes accept up to three digits, so 100 fits.
        e->setMaxLength(3);
        frame::digitsOnly(e);
        return e;
    };
    EditA = rateBox("EditA");
    EditB = rateBox("EditB");
    EditC = rateBox("EditC");
    EditD = rateBox("EditD");
    EditPart = rateBox("EditPart");
    EditPart->setMaxLength(2);
    // When editing finishes, the box is rewritten with the number partItems reads from it, so it
    // shows the count actually used.
    connect(EditPart, &QLineEdit::editingFinished, this, [this] {
        EditPart->setText(QString::number(partItems(EditPart->text())));
    });

    m_grid = new QTableView(this);
    m_grid->setObjectName("DBGrid1");
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_model = new QSqlQueryModel(this);
    frame::sortOnTitleClick(m_grid, m_model, frame::choiceDirection(combo_sort3));
    auto *exportAction = new QAction(QStringLiteral("导出到Excel中"), m_grid);
    exportAction->setObjectName("act_export");
    connect(exportAction, &QAction::triggered, this, &Tfrm_search::exportGrid);
    m_grid->addAction(exportAction);
    // The export action appears as the grid's right-click menu.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *compute = button(this, "btn_compute", QStringLiteral("选定班级计算"));
    auto *computeAllButton = button(this, "btn_compute_all", QStringLiteral("全部计算"));
    auto *browse = button(this, "btn_browse", QStringLiteral("数据浏览"));
    auto *print = button(this, "btn_print", QStringLiteral("打印列表"));
    auto *design = button(this, "btn_design", QStringLiteral("设计报表"));
    auto *groupPrint = button(this, "btn_group_print", QStringLiteral("分组打印"));
    auto *groupDesign = button(this, "btn_group_design", QStringLiteral("设计报表"));
    auto *close = button(this, "btn_close", QStringLiteral("关闭"));
    connect(compute, &QPushButton::clicked, this, &Tfrm_search::computeClass);
    connect(computeAllButton, &QPushButton::clicked, this, &Tfrm_search::computeAllClasses);
    connect(browse, &QPushButton::clicked, this, &Tfrm_search::showClass);
    connect(print, &QPushButton::clicked, this, &Tfrm_search::printList);
    connect(design, &QPushButton::clicked, this, &Tfrm_search::designList);
    connect(groupPrint, &QPushButton::clicked, this, &Tfrm_search::printGroups);
    connect(groupDesign, &QPushButton::clicked, this, &Tfrm_search::designGroups);
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });

    connect(combo_class, &QComboBox::activated, this, &Tfrm_search::showClass);
    connect(combo_sele_course, &QComboBox::activated, this, &Tfrm_search::showCourse);
    // Both the combo and its line edit are filtered, so focus reaching either one refreshes the
    // class list; Enter is caught on the line edits only.
    combo_class->installEventFilter(this);
    combo_class->lineEdit()->installEventFilter(this);
    combo_sele_course->lineEdit()->installEventFilter(this);

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("班级代码"), this), 0, 0);
    top->addWidget(combo_class, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("课程"), this), 0, 2);
    top->addWidget(combo_sele_course, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("排序方式"), this), 0, 4);
    top->addWidget(combo_sort3, 0, 5);
    top->addWidget(chk_loaditemname, 0, 6);
    const QList<QPair<QString, QLineEdit *>> rates = {
        {"选A得分率", EditA}, {"选B得分率", EditB}, {"选C得分率", EditC}, {"选D得分率", EditD}};
    int col = 0;
    // Each rate takes two grid columns, a label and then the box with a percent sign, so the four
    // rates fill columns 0 to 7 of row 1.
    for (const auto &[label, box] : rates) {
        top->addWidget(new QLabel(label, this), 1, col++);
        auto *cell = new QHBoxLayout;
        cell->addWidget(box);
        cell->addWidget(new QLabel("%", this));
        top->addLayout(cell, 1, col++);
    }
    auto *part = new QHBoxLayout;
    part->addWidget(new QLabel(QStringLiteral("我还需要计算前："), this));
    part->addWidget(EditPart);
    part->addWidget(new QLabel(QStringLiteral("项成绩和"), this));
    part->addStretch();

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {compute, computeAllButton, browse, print, design, groupPrint, groupDesign})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(part);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    // These defaults stay in place until setRole loads the role's saved rates.
    const RateTexts defaults;
    EditA->setText(defaults.a);
    EditB->setText(defaults.b);
    EditC->setText(defaults.c);
    EditD->setText(defaults.d);
    EditPart->setText(defaults.part);
}

void Tfrm_search::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        frame::placeWindow(this);
    }
}

bool Tfrm_search::eventFilter(QObject *watched, QEvent *event)
{
    // The class list is reloaded each time the class box takes focus, so it reflects the scores
    // stored at that moment.
    if (frame::takesFocusToRefill(event) && (watched == combo_class || watched == combo_class->lineEdit()))
        fillClassList();
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter in a line edit shows that class or course and is swallowed, so the combo does not
        // handle it.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == combo_class->lineEdit()) {
                showClass();
                return true;
            }
            if (watched == combo_sele_course->lineEdit()) {
                showCourse();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Tfrm_search::setRole(class_teacher_mode mode)
{
    // The previous role's rates are saved before m_mode changes, so they go to that role's own
    // file and never into the new role's file.
    if (m_hasRole)
        saveRates();
    m_mode = mode;
    m_hasRole = true;
    setWindowTitle(mode.isClassTeacher() ? QStringLiteral("班主任数据计算") : QStringLiteral("普通教师数据计算"));
    const RateTexts texts = RateFile::load(frame::Session::appFile(RateFile::fileName(mode)));
    EditA->setText(texts.a);
    EditB->setText(texts.b);
    EditC->setText(texts.c);
    EditD->setText(texts.d);
    EditPart->setText(texts.part);
    combo_class->setFocus();
}

RateTexts Tfrm_search::rateTexts() const
{
    // The order follows the RateTexts fields a, b, c, d and part.
    return {EditA->text(), EditB->text(), EditC->text(), EditD->text(), EditPart->text()};
}

void Tfrm_search::fillEmptyRates()
{
    // The computation takes the default of an empty rate; the box shows what was taken.
    const RateTexts defaults;
    // Only the four rate boxes are filled; EditPart keeps what was typed.
    for (const auto &[box, value] : {std::pair{EditA, defaults.a}, {EditB, defaults.b}, {EditC, defaults.c}, {EditD, defaults.d}})
        if (box->text().trimmed().isEmpty())
            box->setText(value);
}

void Tfrm_search::saveRates()
{
    RateFile::save(frame::Session::appFile(RateFile::fileName(m_mode)), rateTexts());
}

void Tfrm_search::closeEvent(QCloseEvent *event)
{
    // Rates are saved only once a role is set, because m_mode names the file.
    if (m_hasRole)
        saveRates();
    event->accept();
}

void Tfrm_search::fillClassList()
{
    try {
        // Only classes whose stored scores match the role's condition are offered.
        setList(combo_class, frame::column(frame::Database::db(),
                                           "SELECT DISTINCT class_code FROM eva_read_score WHERE " + m_mode.condition() +
                                               " ORDER BY class_code"));
    } catch (const frame::DbError &e) {
        frame::MessageBox::warning(this, e.message());
    }
}

void Tfrm_search::openGrid(const SqlText &query)
{
    try {
        // m_shown changes only after openModel succeeds, so a failed query leaves printing on the
        // last grid that was shown.
        openModel(m_model, query);
        m_shown = query;
        // Titles are set only for columns the query actually returned.
        for (int c = 0; c < kTitles.size() && c < m_model->columnCount(); ++c)
            m_model->setHeaderData(c, Qt::Horizontal, kTitles[c]);
        // part_score is not one of the grid's columns.
        m_grid->setColumnHidden(kTitles.size() - 1, true);
    } catch (const frame::DbError &e) {
        frame::MessageBox::warning(this, e.message());
    }
}

void Tfrm_search::showClass()
{
    const int gradeLen = programCodeWidths().gradeLen;
    openGrid(scoreListSql(m_mode, gradeLen, combo_class->currentText()));
    try {
        // The course list reuses the grid query's filter: everything after its first " WHERE " is
        // applied to eva_teacher_score with the same bound values, so the placeholders and their
        // values still match.
        const SqlText courses = scoreListSql(m_mode, gradeLen, combo_class->currentText());
        const QString sql = "SELECT DISTINCT course_name FROM eva_teacher_score WHERE " +
                            courses.sql.section(" WHERE ", 1) + " ORDER BY course_name";
        setList(combo_sele_course, frame::column(frame::Database::db(), sql, courses.binds));
    } catch (const frame::DbError &e) {
        frame::MessageBox::warning(this, e.message());
    }
}

void Tfrm_search::showCourse()
{
    // An empty course does nothing and leaves the grid as it is.
    if (combo_sele_course->currentText().trimmed().isEmpty())
        return;
    openGrid(scoreListSql(m_mode, programCodeWidths().gradeLen, combo_class->currentText(),
                          combo_sele_course->currentText()));
}

void Tfrm_search::computeClass()
{
    const QString c = combo_class->currentText().trimmed();
    if (c.isEmpty()) {
        frame::MessageBox::information(this, QStringLiteral("请选择要计算的班级代码！"));
        combo_class->setFocus();
        return;
    }
    if (!frame::MessageBox::confirm(this, QStringLiteral("确定要计算吗？")))
        return;
    // Empty rates are filled before rateTexts is read, so the computation and the boxes use the
    // same values.
    fillEmptyRates();
    // Every exit path below restores the cursor before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const CodeWidths widths = programCodeWidths();
        if (computer(frame::Database::db(), c, m_mode, rateTexts(), widths) == ComputeResult::NoTeachers) {
            QApplication::restoreOverrideCursor();
            // The message names the grade, which is the first gradeLen characters of the class
            // code; for example, a gradeLen of 4 and class ABCD12 give ABCD.
            frame::MessageBox::information(this, noTeachersMessage(c.left(widths.gradeLen)));
            return;
        }
    } catch (const frame::DbError &e) {
        QApplication::restoreOverrideCursor();
        frame::MessageBox::warning(this, e.message());
        return;
    }
    // After computing, the grid shows the class that was just computed.
    openGrid(scoreListSql(m_mode, programCodeWidths().gradeLen, c, {}, true));
    QApplication::restoreOverrideCursor();
    frame::MessageBox::information(this, QStringLiteral("计算完毕，现在可以查询！"));
}

void Tfrm_search::computeAllClasses()
{
    if (!frame::MessageBox::confirm(this, QStringLiteral("确定要全部计算吗？")))
        return;
    fillEmptyRates();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // computeAll returns one message per class it refused; they are shown one by one after the
    // cursor is restored.
    QStringList refused;
    try {
        refused = computeAll(frame::Database::db(), m_mode, rateTexts(), programCodeWidths());
    } catch (const frame::DbError &e) {
        QApplication::restoreOverrideCursor();
        frame::MessageBox::warning(this, e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    for (const QString &message : refused)
        frame::MessageBox::information(this, message);
    // The grid then shows whatever class is in the class box.
    showClass();
    frame::MessageBox::information(this, QStringLiteral("计算完毕，现在可以查询！"));
}

void Tfrm_search::exportGrid() { frame::exportGridAsked(this, m_grid, QStringLiteral("评估成绩.xlsx")); }

void Tfrm_search::printOrDesign(bool groups, bool design)
{
    if (m_shown.sql.isEmpty())
        return; // nothing shown yet
    // Groups are ordered by id alone; the list by id and then grade_code, where ASC or DESC
    // applies only to grade_code, so id always ascends.
    const bool ascending = combo_sort3->currentText() == QStringLiteral("升序");
    const QString order = groups ? (ascending ? "id ASC" : "id DESC")
                                 : (ascending ? "id, grade_code ASC" : "id, grade_code DESC");
    ReportRequest request;
    request.templateName = groups ? "rep_detail_group" : "rep_detail_list";
    // Design mode opens the chosen template and needs no rows.
    if (design) {
        designEvaluationReport(this, request.templateName);
        return;
    }
    const QString classText = combo_class->currentText();
    const QString course = combo_sele_course->currentText();
    request.title = groups ? QStringLiteral("教师评估结果") + classText + course
                           : classText + " " + course + QStringLiteral(" 教师评估结果");
    // Grouped output groups its rows by id.
    if (groups)
        request.groupColumns = {"id"};
    request.itemNames = chk_loaditemname->isChecked();
    try {
        const QSqlDatabase db = frame::Database::db();
        // The rows come from the shown query run again, with the chosen order appended and the
        // same bound values.
        const ReportRows rows = queryRows(db, m_shown.sql + " ORDER BY " + order, m_shown.binds);
        previewEvaluationReport(this, evaluationReport(db, rows, request));
    } catch (const frame::DbError &e) {
        frame::MessageBox::warning(this, e.message());
    }
}

// Each button picks one combination of list or groups with print or design.
void Tfrm_search::printList() { printOrDesign(false, false); }
void Tfrm_search::designList() { printOrDesign(false, true); }
void Tfrm_search::printGroups() { printOrDesign(true, false); }
void Tfrm_search::designGroups() { printOrDesign(true, true); }

} // namespace evaluation
