#pragma once
#include "ReadingPage.h"

class QCheckBox;
class QLineEdit;

namespace frame {
class Grid;
class GridModel;
} // namespace frame

namespace reading {

// 评分标准设置: the question ranges of the scope with their full and partial credit.
class StandardPage : public ReadingPage {
    Q_OBJECT
public:
    StandardPage(const ReadingContext &context, QWidget *parent);
    void refresh() override;
    // Start "1", no per-question score, partial flag off.
    void resetInputs();

private:
    void addRange();
    void deleteRange();
    void save();

    QLineEdit *m_start, *m_end, *m_each, *m_part;
    QCheckBox *m_partValid;
    frame::GridModel *m_model;
    frame::Grid *m_grid;
};

} // namespace reading
