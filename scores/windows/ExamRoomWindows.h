#pragma once
#include "scores/ExamRooms.h"
#include "frame/windows/EditDialog.h"
#include "frame/windows/ListWindow.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace frame {
class Grid;
class Report;
} // namespace frame

namespace scores {

// 考场编排: the rooms of a grade and group, and the three ways of giving out exam codes.
class Tfrm_exam_place : public frame::ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_exam_place(QWidget *parent = nullptr);
    RoomScope scope() const;

protected:
    void loadRows() override;
    void openDialog(bool change) override;
    void removeRow(const QVariant &key) override;
    void showEvent(QShowEvent *event) override;

private:
    void fillGrades();
    void gradeChosen();
    void groupChosen();
    void showCodesPanel(bool on);
    QList<ExamRoom> roomsInGridOrder();
    void arrangeRandomly();
    void arrangeByRule();
    void makeCodes();
    void browse();
    frame::Report listReport() const;

    QComboBox *m_grade, *m_group, *m_basis;
    QLabel *m_headCount;
    QWidget *m_gridGroup, *m_codes;
    QLineEdit *m_prefix, *m_suffix, *m_rankingTable;
    bool m_filled = false;
};

// 增加考试场地: a room of the window's grade and group; proposes the next room after a save.
class Tfrm_exam_place_mainten : public frame::EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_exam_place_mainten(QWidget *parent = nullptr);
    void setScope(const RoomScope &scope);

protected:
    BoxRefusal ownRefusal() const override;
    void confirm() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RoomEntry entry() const;
    QLineEdit *m_number, *m_start, *m_seats, *m_end, *m_place, *m_restrict;
    QComboBox *m_grade, *m_group;
};

// 按规则分考场: picks the exam whose ranking table seats the students.
class Tfrm_examplace_rule : public QDialog {
    Q_OBJECT
public:
    Tfrm_examplace_rule(const RoomScope &scope, QWidget *parent = nullptr);
    // The chosen exam's ranking table; empty when cancelled or when it has none.
    QString rankingTable() const { return m_table; }

private:
    void showCurrent();
    frame::Grid *m_grid;
    QLineEdit *m_type, *m_time, *m_year, *m_term;
    QString m_table;
};

} // namespace scores
