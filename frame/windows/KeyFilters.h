#pragma once
// Numeric edit boxes: install once after creating the edit.
//   frame::digitsOnly(edit_code);    // "0".."9"
//   frame::numbersOnly(edit_score);  // "0".."9" and "."
// A validator holds the rule for every way text gets in: keys, paste, drag and
// drop, input methods. Editable combo boxes are handled through their line edit.
#include <QValidator>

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

void digitsOnly(QLineEdit *edit);
void numbersOnly(QLineEdit *edit);
void digitsOnly(QComboBox *editableCombo);
void numbersOnly(QComboBox *editableCombo);

} // namespace frame
