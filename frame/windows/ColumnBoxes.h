#pragma once
// Boxes that edit declared columns: each takes as many characters as its
// column holds (digits only for a count), and before a save the window asks
// whether every box fits its column; the first that does not is refused with
// a message naming its label, and nothing is written.
//   m_columns.add(edit_score, "成绩", "ac_current_score", "exam_score");
//   if (!m_columns.fit(this)) return;      // before any SQL
#include "frame/ColumnLimit.h"
#include "frame/MessageBox.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;

namespace frame {

// Makes a line edit (or an editable combo box's) as long as the column takes:
// text columns their width, counts digits only.
void fitBoxToColumn(QWidget *box, const ColumnLimit &limit);

class ColumnBoxes {
public:
    // The label is shown in refusals without its trailing colon or blanks.
    void add(QWidget *box, const QString &label, const QString &table, const QString &field);
    void add(QWidget *box, const QString &label, const ColumnLimit &limit);
    // Why the box's text does not fit its column (empty: it fits, or it is not a box of this list).
    QString refusal(const QWidget *box) const;
    // True when every enabled box fits. Otherwise the first that does not is
    // refused: the message (caption given) and the focus on it, its text selected.
    bool fit(QWidget *window, const QString &caption = QStringLiteral("提示"), MsgIcon icon = MsgIcon::Information) const;
    // The same, with the window's own refusal of a box in its own words (empty
    // message: none): of the two, the box the focus reaches first in the window
    // is refused, and for one box the window's words come before the column's
    // general message. So a window's checks and the columns' read as one pass
    // through the boxes.
    bool fit(QWidget *window, QWidget *ownBox, const QString &ownMessage, const QString &caption = QStringLiteral("提示"),
             MsgIcon icon = MsgIcon::Information) const;

private:
    struct Box {
        QPointer<QWidget> box;
        QString label;
        ColumnLimit limit;
    };
    QList<Box> m_boxes;
};

// The declared column ("table.field") a box was tied to, empty for other boxes.
QString boxColumn(const QWidget *box);
// The text a line edit or an editable combo box holds.
QString boxText(const QWidget *box);
// Shows why a box's value was refused and puts the focus on the box, its text selected.
void refuseInBox(QWidget *window, QWidget *box, const QString &message, const QString &caption = QStringLiteral("提示"),
                 MsgIcon icon = MsgIcon::Information);

} // namespace frame
