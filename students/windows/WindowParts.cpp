/*
 * Builds a word-wrapped backup warning label owned by the given parent.
 */
#include "WindowParts.h"

#include <QLabel>

namespace students {

QLabel *backupWarning(QWidget *parent)
{
    auto *warning = new QLabel("注意：此步操作进行之前，一定要备份数据，防止造成数据丢失", parent);
    warning->setWordWrap(true);
    return warning;
}

} // namespace students
