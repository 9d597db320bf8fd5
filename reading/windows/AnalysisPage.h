#pragma once
#include "ReadingPage.h"

class QLineEdit;
class QRadioButton;

namespace frame {
class Grid;
class GridModel;
} // namespace frame

namespace reading {

struct CodeSet;

// 试卷分析: counts per question of the scope's sheets, stored in the code set's analysis table and printed.
class AnalysisPage : public ReadingPage {
    Q_OBJECT
public:
    AnalysisPage(const ReadingContext &context, const CodeSet &codes, QWidget *parent);
    void refresh() override;

private:
    void runAnalysis();

    const CodeSet &m_codes;
    QRadioButton *m_all, *m_range;
    QLineEdit *m_from, *m_to;
    frame::GridModel *m_model;
    frame::Grid *m_grid;
};

} // namespace reading
