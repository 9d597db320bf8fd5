/*
 * Builds the add-or-change dialog of a list window: a form of labelled boxes, a hidden id box and
 * "确定"/"取消". On "确定" the dialog's own checks and the column limits registered in m_columns are
 * tried in one pass, and only when both pass does the subclass's confirm() run. confirm() then
 * usually saves through trySave(), which shows a refusal or a database error, or emits saved().
 * prepare() resets the boxes before each opening, and showEvent() sizes, places and focuses the
 * dialog on its first show only.
 */
#include "EditDialog.h"
#include "DesktopHabits.h"
#include "EnterMovesFocus.h"
#include "FormParts.h"
#include "ShowForm.h"
#include "WindowPlacement.h"
#include "frame/Database.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace frame {

namespace {
constexpr int kWidestBoxInCharacters = 24;
}

EditDialog::EditDialog(QWidget *parent) : QWidget(parent)
{
    // With a parent, the Dialog flag makes the widget a window of its own instead of a child drawn
    // inside the parent.
    if (parent)
        setWindowFlag(Qt::Dialog);
    auto *layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    m_form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->addLayout(m_form);
    // Never shown; isChange(), id() and idText() read the key from here.
    m_id = new QLineEdit(this);
    m_id->setObjectName("edit_id");
    m_id->hide();
    m_ok = makeButton(this, "btn_ok", QStringLiteral("确定"));
    QPushButton *cancel = makeButton(this, "btn_cancel", QStringLiteral("取消"));
    layout->addLayout(buttonRow({m_ok, cancel}));
    connect(m_ok, &QPushButton::clicked, this, [this] {
        const BoxRefusal own = ownRefusal();
        // An empty box name gives no box, so fit() places the focus by its own checks.
        QWidget *ownBox = own.box.isEmpty() ? nullptr : findChild<QWidget *>(own.box);
        if (m_columns.fit(this, ownBox, own.message, m_refusalCaption, m_refusalIcon))
            confirm();
    });
    connect(cancel, &QPushButton::clicked, this, &EditDialog::closeDialog);
}

void EditDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows keep the size, place and focus the clerk left.
    if (m_placed)
        return;
    m_placed = true;
    // Sized before placing, so placeWindow works with the final size. The Enter filter is
    // installed here, after the subclass has added all its boxes.
    adjustSize();
    placeWindow(this);
    enterMovesFocusInEdits(this);
    focusFirstControl(this);
}

bool EditDialog::isChange() const { return !idText().isEmpty(); }
// A text that is no number gives 0.
qint64 EditDialog::id() const { return idText().toLongLong(); }
QString EditDialog::idText() const { return m_id->text().trimmed(); }

void EditDialog::setId(const QVariant &id)
{
    const QString text = id.toString().trimmed();
    // A key of 0 counts as no key: setId(0) leaves the box empty, so isChange() is false and the
    // dialog adds a row.
    m_id->setText(text == QLatin1String("0") ? QString() : text);
}

void EditDialog::prepare(const QString &caption, const QVariant &id)
{
    setWindowTitle(caption);
    setId(id);
    // Direct children only: a date picker's own line edit is not a box to empty.
    for (QLineEdit *e : findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
        if (e != m_id && e->isEnabled())
            e->clear();
    // A fixed list keeps its current choice; only editable text is emptied.
    for (QComboBox *c : findChildren<QComboBox *>(QString(), Qt::FindDirectChildrenOnly))
        if (c->isEditable() && c->isEnabled())
            c->setEditText(QString());
    prepared();
}

QLineEdit *EditDialog::addEdit(const QString &objectName, const QString &label, int maxLength)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(objectName);
    if (maxLength > 0) {
        e->setMaxLength(maxLength);
        widenFor(e, maxLength);
    }
    m_form->addRow(label, e);
    return e;
}

void EditDialog::widenFor(QLineEdit *e, int characters)
{
    const int chars = qMin(characters, kWidestBoxInCharacters);
    // The width of max(chars, 6) copies of one character, halved, plus 24 pixels, is the least
    // width. For a limit of 40 this gives 24 characters (the cap), and for 3 it gives 6.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(qMax(chars, 6), QChar(0x4e2d))) / 2 + 24);
}

QLineEdit *EditDialog::addEdit(const QString &objectName, const QString &label, const QString &table,
                               const QString &field)
{
    const ColumnLimit limit = ColumnLimit::of(table, field);
    // A number too wide is refused with a message on "确定", not cut at the box.
    QLineEdit *e = addEdit(objectName, label, limit.isNumber() ? 0 : limit.maxChars());
    if (limit.isKnown())
        widenFor(e, limit.maxChars());
    // Registered so the "确定" handler checks this box against the column before confirm().
    m_columns.add(e, label, limit);
    return e;
}

void EditDialog::checkColumn(QWidget *box, const QString &label, const QString &table, const QString &field)
{
    m_columns.add(box, label, table, field);
}

void EditDialog::setRefusalCaption(const QString &caption, MsgIcon icon)
{
    m_refusalCaption = caption;
    m_refusalIcon = icon;
}

QComboBox *EditDialog::addCombo(const QString &objectName, const QString &label, const QStringList &items,
                                bool editable)
{
    auto *c = new QComboBox(this);
    c->setObjectName(objectName);
    c->setEditable(editable);
    c->addItems(items);
    // As wide as the boxes beside it: an empty list would otherwise show a sliver.
    c->setSizePolicy(QSizePolicy::Expanding, c->sizePolicy().verticalPolicy());
    m_form->addRow(label, c);
    return c;
}

void EditDialog::addRow(const QString &label, QWidget *field) { m_form->addRow(label, field); }
void EditDialog::addRow(const QString &label, QLayout *row) { m_form->addRow(label, row); }

void EditDialog::refuse(QWidget *field, const QString &message, const QString &caption, MsgIcon icon)
{
    refuseInBox(this, field, message, caption, icon);
}

bool EditDialog::require(QWidget *field, const QString &text, const QString &message)
{
    if (!text.trimmed().isEmpty())
        return true;
    refuse(field, message);
    return false;
}

bool EditDialog::run(const std::function<void()> &step) { return runShowingError(this, step); }

bool EditDialog::trySave(const std::function<BoxRefusal()> &save, const QString &caption, MsgIcon icon)
{
    BoxRefusal refusal;
    // False when the step threw and runShowingError has already shown the database's text.
    if (!run([&] { refusal = save(); }))
        return false;
    if (!refusal.message.isEmpty()) {
        // The box is looked up by its objectName; a name that matches no child gives a null field.
        refuse(findChild<QWidget *>(refusal.box), refusal.message, caption, icon);
        return false;
    }
    emit saved();
    return true;
}

void EditDialog::closeDialog() { closeForm(this); }

} // namespace frame
