#include "WindowParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace students {

QPushButton *namedButton(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout *buttonRow(const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

QLabel *backupWarning(QWidget *parent)
{
    auto *warning = new QLabel("注意：此步操作进行之前，一定要备份数据，防止造成数据丢失", parent);
    warning->setWordWrap(true);
    return warning;
}

} // namespace students
