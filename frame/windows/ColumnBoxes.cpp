/*
 * Keeps a list of edit boxes, each tied to a column limit and a label. Adding a box shapes its
 * line edit to the limit. fit walks the list in the order the boxes were added and finds the first
 * enabled box whose text the limit refuses. It then weighs that box against the window's own
 * refusal by their order in the focus chain. refuseInBox shows the chosen message and focuses the
 * box. Boxes are held through QPointer, so deleted ones are skipped.
 */
#include "ColumnBoxes.h"
#include "KeyFilters.h"
#include "frame/MessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

namespace frame {

namespace {

// The dynamic property holding "table.field", which boxColumn reads back.
constexpr char kColumnProperty[] = "declaredColumn";

QLineEdit *lineEditOf(QWidget *box)
{
    if (auto *e = qobject_cast<QLineEdit *>(box))
        return e;
    if (auto *c = qobject_cast<QComboBox *>(box))
        return c->lineEdit();
    return nullptr;
}

// Where the box comes as the focus moves through the window (-1: not in it).
int focusPlace(const QWidget *window, const QWidget *box)
{
    // Worked example: for the chain window→A→B→box, A is place 0, B is 1 and the box is 2. A
    // focusable child inside the box, such as a combo's line edit, also counts as the box.
    int place = 0;
    for (const QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain(), ++place)
        if (w == box || box->isAncestorOf(w))
            return place;
    return -1;
}

QString plainLabel(QString label)
{
    static const QRegularExpression tail(QStringLiteral("[\\s:：*]+$"));
    static const QRegularExpression head(QStringLiteral("^[\\s*]+"));
    // Worked example: "  *成绩 ：" loses the trailing blanks, colons and stars, then the leading
    // ones, giving "成绩". Inner blanks go too, so "姓 名" becomes "姓名".
    return label.remove(tail).remove(head).remove(QLatin1Char(' '));
}

} // namespace

QString boxText(const QWidget *box)
{
    if (auto *e = qobject_cast<const QLineEdit *>(box))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(box))
        return c->currentText();
    return {};
}

void fitBoxToColumn(QWidget *box, const ColumnLimit &limit)
{
    QLineEdit *edit = lineEditOf(box);
    if (!edit)
        return;
    if (limit.kind == ColumnLimit::Kind::Text)
        edit->setMaxLength(limit.width);
    if (limit.isCount())
        digitsOnly(edit);
}

void ColumnBoxes::add(QWidget *box, const QString &label, const QString &table, const QString &field)
{
    box->setProperty(kColumnProperty, QString(table + QLatin1Char('.') + field));
    add(box, label, ColumnLimit::of(table, field));
}

QString boxColumn(const QWidget *box) { return box->property(kColumnProperty).toString(); }

void ColumnBoxes::add(QWidget *box, const QString &label, const ColumnLimit &limit)
{
    fitBoxToColumn(box, limit);
    // Order of adding, not focus order, decides which column refusal fit finds first.
    m_boxes.append({box, plainLabel(label), limit});
}

QString ColumnBoxes::refusal(const QWidget *box) const
{
    for (const Box &b : m_boxes)
        if (b.box == box)
            return b.limit.refusal(b.label, boxText(box));
    return {};
}

bool ColumnBoxes::fit(QWidget *window, const QString &caption, MsgIcon icon) const
{
    return fit(window, nullptr, {}, caption, icon);
}

bool ColumnBoxes::fit(QWidget *window, QWidget *ownBox, const QString &ownMessage, const QString &caption,
                      MsgIcon icon) const
{
    QWidget *box = nullptr;
    QString message;
    for (const Box &b : m_boxes) {
        // A null pointer means the box was deleted; a disabled box is never refused.
        if (!b.box || !b.box->isEnabled())
            continue;
        message = b.limit.refusal(b.label, boxText(b.box));
        if (!message.isEmpty()) {
            box = b.box;
            break;
        }
    }
    if (!ownMessage.isEmpty()
        && (message.isEmpty() || !ownBox || focusPlace(window, ownBox) <= focusPlace(window, box))) {
        box = ownBox;
        message = ownMessage;
    }
    if (message.isEmpty())
        return true;
    refuseInBox(window, box, message, caption, icon);
    return false;
}

void refuseInBox(QWidget *window, QWidget *box, const QString &message, const QString &caption, MsgIcon icon)
{
    MessageBox::show(window, caption, message, icon);
    // The message is shown in every case; focus goes only to an existing, enabled box.
    if (!box || !box->isEnabled())
        return;
    box->setFocus();
    if (QLineEdit *e = lineEditOf(box))
        e->selectAll();
}

} // namespace frame
