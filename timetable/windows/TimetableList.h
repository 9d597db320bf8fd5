#pragma once
// The list windows of Timetabler's settings: a grid over one table with
// "新增", "修改", "删除" and "关闭"; each window keeps its own sort toggle whose
// first title click sorts ascending. A list that names its basic-data list is
// edited in place too, each cell checked as the dialog checks its box.
#include "timetable/BasicLists.h"

#include "frame/windows/ListWindow.h"

#include <optional>

namespace timetable {

class TimetableList : public frame::ListWindow {
    Q_OBJECT
protected:
    // `inPlace` empty: the grid is changed through the dialog only.
    TimetableList(const QString &objectName, const QString &caption, const QString &table,
                  const QList<frame::GridColumn> &columns, const QString &orderBy, const QString &deleteQuestion,
                  std::optional<BasicList> inPlace, QWidget *parent);
    void loadRows() override;
    // Deletes in the way of the window; the list is re-read afterwards.
    virtual void deleteRow(qint64 id) = 0;
    void removeRow(const QVariant &key) override { deleteRow(key.toLongLong()); }

private:
    QString m_orderBy;
    bool m_ascending = true;
};

} // namespace timetable
