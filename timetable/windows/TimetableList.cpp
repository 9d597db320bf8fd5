#include "TimetableList.h"

#include "frame/Database.h"

#include <QPushButton>

namespace timetable {

namespace {

// A basic-data grid: an edited cell passes the dialog's check of its box
// before the model takes it, and is written when the row is left. Courses are
// written at once, so that a new type and the priority it stands for go in
// one transaction.
class BasicGrid : public frame::GridModel {
public:
    BasicGrid(const QString &table, const QList<frame::GridColumn> &columns, std::optional<BasicList> list)
        : frame::GridModel(table, "id", columns), m_list(list)
    {
        if (m_list == BasicList::Courses) {
            setWriteBack(WriteBack::AtOnce);
            setWriteAlongside([this](const QSqlDatabase &db, int row) {
                if (isChanged(row, QStringLiteral("type")))
                    setCoursePriority(db, idAt(row), value(row, QStringLiteral("type")).toString());
            });
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        if (!m_list || role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
            return frame::GridModel::setData(index, value, role);
        const QString typed = value.toString().trimmed();
        if (typed == data(index, Qt::EditRole).toString())
            return frame::GridModel::setData(index, value, role); // unchanged: nothing to check or write
        const QString &field = columns()[index.column()].field;
        QVariantMap row;
        for (int c = 0; c < columnCount(); ++c)
            row.insert(columns()[c].field, data(index.siblingAtColumn(c), Qt::EditRole));
        row.insert(field, typed);
        try {
            if (const SaveResult r = checkCell(frame::Database::db(), *m_list, idAt(index.row()), row, field); !r.ok()) {
                emit refused(r.refusal);
                return false;
            }
        } catch (const frame::DbError &e) {
            emit writeFailed(e.message());
            return false;
        }
        return frame::GridModel::setData(index, value, role);
    }

private:
    std::optional<BasicList> m_list;
};

} // namespace

TimetableList::TimetableList(const QString &objectName, const QString &caption, const QString &table,
                             const QList<frame::GridColumn> &columns, const QString &orderBy,
                             const QString &deleteQuestion, std::optional<BasicList> inPlace, QWidget *parent)
    : ListWindow(caption, caption, new BasicGrid(table, columns, inPlace), parent, frame::toggleDirection(&m_ascending)),
      m_orderBy(orderBy)
{
    setObjectName(objectName);
    grid()->setObjectName("grid");
    if (!inPlace)
        lockGrid();
    addEditButtons(deleteQuestion);
    findChild<QPushButton *>("btn_add")->setText(QStringLiteral("新增"));
}

void TimetableList::loadRows() { model()->load(frame::Database::db(), {}, m_orderBy); }

} // namespace timetable
