#pragma once
#include "scores/ExamRooms.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace frame {
class Grid;
}

namespace scores {

// 考场浏览: the students of a grade and group with their rooms and codes, for
// the whole scope, one class or one room; codes corrected by hand.
class Tfrm_examplace_brower : public QDialog {
    Q_OBJECT
public:
    Tfrm_examplace_brower(const RoomScope &scope, bool readOnly, QWidget *parent = nullptr);
    // The title of the printed list for the list shown.
    QString printTitle() const;

private:
    void showAll();
    void showClass();
    void showRoom();
    void load(const QString &condition, const QVariantList &binds, const QString &orderBy, bool withGroup);
    void save();
    void print();

    RoomScope m_scope;
    frame::Grid *m_grid;
    QRadioButton *m_all, *m_byClass, *m_byRoom;
    QLineEdit *m_class, *m_room;
};

} // namespace scores
