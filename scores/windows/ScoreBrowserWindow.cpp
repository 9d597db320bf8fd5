/*
 * Shows one exam's score rows in an editable grid, filtered by course and optionally by class, and
 * supports recomputing a total, saving the current row, scaling by a percentage, marking absence
 * from a context menu, and exporting. ScoreBrowser builds the SqlFilter for each view, and load
 * runs it through a grid's model inside Grid::reload. A second, hidden grid with the same columns
 * is filled only with absent students just before it is exported. Each write action first submits
 * the grid's pending edit, then reloads through showScope, a model refresh or reloadAsOnShow.
 */
#include "ScoreBrowserWindow.h"
#include "scores/Exams.h"
#include "scores/ScoreBrowser.h"
#include "scores/ScoreDeskState.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/Grid.h"
#include "frame/windows/GridToExcel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace scores {

using frame::GridColumn;
using frame::MessageBox;

namespace {

// Each call builds a separate model, so the visible and hidden grids never share rows. Only the
// three score columns omit the extra arguments the text columns carry.
frame::GridModel *scoreRows(QObject *parent)
{
    return new frame::GridModel("ac_current_score", "id",
                                {{"class_code", "班级代码", GridColumn::Text, 0, true},
                                 {"stud_status", "学籍号", GridColumn::Text, 0, true},
                                 {"stud_code", "学号", GridColumn::Text, 0, true},
                                 {"stud_name", "姓名", GridColumn::Text, 0, true},
                                 {"course_name", "课程名", GridColumn::Text, 0, true},
                                 {"exam_code", "考号", GridColumn::Text, 0, true},
                                 {"bool_formal", "正式生否", GridColumn::Text, 0, true},
                                 {"bool_absence", "缺考标记", GridColumn::Text, 0, true},
                                 {"score1", "客观成绩", GridColumn::Decimal},
                                 {"score2", "主观成绩", GridColumn::Decimal},
                                 {"exam_score", "成绩总分", GridColumn::Decimal},
                                 {"grade_code", "年级代码", GridColumn::Text, 0, true},
                                 {"exam_type", "考试类型", GridColumn::Text, 0, true},
                                 {"term", "学期", GridColumn::Text, 0, true},
                                 {"exam_time", "考试时间", GridColumn::Text, 0, true}},
                                parent);
}

QLineEdit *examField(QWidget *parent, QFormLayout *form, const QString &objectName, const QString &label,
                     const QString &text)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(objectName);
    e->setReadOnly(true);
    form->addRow(label, e);
    return e;
}

} // namespace

// QStringList(6) holds six empty strings, so a missing exam row or a failed query leaves every
// field and m_grade empty instead of short.
Tfrm_score_brower::Tfrm_score_brower(qint64 examId, QWidget *parent) : QDialog(parent), m_examId(examId)
{
    setObjectName("Tfrm_score_brower");
    setWindowTitle(QStringLiteral("考试成绩浏览"));
    QStringList fields(6);
    try {
        QSqlQuery q = frame::exec(frame::Database::db(),
                                  "SELECT grade_code, exam_type, term, exam_time, stud_year, group_name FROM ac_exam_list "
                                  "WHERE exam_id = ?",
                                  {examId});
        if (q.next())
            for (int i = 0; i < 6; ++i)
                fields[i] = q.value(i).toString();
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
    // The trimmed grade code is passed to every course filter in load.
    m_grade = fields[0].trimmed();

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *examBox = new QGroupBox(this);
    auto *form = new QFormLayout(examBox);
    examField(examBox, form, "edit_grade", QStringLiteral("年级代码"), fields[0]);
    examField(examBox, form, "edit_examtype", QStringLiteral("考试类型"), fields[1]);
    examField(examBox, form, "edit_term", QStringLiteral("学  期"), fields[2]);
    examField(examBox, form, "edit_examtime", QStringLiteral("考试时间"), fields[3]);
    examField(examBox, form, "edit_year", QStringLiteral("学年    "), fields[4]);
    examField(examBox, form, "edit_group", QStringLiteral("年级组"), fields[5]);
    auto *id = new QLineEdit(QString::number(examId), examBox);
    id->setObjectName("edit_examid");
    id->hide();
    top->addWidget(examBox);

    auto *choose = new QGroupBox(QStringLiteral("选择科目"), this);
    auto *cl = new QVBoxLayout(choose);
    m_course = new QComboBox(choose);
    m_course->setObjectName("cmb_course");
    cl->addWidget(m_course);
    m_all = new QRadioButton(QStringLiteral("全部显示"), choose);
    m_all->setObjectName("rb_all");
    m_byClass = new QRadioButton(QStringLiteral("指定班级"), choose);
    m_byClass->setObjectName("rb_class");
    m_class = new QLineEdit(choose);
    m_class->setObjectName("edit_class");
    // Class numbers are at most two characters, matching the "two digits" label beside the box.
    m_class->setMaxLength(2);
    auto *classRow = new QHBoxLayout;
    classRow->addWidget(m_byClass);
    classRow->addWidget(m_class);
    classRow->addWidget(new QLabel(QStringLiteral("两位表示"), choose));
    cl->addWidget(m_all);
    cl->addLayout(classRow);
    QPushButton *show = frame::makeButton(choose, "btn_show", QStringLiteral("显示"));
    cl->addWidget(show);
    top->addWidget(choose);

    auto *scaling = new QGroupBox(QStringLiteral("成绩折算"), this);
    auto *sl = new QHBoxLayout(scaling);
    // Percent starts at 100 before any scaling.
    m_percent = new QLineEdit(QStringLiteral("100"), scaling);
    m_percent->setObjectName("edit_percent");
    sl->addWidget(m_percent);
    sl->addWidget(new QLabel(QStringLiteral("%"), scaling));
    QPushButton *scaleButton = frame::makeButton(scaling, "btn_scale", QStringLiteral("折算成绩"));
    sl->addWidget(scaleButton);
    top->addWidget(scaling);
    layout->addLayout(top);

    m_grid = new frame::Grid(scoreRows(this), this, frame::toggleDirection(&sort_ascending));
    m_grid->setObjectName("grid");
    layout->addWidget(m_grid, 1);
    // The absent students' rows are exported through a grid of their own, never shown.
    m_absentees = new frame::Grid(scoreRows(this), this);
    m_absentees->setObjectName("grid_absentees");
    m_absentees->hide();

    QPushButton *save = frame::makeButton(this, "btn_save", QStringLiteral("修改保存"));
    QPushButton *excel = frame::makeButton(this, "btn_excel", QStringLiteral("导出Excel"));
    QPushButton *absent = frame::makeButton(this, "btn_absent_excel", QStringLiteral("导出缺考学生"));
    QPushButton *close = frame::makeButton(this, "btn_close", QStringLiteral("关闭"));
    layout->addLayout(frame::buttonRow({save, excel, absent, close}));

    m_absenceMenu = new QMenu(this);
    m_absenceMenu->setObjectName("pop_absence");
    QAction *mark = m_absenceMenu->addAction(QStringLiteral("缺考"));
    mark->setObjectName("act_absent");
    QAction *unmark = m_absenceMenu->addAction(QStringLiteral("未缺考"));
    unmark->setObjectName("act_present");
    m_absenceMenu->addSeparator();
    QAction *clearAll = m_absenceMenu->addAction(QStringLiteral("全部未缺考"));
    clearAll->setObjectName("act_all_present");
    connect(mark, &QAction::triggered, this, [this] { markAbsence(true); });
    connect(unmark, &QAction::triggered, this, [this] { markAbsence(false); });
    connect(clearAll, &QAction::triggered, this, &Tfrm_score_brower::clearAllAbsence);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Looked up once; the menu opens only on cells of the absence column.
    const int absenceColumn = m_grid->gridModel()->columnOf("bool_absence");
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this, absenceColumn](const QPoint &at) {
        const QModelIndex index = m_grid->indexAt(at);
        if (index.isValid() && index.column() == absenceColumn) {
            // Making the clicked cell current is what lets markAbsence act on that row, since it
            // reads currentRow.
            m_grid->setCurrentIndex(index);
            m_absenceMenu->popup(m_grid->viewport()->mapToGlobal(at));
        }
    });

    // The course combo and the "all" button reload without a class filter. The class button, the
    // show button and Enter in the class or percent box go through showClass, which acts only when
    // "by class" is checked.
    connect(m_course, &QComboBox::activated, this, &Tfrm_score_brower::showScope);
    connect(m_all, &QRadioButton::clicked, this, &Tfrm_score_brower::showScope);
    connect(m_byClass, &QRadioButton::clicked, this, &Tfrm_score_brower::showClass);
    connect(show, &QPushButton::clicked, this, &Tfrm_score_brower::showClass);
    connect(m_class, &QLineEdit::returnPressed, this, &Tfrm_score_brower::showClass);
    connect(m_percent, &QLineEdit::returnPressed, this, &Tfrm_score_brower::showClass);
    connect(m_grid, &QAbstractItemView::clicked, this, &Tfrm_score_brower::cellClicked);
    connect(save, &QPushButton::clicked, this, &Tfrm_score_brower::save);
    connect(scaleButton, &QPushButton::clicked, this, &Tfrm_score_brower::scale);
    connect(excel, &QPushButton::clicked, this, [this] { exportGrid(m_grid); });
    connect(absent, &QPushButton::clicked, this, [this] {
        // The absentee filter ignores the chosen course and class, so the export covers the whole
        // exam.
        load(m_absentees, std::nullopt, true);
        exportGrid(m_absentees);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    reloadAsOnShow();
    resize(1000, 600);
}

// Resets to "all", rebuilds the course list with the all-courses entry first and reloads at index
// 0. If the course query fails, only that first entry remains.
void Tfrm_score_brower::reloadAsOnShow()
{
    m_all->setChecked(true);
    m_course->clear();
    m_course->addItem(Exams::kAllCourses);
    try {
        m_course->addItems(Exams::courseNames(frame::Database::db(), m_examId));
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
    m_course->setCurrentIndex(0);
    load(m_grid, std::nullopt);
}

// A nullopt class means no class filter. Absentee rows are ordered by student code and then id;
// the normal view is ordered by id.
void Tfrm_score_brower::load(frame::Grid *grid, const std::optional<QString> &classNumber, bool absentees)
{
    const frame::SqlFilter filter = absentees ? ScoreBrowser::absentStudents(m_examId)
                                              : ScoreBrowser::rows(m_examId, m_course->currentText(), m_grade, classNumber);
    grid->reload([&] { grid->gridModel()->load(frame::Database::db(), filter, absentees ? "stud_code, id" : "id"); });
}

void Tfrm_score_brower::showScope() { load(m_grid, std::nullopt); }

// The class text is passed untrimmed; with "all" checked nothing reloads.
void Tfrm_score_brower::showClass()
{
    if (m_byClass->isChecked())
        load(m_grid, m_class->text());
}

// Only clicks in the total column act. totalOf combines the objective and subjective cells and
// returns nothing when no total can be formed, in which case no change is made. A total of 57.5 is
// stored as "57.50" and the row is submitted at once.
void Tfrm_score_brower::cellClicked(const QModelIndex &index)
{
    frame::GridModel *model = m_grid->gridModel();
    const int totalColumn = model->columnOf("exam_score");
    if (index.column() != totalColumn)
        return;
    const int row = m_grid->currentRow();
    const auto total = ScoreBrowser::totalOf(model->index(row, model->columnOf("score1")).data().toString(),
                                             model->index(row, model->columnOf("score2")).data().toString());
    if (!total)
        return;
    if (model->setData(model->index(row, totalColumn), QString::number(*total, 'f', 2)))
        model->submitRow(row);
}

void Tfrm_score_brower::save()
{
    const int row = m_grid->currentRow();
    // Nothing happens without a current row that has unsaved edits; the message appears only if
    // the submit succeeds.
    if (row < 0 || !m_grid->gridModel()->hasPendingEdits(row))
        return;
    if (m_grid->submitCurrent())
        MessageBox::information(this, QStringLiteral("保存成功！"));
}

// The percent is validated and confirmed before anything is written. The pending row edit is
// submitted first so it reaches the table before scaling. A refusal in the returned outcome is
// shown as is; on success the grid reloads without a class filter.
void Tfrm_score_brower::scale()
{
    if (!ScoreBrowser::parsePercent(m_percent->text())) {
        MessageBox::information(this, QStringLiteral("折算比例“%1”不是有效的数字，请输入如 80 或 85.5 的百分数！")
                                          .arg(m_percent->text().trimmed()));
        m_percent->setFocus();
        return;
    }
    if (!MessageBox::confirm(this, ScoreBrowser::kScaleQuestion))
        return;
    m_grid->submitCurrent();
    ScalingOutcome out;
    try {
        out = ScoreBrowser::scale(frame::Database::db(), m_examId, m_course->currentText(), m_percent->text());
    } catch (const frame::DbError &e) {
        return frame::showDbError(this, e.message());
    }
    if (!out.done())
        return MessageBox::information(this, out.refusal);
    showScope();
    MessageBox::information(this, QStringLiteral("折算完成!"));
}

// A row that has a course changes only that row, by id. A row with an empty course stands for the
// whole student, so after confirmation every course of that student in this exam is changed.
// Either way the model is refreshed afterwards.
void Tfrm_score_brower::markAbsence(bool absent)
{
    frame::GridModel *model = m_grid->gridModel();
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    m_grid->submitCurrent();
    const QSqlDatabase db = frame::Database::db();
    try {
        if (!model->value(row, "course_name").toString().trimmed().isEmpty()) {
            ScoreBrowser::setRowAbsence(db, model->idAt(row), absent);
        } else {
            const QString question =
                absent ? QStringLiteral("在科目为空的学生上加缺考标记，本学生本次考试的所有科目都将加上缺考标记，您确定这样做吗？")
                       : QStringLiteral("在科目为空的学生上取消缺考标记，本学生本次考试的所有科目都将取消缺考标记，您确定这样做吗？");
            if (!MessageBox::confirm(this, question))
                return;
            ScoreBrowser::setStudentAbsence(db, m_examId, model->value(row, "stud_code").toString(), absent);
        }
    } catch (const frame::DbError &e) {
        return frame::showDbError(this, e.message());
    }
    m_grid->reload([model] { model->refresh(); });
}

void Tfrm_score_brower::clearAllAbsence()
{
    // Does nothing when the grid shows no rows.
    if (m_grid->gridModel()->rowCount() == 0
        || !MessageBox::confirm(this, QStringLiteral("此功能主要用来按照成绩分考场前使用，您确定要把本年级或年级组的缺考标志全部去掉吗？")))
        return;
    m_grid->submitCurrent();
    try {
        ScoreBrowser::clearAbsence(frame::Database::db(), m_examId);
    } catch (const frame::DbError &e) {
        return frame::showDbError(this, e.message());
    }
    // A full reset, so course and scope return to "all" after the exam-wide clear.
    reloadAsOnShow();
}

void Tfrm_score_brower::exportGrid(frame::Grid *grid)
{
    const QString file = frame::askExcelFileName(this, QStringLiteral("导出Excel"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    MessageBox::information(this, frame::grid_to_excel(grid, file) ? QStringLiteral("导出成功！")
                                                                   : QStringLiteral("请先查询出要导出的数据！"));
}

} // namespace scores
