#include "EditDialog.h"

#include "frame/MessageBox.h"
#include "frame/windows/WindowPlacement.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace students {

EditDialog::EditDialog(QWidget *list) : QDialog(list)
{
    m_form = new QFormLayout;
    m_id = new QLineEdit(this);
    m_id->setObjectName("edit_id");
    m_id->setVisible(false);

    auto *ok = new QPushButton("确定", this);
    ok->setObjectName("btn_ok");
    auto *cancel = new QPushButton("取消", this);
    cancel->setObjectName("btn_cancel");
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addLayout(buttons);
}

QString EditDialog::id() const { return m_id->text(); }

void EditDialog::setId(const QString &id) { m_id->setText(id); }

QLineEdit *EditDialog::addBox(const QString &objectName, const QString &label, int maxLength, Field field)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(objectName);
    e->setMaxLength(maxLength);
    m_form->addRow(label, e);
    m_boxes.insert(field, e);
    return e;
}

void EditDialog::refuse(const Refusal &refusal, const QString &caption, bool warningIcon)
{
    if (warningIcon)
        frame::MessageBox::warning(this, refusal.message, caption);
    else
        frame::MessageBox::information(this, refusal.message, caption);
    if (QLineEdit *e = box(refusal.field); e && e->isEnabled()) {
        e->setFocus();
        e->selectAll();
    }
}

void EditDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        frame::placeWindow(this);
}

} // namespace students
