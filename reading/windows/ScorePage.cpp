/*
 * Score page: its buttons run objective scoring, subjective scoring, the merge into totals and the
 * filling of absent exam codes, each on a new ReadingResults built for the scope and code length
 * current at click time. The grid lists ac_stud_allscore for the scope. Every step goes through
 * run, which turns a DbError or a returned refusal into a message and false, so success messages
 * and refreshes come only after a step completes. The import button is exposed through
 * importButton and is not connected here.
 */
#include "ScorePage.h"
#include "reading/Scoring.h"
#include "frame/Database.h"
#include "frame/GridModel.h"
#include "frame/MessageBox.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/Grid.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace reading {

namespace {

// The merged scores; a row without a total (an absent exam code) shows "--".
class ScoreListModel : public frame::GridModel {
public:
    explicit ScoreListModel(QObject *parent)
        : GridModel("ac_stud_allscore", "id",
                    {{"grade_code", "年级代码", frame::GridColumn::Text, 10, true},
                     {"course_name", "课程名称", frame::GridColumn::Text, 30, true},
                     {"group_name", "年级组", frame::GridColumn::Text, 20, true},
                     {"exam_code", "考号", frame::GridColumn::Text, 30, true},
                     {"term", "学期", frame::GridColumn::Text, 10, true},
                     {"score1", "客观分数", frame::GridColumn::Decimal, 0, true},
                     {"score2", "主观分数", frame::GridColumn::Decimal, 0, true},
                     {"all_score", "总分", frame::GridColumn::Decimal, 0, true}},
                    parent)
    {
    }
    // Only the display role of the total column changes: a null or empty total shows "--", while
    // other roles and columns return the stored value.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant v = GridModel::data(index, role);
        if (role == Qt::DisplayRole && index.column() == columnOf("all_score") && v.toString().isEmpty())
            return QStringLiteral("--");
        return v;
    }
};

} // namespace

ScorePage::ScorePage(const ReadingContext &context, const CodeSet &codes, QWidget *parent) : ReadingPage(context, parent)
{
    setObjectName("TabSheet6");
    m_model = new ScoreListModel(this);
    m_grid = new frame::Grid(m_model, this, frame::toggleDirection(m_context.sortAscending));
    m_grid->setObjectName("grid6");
    offerExport(m_grid);
    auto *objective = frame::makeButton(this, "btn_score1", "计算客观成绩");
    auto *subjective = frame::makeButton(this, "btn_score2", "计算主观成绩");
    auto *merge = frame::makeButton(this, "btn_merge", "主客观成绩合成");
    auto *absent = frame::makeButton(this, "btn_absent", "添加缺考考号");
    auto *print = frame::makeButton(this, "btn_print", "打印成绩单");
    auto *design = frame::makeButton(this, "btn_design_score", "设计");
    design->setToolTip(QStringLiteral("设计报表"));
    m_import = frame::makeButton(this, "btn_import", "导入");
    m_import->setToolTip(QStringLiteral("从Excel导入主观成绩"));

    // codes is captured by reference, so the CodeSet must outlive the page; each call builds a new
    // ReadingResults, so a changed scope takes effect on the next click.
    auto results = [this, &codes] { return ReadingResults(frame::Database::db(), scope(), examCodeLength(), codes); };
    connect(objective, &QPushButton::clicked, this, [this, results] {
        if (run([&] { return results().scoreObjective(); }))
            frame::MessageBox::information(this, QStringLiteral("学生答题卡成绩计算完毕！"));
    });
    connect(subjective, &QPushButton::clicked, this, [this, results] {
        if (run([&] { return results().scoreSubjective(); }))
            frame::MessageBox::information(this, QStringLiteral("学生主观成绩卡计算完毕！"));
    });
    connect(merge, &QPushButton::clicked, this, [this, results] {
        // merge returns nothing, so the step returns an empty refusal; only a DbError can stop it.
        if (run([&] {
                results().merge();
                return QString();
            })) {
            refresh();
            frame::MessageBox::information(this, QStringLiteral("总分计算完毕！"));
        }
    });
    connect(absent, &QPushButton::clicked, this, [this, results] {
        AbsentCodePlan plan;
        // The plan is assigned inside the step so it is still available after run returns; a
        // non-empty refusal stops here once its message has been shown.
        if (!run([&] {
                plan = results().planAbsentCodes();
                return plan.refusal;
            }))
            return;
        // A count of 0 means there are no gaps between exam codes, so no question is asked and
        // nothing is written.
        if (plan.count == 0) {
            frame::MessageBox::information(this, QStringLiteral("考号之间没有空缺，没有要添加的缺考考号！"));
            return;
        }
        if (!frame::MessageBox::confirm(this,
                                        QStringLiteral("将在已有的考号之间添加%1个缺考考号，确定要添加吗？").arg(plan.count),
                                        QStringLiteral("提示"), QMessageBox::Yes | QMessageBox::No))
            return;
        // addAbsentCodes is called without the plan; the plan only supplies the count shown in the
        // question.
        if (run([&] { return results().addAbsentCodes(); })) {
            refresh();
            frame::MessageBox::information(this, QStringLiteral("整理完毕！"));
        }
    });
    // Print and design both use the report named rep_score_list over the grid's model, so the
    // printed list matches the rows on screen.
    connect(print, &QPushButton::clicked, this, [this] { showReport("rep_score_list", m_model, false); });
    connect(design, &QPushButton::clicked, this, [this] { showReport("rep_score_list", m_model, true); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(frame::buttonRow({objective, subjective, merge, absent, print, design, m_import}));
    layout->addWidget(m_grid, 1);
}

void ScorePage::refresh()
{
    const ReadingScope s = scope();
    // The condition and its binds come from the same ReadingScope snapshot, so placeholders and
    // values stay matched; rows are sorted by exam code with id as tie-break.
    m_grid->reload([&] {
        m_model->setQuery(frame::Database::db(),
                          "SELECT id, grade_code, course_name, group_name, exam_code, term, score1, score2, all_score FROM "
                          "ac_stud_allscore WHERE "
                              + s.condition() + " ORDER BY exam_code, id",
                          s.binds());
    });
}

// Returns true only when the step neither throws DbError nor returns text; other exception types
// are not caught here and propagate.
bool ScorePage::run(const std::function<QString()> &step)
{
    QString refusal;
    try {
        refusal = step();
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return false;
    }
    if (!refusal.isEmpty()) {
        frame::MessageBox::information(this, refusal);
        return false;
    }
    return true;
}

} // namespace reading
