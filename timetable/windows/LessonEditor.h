#pragma once
// What the class editor and the teacher editor share: the grade box, the week
// grid with its choice box, the list of lessons still to place, the grade's
// backup and restore, and running a change with its refusal shown.
#include "timetable/LessonEditing.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace timetable {

class LessonGridView;

class LessonEditor : public QWidget {
    Q_OBJECT
public:
    QComboBox *gradeBox() const { return m_grade; }
    // Sets the grade box's text (the other editor's, or the wizard's grade) and
    // shows that grade when the window is up already.
    void setGradeText(const QString &grade);

protected:
    LessonEditor(const QString &objectName, const QString &caption, const QString &planTitle,
                 const QStringList &planColumns, QWidget *parent);
    void showEvent(QShowEvent *event) override;

    // Reads the week and everything shown.
    virtual void reload() = 0;
    virtual void chooseInCell(const Slot &slot, const QString &text) = 0;
    // The grid's busy marks for a row of the plan list: where its teacher (class
    // editor) or its class (teacher editor) has lessons already.
    virtual QList<bool> busyMarks(int planRow) = 0;
    // The rows of the plan list: their texts in planColumns order and their
    // choice. The busy marks follow the selected row, as read now.
    void showPlan(const QList<QStringList> &rows, const QStringList &choices, const QString &keepFree);
    // Runs a change; a refusal or a database error is shown. True when the change was made.
    bool runChange(const std::function<EditResult()> &change);
    // Runs a read; a database error is shown.
    bool runRead(const std::function<void()> &read);
    void fillGradeBox();
    void putGradeText(const QString &grade);

    LessonGridView *m_grid;
    QTableWidget *m_plan;
    QComboBox *m_grade;
    QLabel *m_current;
    QPushButton *m_prior;
    QPushButton *m_next;
    QPushButton *m_switch;
    QHBoxLayout *m_buttons;
    QVBoxLayout *m_side;

private:
    // Marks the busy slots of the selected plan row, none without one.
    void markBusy();
    void backup();
    void restore();
};

} // namespace timetable
