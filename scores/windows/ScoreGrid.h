#pragma once
#include "scores/GridModel.h"

#include <QTableView>

namespace scores {

// The grid of a list window over a GridModel: an edited row is written when the
// cursor leaves it (or the window closes); a failed write shows the database's
// text and puts the row back. A title click sorts the loaded rows with the
// program's shared toggle.
class ScoreGrid : public QTableView {
    Q_OBJECT
public:
    ScoreGrid(GridModel *model, QWidget *parent = nullptr);
    GridModel *gridModel() const { return m_model; }
    // The key of the current row, invalid when the grid is empty.
    QVariant currentKey() const;
    int currentRowIndex() const;
    // Writes the current row's edits; false when the database refused them.
    bool submitCurrent();
    void setSortable(bool on) { m_sortable = on; }
    // The toggle a title click consults and flips: the program's shared one unless a window keeps its own.
    void setSortToggle(bool *toggle) { m_toggle = toggle; }
    void setReadOnly(bool on);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    bool submit(int row);

    GridModel *m_model;
    bool m_sortable = true;
    bool *m_toggle;
};

} // namespace scores
