/*
 * Shows the per-question analysis of one code set as a read-only grid over its analysis table,
 * filtered by the page's reading scope. Running the analysis optionally takes an exam-code range,
 * fills the table through ReadingResults::analyse, then requeries the grid and opens the report.
 * Preview and design open the same report on the current model without recomputing.
 */
#include "AnalysisPage.h"
#include "reading/CodeSet.h"
#include "reading/Scoring.h"
#include "frame/Database.h"
#include "frame/GridModel.h"
#include "frame/MessageBox.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/Grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace reading {

namespace {

QList<frame::GridColumn> analysisColumns(const CodeSet &codes)
{
    QList<frame::GridColumn> out{{"prob_code", "题号", frame::GridColumn::Integer},
                                 {"prob_type", "题型", frame::GridColumn::Text, 10},
                                 {"prob_answer", "正确答案", frame::GridColumn::Text, 20}};
    // One count column per counted code, headed by the code character and using the field of
    // countColumns at the same index, so countColumns needs at least as many entries as counted;
    // with four counted codes the grid has 3 + 4 + 5 = 12 columns.
    for (int i = 0; i < codes.counted.size(); ++i)
        out.append({codes.countColumns.at(i), QString(codes.counted.at(i)), frame::GridColumn::Integer});
    out.append({{"answ_allright", "满分人数", frame::GridColumn::Integer},
                {"answ_part", "部分正确人数", frame::GridColumn::Integer},
                {"per_answ_allright", "全对率", frame::GridColumn::Text, 10},
                {"bool_answ_part", "部分分？", frame::GridColumn::Text, 1},
                {"per_answ_isscore", "得分率", frame::GridColumn::Text, 10}});
    for (frame::GridColumn &c : out)
        c.readOnly = true;
    return out;
}

} // namespace

AnalysisPage::AnalysisPage(const ReadingContext &context, const CodeSet &codes, QWidget *parent)
    : ReadingPage(context, parent), m_codes(codes)
{
    setObjectName("TabSheet5");
    m_all = new QRadioButton(QStringLiteral("全部"), this);
    m_all->setObjectName("radio_all");
    m_all->setChecked(true);
    m_range = new QRadioButton(QStringLiteral("考号范围"), this);
    m_range->setObjectName("radio_range");
    m_from = new QLineEdit(this);
    m_from->setObjectName("edit_from");
    m_to = new QLineEdit(this);
    m_to->setObjectName("edit_to");
    auto *preview = frame::makeButton(this, "btn_preview", "打印预览");
    auto *analyse = frame::makeButton(this, "btn_analyse", "试卷分析");
    auto *design = frame::makeButton(this, "btn_design", "设计");
    // Rows are keyed by id, which refresh always selects first.
    m_model = new frame::GridModel(codes.analysisTable, "id", analysisColumns(codes), this);
    // The initial sort direction comes from the flag shared with the rest of the reading window.
    m_grid = new frame::Grid(m_model, this, frame::toggleDirection(m_context.sortAscending));
    m_grid->setObjectName("grid5");
    offerExport(m_grid);

    connect(analyse, &QPushButton::clicked, this, &AnalysisPage::runAnalysis);
    connect(preview, &QPushButton::clicked, this, [this] { showReport("rep_analyse", m_model, false); });
    // Design opens the same rep_analyse report as preview, with its last argument set to true.
    connect(design, &QPushButton::clicked, this, [this] { showReport("rep_analyse", m_model, true); });

    auto *top = new QHBoxLayout;
    top->addWidget(m_all);
    top->addWidget(m_range);
    top->addWidget(m_from);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(m_to);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(frame::buttonRow({preview, analyse, design}));
    layout->addWidget(m_grid, 1);
}

void AnalysisPage::refresh()
{
    const ReadingScope s = scope();
    QStringList fields;
    // The select list is built from the model's own columns, so the query keeps matching
    // analysisColumns for any code set.
    for (const frame::GridColumn &c : m_model->columns())
        fields << c.field;
    // The query's condition and bind values both come from the same scope, so they stay in step.
    m_grid->reload([&] {
        m_model->setQuery(frame::Database::db(),
                          "SELECT id, " + fields.join(", ") + " FROM " + m_codes.analysisTable + " WHERE " + s.condition()
                              + " ORDER BY prob_code, id",
                          s.binds());
    });
}

void AnalysisPage::runAnalysis()
{
    // Empty means every exam code; a range is set only when the range button is checked and both
    // ends are non-empty after trimming.
    std::optional<std::pair<QString, QString>> range;
    if (m_range->isChecked()) {
        if (m_from->text().trimmed().isEmpty() || m_to->text().trimmed().isEmpty()) {
            frame::MessageBox::information(this, QStringLiteral("请输入考号范围！"));
            m_from->setFocus();
            return;
        }
        range = std::pair{m_from->text().trimmed(), m_to->text().trimmed()};
    }
    QString refusal;
    try {
        // A non-empty returned string is a refusal; a database error is shown instead, and in both
        // cases the grid is left as it was.
        refusal = ReadingResults(frame::Database::db(), scope(), examCodeLength(), m_codes).analyse(range);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    if (!refusal.isEmpty()) {
        frame::MessageBox::information(this, refusal);
        return;
    }
    // Requerying first makes the report show the rows the analysis just wrote.
    refresh();
    showReport("rep_analyse", m_model, false);
}

} // namespace reading
