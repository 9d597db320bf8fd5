#include "TimetableList.h"

#include "timetable/BasicData.h"

#include "frame/Database.h"

#include <QPushButton>

namespace timetable {

TimetableList::TimetableList(const QString &objectName, const QString &caption, const QString &table,
                             const QList<frame::GridColumn> &columns, const QString &orderBy,
                             const QString &deleteQuestion, QWidget *parent)
    : ListWindow(caption, caption, new frame::GridModel(table, "id", columns), parent,
                 frame::toggleDirection(&m_ascending)),
      m_orderBy(orderBy)
{
    setObjectName(objectName);
    grid()->setObjectName("grid");
    lockGrid();
    addEditButtons(deleteQuestion);
    findChild<QPushButton *>("btn_add")->setText(QStringLiteral("新增"));
}

void TimetableList::loadRows() { model()->load(frame::Database::db(), {}, m_orderBy); }

int widthOf(const QString &table, const QString &column) { return registeredWidth(table, column); }

} // namespace timetable
