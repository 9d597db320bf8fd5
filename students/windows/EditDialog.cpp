/*
 * Shared base of the settings edit dialogs. The constructor builds an empty form, a hidden id box
 * and the two buttons, and subclasses add their boxes through addBox. "确定" runs the subclass's
 * confirm, which hands its save to trySave. trySave turns the outcome of that save into either the
 * saved signal, or a message plus the focus on the box the refusal names, found in the
 * field-to-box map that addBox fills.
 */
#include "EditDialog.h"

#include "SettingsListWindow.h"
#include "WindowParts.h"

#include "frame/Database.h"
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
    // The id box is never shown; setId and id() carry the key of the row being edited through it.
    m_id->setVisible(false);

    QPushButton *ok = namedButton(this, "btn_ok", "确定");
    QPushButton *cancel = namedButton(this, "btn_cancel", "取消");
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addLayout(buttonRow({ok, cancel}));
}

QString EditDialog::id() const { return m_id->text(); }

void EditDialog::setId(const QString &id) { m_id->setText(id); }

QLineEdit *EditDialog::addBox(const QString &objectName, const QString &label, int maxLength, Field field)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(objectName);
    e->setMaxLength(maxLength);
    m_form->addRow(label, e);
    // A second box for the same field replaces the first in the map, so refusals about that field
    // focus the newer box.
    m_boxes.insert(field, e);
    return e;
}

bool EditDialog::trySave(const std::function<Refusal()> &save, const QString &caption, bool warningIcon)
{
    Refusal refusal;
    try {
        refusal = save();
    } catch (const frame::DbError &e) {
        showDbError(this, e.message());
        return false;
    }
    // An empty refusal means the save went through; only then is saved emitted and true returned.
    if (refusal.isEmpty()) {
        emit saved();
        return true;
    }
    if (warningIcon)
        frame::MessageBox::warning(this, refusal.message, caption);
    else
        frame::MessageBox::information(this, refusal.message, caption);
    // box() yields null for Field::None or for a field without a box, and a disabled box (such as
    // a locked code) is left alone, so only the message appears.
    if (QLineEdit *e = box(refusal.field); e && e->isEnabled()) {
        e->setFocus();
        e->selectAll();
    }
    return false;
}

void EditDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show asked for by the program places the window; a spontaneous show from the window
    // system, such as restoring it, leaves it where it is.
    if (!event->spontaneous())
        frame::placeWindow(this);
}

} // namespace students
