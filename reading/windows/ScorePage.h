#pragma once
#include "ReadingPage.h"

class QPushButton;

namespace frame {
class Grid;
class GridModel;
} // namespace frame

namespace reading {

struct CodeSet;

// 成绩计算: objective and subjective scoring, the merge into one score per exam
// code, absent exam codes, and the score list printed or exported.
class ScorePage : public ReadingPage {
    Q_OBJECT
public:
    ScorePage(const ReadingContext &context, const CodeSet &codes, QWidget *parent);
    void refresh() override;
    QPushButton *importButton() const { return m_import; }

private:
    // Runs a scoring step; a refusal or the database's error is shown. True when it was done.
    bool run(const std::function<QString()> &step);

    frame::GridModel *m_model;
    frame::Grid *m_grid;
    QPushButton *m_import;
};

} // namespace reading
