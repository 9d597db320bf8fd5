#pragma once
// The week grid of the two timetable editors: a row per lesson, a column per
// weekday, cells past the week's days not selectable, busy marks painted, and
// the choice box floating over the selected cell.
#include "timetable/SlotKey.h"

#include <QTableWidget>

class QComboBox;

namespace timetable {

// Days and lessons shown by both editors: those of the grade shown last, for
// the whole program run (0 × 0 until a grade with lesson times was shown).
struct EditorWeek {
    int days = 0;
    int hours = 0;
};
EditorWeek &editorWeek();
// Reads the grade's week into editorWeek(); a grade without lesson times keeps the last one.
void readEditorWeek(const QString &grade, QWidget *parent);

class LessonGridView : public QTableWidget {
    Q_OBJECT
public:
    explicit LessonGridView(QWidget *parent = nullptr);

    // Sizes the grid to editorWeek().
    void applyWeek();
    // Cell texts by slotIndex.
    void setTexts(const QStringList &texts);
    void setBusy(const QList<bool> &marks);
    void clearBusy();

    QComboBox *choiceBox() const { return m_choice; }
    // The editor's list of lessons left, whose rows may be dropped on the grid.
    void setPlanList(QTableWidget *list) { m_planList = list; }
    void setChoices(const QStringList &planChoices, const QString &keepFree);
    Slot currentSlot() const;
    // Puts the choice box over lesson 1 of day 1.
    void resetChoicePosition();
    void showCellInChoiceBox();

signals:
    // The operator chose a text in the choice box for the selected slot.
    void chosen(const Slot &slot, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A lesson of the editor's list dropped on a cell shows there; nothing is stored until
    // it is chosen in the cell's box.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void moveChoiceBox();
    void paintCells();

    bool fromPlanList(const QDropEvent *event) const;

    QComboBox *m_choice;
    QTableWidget *m_planList = nullptr;
    QList<bool> m_busy;
};

} // namespace timetable
