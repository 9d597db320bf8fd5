/*
 * Implements the base editing widget that list windows open. Subclasses add fields through
 * addEdit, addCombo and addRow. "确定" calls the subclass's confirm, and "取消" closes. The hidden id
 * box decides add or change. prepare resets the caption, the id and the fields, then hands over to
 * prepared. require, refuse and run give subclasses one way to reject input and to report database
 * errors.
 */
#include "EditDialog.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/WindowPlacement.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace scores {

EditDialog::EditDialog(QWidget *parent) : QWidget(parent)
{
    // The form sits inside a vertical layout, so the button row stays below every form row added
    // later.
    auto *layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    layout->addLayout(m_form);
    // The id box is never put in the form; only its text matters, through isChange and id.
    m_id = new QLineEdit(this);
    m_id->setObjectName("edit_id");
    m_id->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName("btn_ok");
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName("btn_cancel");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // confirm is pure virtual, so this call reaches the subclass override.
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, &EditDialog::closeDialog);
}

void EditDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Placement and the Enter-moves-focus setup run on the first show only; later shows keep the
    // window where it is.
    if (m_placed)
        return;
    m_placed = true;
    frame::placeWindow(this);
    frame::enterMovesFocusInEdits(this);
}

// Whitespace-only id text counts as add.
bool EditDialog::isChange() const { return !m_id->text().trimmed().isEmpty(); }

// toLongLong yields 0 for empty or non-numeric text, so an add dialog reports id 0.
qint64 EditDialog::id() const { return m_id->text().trimmed().toLongLong(); }

void EditDialog::prepare(const QString &caption, qint64 id)
{
    setWindowTitle(caption);
    // An id of 0 or less leaves the box empty and gives add mode; for example, prepare(caption,
    // 17) puts "17" in the box and isChange becomes true.
    m_id->setText(id > 0 ? QString::number(id) : QString());
    // Direct children only: a date picker's own line edit is not a field to empty.
    for (QLineEdit *e : findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
        if (e != m_id && e->isEnabled())
            e->clear();
    // Only editable combos are emptied; a fixed list keeps its selection.
    for (QComboBox *c : findChildren<QComboBox *>(QString(), Qt::FindDirectChildrenOnly))
        if (c->isEditable() && c->isEnabled())
            c->setEditText(QString());
    // Runs last, so the subclass refreshes lists against already emptied fields.
    prepared();
}

QLineEdit *EditDialog::addEdit(const QString &objectName, const QString &label, int maxLength)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(objectName);
    // A maxLength of 0 or less keeps the line edit's default limit.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    m_form->addRow(label, e);
    return e;
}

void EditDialog::addRow(const QString &label, QLayout *row) { m_form->addRow(label, row); }

QComboBox *EditDialog::addCombo(const QString &objectName, const QString &label, const QStringList &items,
                                bool editable)
{
    auto *c = new QComboBox(this);
    c->setObjectName(objectName);
    c->setEditable(editable);
    c->addItems(items);
    m_form->addRow(label, c);
    return c;
}

void EditDialog::refuse(QWidget *field, const QString &message)
{
    frame::MessageBox::information(this, message);
    // With a null field only the message is shown.
    if (field)
        field->setFocus();
}

bool EditDialog::require(QWidget *field, const QString &text, const QString &message)
{
    // Whitespace-only text fails, just like empty text.
    if (!text.trimmed().isEmpty())
        return true;
    refuse(field, message);
    return false;
}

bool EditDialog::run(const std::function<void()> &step)
{
    // Only frame::DbError is caught; any other exception passes on to the caller.
    try {
        step();
        return true;
    } catch (const frame::DbError &e) {
        frame::MessageBox::warning(this, e.message());
        return false;
    }
}

void EditDialog::closeDialog()
{
    // Inside an MDI subwindow the frame is closed, not only this widget.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

} // namespace scores
