#pragma once
#include "frame/GridModel.h"
#include "frame/SqlFilter.h"

#include <QHash>
#include <QStringList>

namespace staff {

using frame::GridColumn;
using frame::GridModel;
using frame::SqlFilter;

// The typed text columns of a table with their widths, in entry order.
class ColumnWidths {
public:
    ColumnWidths(std::initializer_list<std::pair<const char *, int>> columns);
    const QStringList &names() const { return m_names; }
    // 0 for a column without limit or not in the list.
    int width(const QString &column) const { return m_widths.value(column); }
    // A grid column of typed text, limited to the column's width.
    GridColumn gridColumn(const char *field, const char *title) const
    {
        return GridColumn{field, QString::fromUtf8(title), GridColumn::Text, width(field)};
    }

private:
    QStringList m_names;
    QHash<QString, int> m_widths;
};

} // namespace staff
