#pragma once
#include "students/StudCodeLayout.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QCheckBox;
class QDateEdit;
class QHBoxLayout;
class QMenu;
class QTabWidget;
class QWidget;

namespace frame {
class GridModel;
}

namespace students {

// The window's tab pages (objectName, title) filling it; the pages are the
// tab widget's pages, found by their names.
QTabWidget *tabbedPages(QWidget *window, const QList<QPair<QString, QString>> &pages);
QWidget *page(QTabWidget *tabs, int index);

// A date box with its tick (ticked: the date is given), named `name` and `name` + "_checked".
QHBoxLayout *tickedDate(QWidget *parent, const QString &name, QCheckBox **tick, QDateEdit **date);
// The four flag boxes "正式", "自费", "借读", "转入标志" by column, named prefix + column.
QHBoxLayout *kindBoxes(QWidget *parent, const QString &prefix, QHash<QString, QCheckBox *> &boxes);

// The text of a line edit or combo box, and setting it: a fixed list picks the
// item, shows empty for an empty text it lacks, and keeps any other text it lacks
// as an extra item (a stored value is never swapped for another one).
QString boxText(const QWidget *box);
void setBoxText(QWidget *box, const QString &text);

// The pop-up menu of a flag column ("性别", the kinds, "转入标志", "成绩统计标志"):
// each item calls `set` with its value. Null for other columns.
QMenu *flagMenu(QWidget *parent, const QString &field, const std::function<void(const QString &)> &set);

// A row whose student code was changed in the grid takes the class of the
// code: class_code and the class number in class_name follow. True when it moved.
bool moveRowWithItsCode(frame::GridModel *model, int row, const StudCodeLayout &layout);

} // namespace students
