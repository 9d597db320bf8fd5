/*
 * CharacterValidator holds the single rule, testing each character with digit_key_filter or
 * number_key_filter. The line-edit and combo helpers attach it as a child of the edit.
 * CharacterDelegate attaches it to each editor a grid column creates, so typed, pasted and dropped
 * text all pass the same check.
 */
#include "KeyFilters.h"
#include "../TextChecks.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace frame {

CharacterValidator::CharacterValidator(Allow allow, QObject *parent) : QValidator(parent), m_allow(allow) {}

QValidator::State CharacterValidator::validate(QString &input, int &) const
{
    for (const QChar c : input) {
        const bool ok = m_allow == Allow::Digits ? digit_key_filter(c) : number_key_filter(c);
        // A backspace character is refused even where the key filter lets it pass, so it cannot
        // enter the text.
        if (!ok || c.unicode() == kBackspace)
            return Invalid;
    }
    // Text with no characters has nothing to refuse, so the empty text is Acceptable. No
    // Intermediate state exists: one bad character rejects the whole edit.
    return Acceptable;
}

namespace {
void install(QLineEdit *edit, CharacterValidator::Allow allow)
{
    if (edit)
        edit->setValidator(new CharacterValidator(allow, edit));
}
} // namespace

CharacterDelegate::CharacterDelegate(CharacterValidator::Allow allow, QObject *parent)
    : QStyledItemDelegate(parent), m_allow(allow)
{
}

QWidget *CharacterDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // qobject_cast gives null for an editor that is not a line edit, and install ignores null, so
    // such editors stay unrestricted.
    install(qobject_cast<QLineEdit *>(editor), m_allow);
    return editor;
}

void digitsOnly(QLineEdit *edit) { install(edit, CharacterValidator::Allow::Digits); }
void numbersOnly(QLineEdit *edit) { install(edit, CharacterValidator::Allow::DigitsAndPoint); }
// For a combo that is not editable, lineEdit() is null and nothing is installed.
void digitsOnly(QComboBox *editableCombo) { digitsOnly(editableCombo->lineEdit()); }
void numbersOnly(QComboBox *editableCombo) { numbersOnly(editableCombo->lineEdit()); }

void digitsOnlyColumn(QAbstractItemView *grid, int column)
{
    grid->setItemDelegateForColumn(column, new CharacterDelegate(CharacterValidator::Allow::Digits, grid));
}

void numbersOnlyColumn(QAbstractItemView *grid, int column)
{
    grid->setItemDelegateForColumn(column, new CharacterDelegate(CharacterValidator::Allow::DigitsAndPoint, grid));
}

} // namespace frame
