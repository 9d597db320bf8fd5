#pragma once
#include "timetable/TeachingPlan.h"

#include <QDialog>

class QTableView;

namespace timetable {

// "教师选择框": the confirmed candidates of one class and course; the row that is
// current when the window closes, however it is closed, is taken.
class Tfrm_sele_teacher : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_sele_teacher(const QList<TeacherCandidate> &candidates, QWidget *parent = nullptr);
    int chosenRow() const;

private:
    QTableView *m_grid;
};

} // namespace timetable
