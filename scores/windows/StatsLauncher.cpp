/*
 * Builds the 查询打印 window over the ac_exam_list table and wires its buttons. Seven of them open a
 * statistics window for the selected exam, one builds the ranking table and one exports it to
 * Excel. currentExam is the single gate for every exam-based action: with no selection it shows
 * the message and yields nothing, so callers simply return. openStat creates the chosen window as
 * a separate top-level window owned by this list, hands it the exam and shows it.
 */
#include "StatsLauncher.h"
#include "BandWindows.h"
#include "StatWindows.h"
#include "scores/RankingTable.h"
#include "scores/ScoreDeskState.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Workbook.h"
#include "frame/windows/GridToExcel.h"

#include <QPushButton>
#include <QRandomGenerator>

namespace scores {

using frame::MessageBox;

Tfrm_search::Tfrm_search(QWidget *parent)
    : frame::ListWindow(QStringLiteral("查询打印"), QStringLiteral("考试成绩查询统计打印"),
                        new frame::GridModel("ac_exam_list", "exam_id",
                                             {{"grade_code", "年级代码"},
                                              {"exam_type", "考试类型"},
                                              {"stud_year", "学年"},
                                              {"term", "学期"},
                                              {"exam_time", "考试时间", frame::GridColumn::Date},
                                              {"group_name", "年级组"},
                                              {"temp_table1", "名次查询表", frame::GridColumn::Text, 0, true}}),
                        parent, frame::toggleDirection(&sort_ascending))
{
    setObjectName("Tfrm_search");
    // Every panel button here is made through this one call with false as the third argument, so
    // all nine share the same setting.
    auto button = [this](const char *name, const char *text) {
        return addPanelButton(name, QString::fromUtf8(text), false);
    };
    connect(button("btn_build", "生成查询数据"), &QPushButton::clicked, this, &Tfrm_search::buildRankingTable);
    connect(button("btn_export", "排名导成EXCEL"), &QPushButton::clicked, this, &Tfrm_search::exportRankingTable);
    // Each connect instantiates openStat for one window class; with no exam selected the click
    // opens nothing.
    connect(button("btn_print2", "各班名次打印"), &QPushButton::clicked, this, &Tfrm_search::openStat<Tfrm_Print2>);
    connect(button("btn_student_avg", "学生标准分"), &QPushButton::clicked, this,
            &Tfrm_search::openStat<Tfrm_student_course_avg>);
    connect(button("btn_print3", "单科分数段统计"), &QPushButton::clicked, this, &Tfrm_search::openStat<Tfrm_Print3>);
    connect(button("btn_print4", "各班名次统计"), &QPushButton::clicked, this, &Tfrm_search::openStat<Tfrm_Print4>);
    connect(button("btn_print5", "打印成绩简表"), &QPushButton::clicked, this, &Tfrm_search::openStat<Tfrm_Print5>);
    connect(button("btn_avg", "统计平均分"), &QPushButton::clicked, this, &Tfrm_search::openStat<Tfrm_avg_Print>);
    connect(button("btn_teacher", "教师任课统计"), &QPushButton::clicked, this,
            &Tfrm_search::openStat<Tfrm_teacher_avg>);
    resize(900, 480);
    refresh_query();
}

void Tfrm_search::loadRows()
{
    // Rows come back in exam_id order.
    model()->setQuery(frame::Database::db(), "SELECT * FROM ac_exam_list ORDER BY exam_id");
}

std::optional<StatExam> Tfrm_search::currentExam()
{
    // An empty grid and a missing current row (-1) both count as no selection.
    if (!hasRows() || currentRow() < 0) {
        MessageBox::information(this, QStringLiteral("请选中一条考试列表记录！"));
        return std::nullopt;
    }
    auto text = [this](const char *field) { return currentValue(field).toString(); };
    // Every field is read as text, including the exam_time date column, in the order StatExam
    // takes them: id, grade code, exam type, school year, term, exam time, group name.
    return StatExam{currentId(),     text("grade_code"), text("exam_type"), text("stud_year"),
                    text("term"),    text("exam_time"),  text("group_name")};
}

template <class W> void Tfrm_search::openStat()
{
    const std::optional<StatExam> exam = currentExam();
    if (!exam)
        return;
    // Parenting to this makes the search window own the new window. Qt::Window turns it into its
    // own top-level window instead of a child embedded in the list. The exam is set before show.
    auto *w = new W(this);
    w->setWindowFlag(Qt::Window);
    w->setExam(*exam);
    w->show();
}

void Tfrm_search::buildRankingTable()
{
    const std::optional<StatExam> exam = currentExam();
    // The || short-circuits, so confirmation is only asked once an exam is selected.
    if (!exam || !MessageBox::confirm(this, QStringLiteral("确定要生成网上查询数据吗？")))
        return;
    try {
        // A StatError is shown as plain information and a DbError as an error box titled 错误.
        // Either failure returns without reloading the list.
        RankingTable::build(frame::Database::db(), exam->id, *QRandomGenerator::global());
    } catch (const StatError &e) {
        MessageBox::information(this, e.message());
        return;
    } catch (const frame::DbError &e) {
        MessageBox::error(this, e.message(), QStringLiteral("错误"));
        return;
    }
    refresh_query();
    MessageBox::information(this, QStringLiteral("生成完毕！"));
}

void Tfrm_search::exportRankingTable()
{
    // The selection is checked here directly rather than through currentExam so the message can
    // ask for the data to be generated first.
    if (!hasRows() || currentRow() < 0) {
        MessageBox::information(this, QStringLiteral("请首先生成查询数据！"));
        return;
    }
    QList<QStringList> rows;
    try {
        // Rows are read before the file dialog opens, so bad data never asks for a path. A DbError
        // only suggests regenerating the data.
        rows = RankingTable::exportRows(frame::Database::db(), currentId());
    } catch (const StatError &e) {
        MessageBox::information(this, e.message());
        return;
    } catch (const frame::DbError &) {
        MessageBox::information(this, QStringLiteral("数据不正确，请重新生成查询数据，再次导出！"));
        return;
    }
    // The suggested file name is the row's temp_table1 value plus .xlsx. An empty path means the
    // dialog was cancelled and the export stops silently.
    const QString path = frame::askExcelFileName(this, QStringLiteral("排名导成EXCEL"),
                                                 currentValue("temp_table1").toString() + QStringLiteral(".xlsx"));
    if (path.isEmpty())
        return;
    try {
        // All rows go into one sheet named 名次.
        frame::Workbook::writeRows(path, rows, QStringLiteral("名次"));
    } catch (const frame::WorkbookError &e) {
        MessageBox::information(this, e.message());
        return;
    }
    MessageBox::information(this, QStringLiteral("导出成功！"));
}

} // namespace scores
