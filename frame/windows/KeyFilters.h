#pragma once
// Numeric edit boxes: install once after creating the edit.
//   frame::digitsOnly(edit_code);    // "0".."9"
//   frame::numbersOnly(edit_score);  // "0".."9" and "."
//   frame::numbersOnlyColumn(grid, 3); // the editor of a grid's column
// A validator holds the rule for every way text gets in: keys, paste, drag and
// drop, input methods. Editable combo boxes are handled through their line edit.
#include <QStyledItemDelegate>
#include <QValidator>

class QAbstractItemView;
class QLineEdit;
class QComboBox;

namespace frame {

// Accepts texts made only of digits (and "." when points are allowed); the
// empty text is acceptable so that the operator can clear the box.
class CharacterValidator : public QValidator {
    Q_OBJECT
public:
    enum class Allow { Digits, DigitsAndPoint };
    explicit CharacterValidator(Allow allow, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;

private:
    Allow m_allow;
};

// A grid column whose line-edit editor holds the same rule.
class CharacterDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CharacterDelegate(CharacterValidator::Allow allow, QObject *parent);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    CharacterValidator::Allow m_allow;
};

void digitsOnly(QLineEdit *edit);
void numbersOnly(QLineEdit *edit);
void digitsOnly(QComboBox *editableCombo);
void numbersOnly(QComboBox *editableCombo);
void digitsOnlyColumn(QAbstractItemView *grid, int column);
void numbersOnlyColumn(QAbstractItemView *grid, int column);

} // namespace frame
