/*
 * Builds the ordered list of column names and a name-to-width lookup from one initializer list of
 * pairs.
 */
#include "ColumnWidths.h"

namespace staff {

ColumnWidths::ColumnWidths(std::initializer_list<std::pair<const char *, int>> columns)
{
    for (const auto &[name, width] : columns) {
        m_names << QString::fromLatin1(name);
        m_widths.insert(m_names.last(), width);
    }
}

} // namespace staff
