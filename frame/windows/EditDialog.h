#pragma once
#include "ColumnBoxes.h"
#include "frame/MessageBox.h"

#include <QVariant>
#include <QWidget>
#include <functional>

class QComboBox;
class QFormLayout;
class QLayout;
class QLineEdit;
class QPushButton;

namespace frame {

// The editing dialog of a list window: labelled boxes in a form, a hidden id box
// (empty = add a row, filled = change the row with that key), "确定" and "取消".
// A refusal is shown with the focus on its box; after a save the dialog emits
// saved(), which the list window that opened it turns into a re-read.
//
// Opened by a ListWindow it is an MDI child in the program's MDI area, or a
// window of its own beside a list that has no MDI area.
class EditDialog : public QWidget {
    Q_OBJECT
public:
    QLineEdit *idBox() const { return m_id; }
    bool isChange() const;
    qint64 id() const;
    QString idText() const;
    void setId(const QVariant &id);
    // Sets the caption and the hidden id (null, 0 or empty = add), empties every
    // enabled box, then calls prepared().
    void prepare(const QString &caption, const QVariant &id = {});
    QPushButton *okButton() const { return m_ok; }

signals:
    void saved();

protected:
    // Why a box's value or a save was refused: the objectName of the box at
    // fault and the message (empty = nothing refused).
    struct BoxRefusal {
        QString box;
        QString message;
    };

    explicit EditDialog(QWidget *parent = nullptr);
    // "确定": check the boxes, save, emit saved() (see saveDone()). Runs only
    // when every box tied to a declared column fits it and ownRefusal() has none.
    virtual void confirm() = 0;
    // The dialog's own checks of what its boxes hold, in its own words (a box
    // left empty, a number that is none), run on "确定" in one pass with the
    // checks of the boxes tied to columns: the box the focus reaches first is
    // refused, and for one box these words come before the column's general
    // message. Only checks that need no database belong here.
    virtual BoxRefusal ownRefusal() const { return {}; }
    // Called at the end of prepare(): a dialog refreshes its lists here.
    virtual void prepared() {}
    void showEvent(QShowEvent *event) override;

    // A box of at most maxLength characters (0 = no limit), wide enough for them.
    QLineEdit *addEdit(const QString &objectName, const QString &label, int maxLength = 0);
    // A box for a declared column: as many characters as the column holds
    // (digits only for a count), and "确定" refuses a value that does not fit
    // it, naming the label, before confirm() runs.
    QLineEdit *addEdit(const QString &objectName, const QString &label, const QString &table, const QString &field);
    QComboBox *addCombo(const QString &objectName, const QString &label, const QStringList &items, bool editable);
    // Ties a box made otherwise (an editable combo box, a box beside others) to a declared column.
    void checkColumn(QWidget *box, const QString &label, const QString &table, const QString &field);
    // The caption and icon of the refusals of "确定" (default "提示", information).
    void setRefusalCaption(const QString &caption, MsgIcon icon);
    void addRow(const QString &label, QWidget *field);
    void addRow(const QString &label, QLayout *row);
    QFormLayout *form() const { return m_form; }

    // Shows why the input was refused and puts the focus on the box (its text selected).
    void refuse(QWidget *field, const QString &message, const QString &caption = QStringLiteral("提示"),
                MsgIcon icon = MsgIcon::Information);
    // True when the text is not blank, else refuses with the message.
    bool require(QWidget *field, const QString &text, const QString &message);
    // Runs a database step; an error is shown with the database's text. False on error.
    bool run(const std::function<void()> &step);
    // Runs a save that names the box it refuses: a refusal is shown with the
    // caption and icon and the focus goes to that box; a database error is shown
    // with its text. True when saved, and saved() is emitted.
    bool trySave(const std::function<BoxRefusal()> &save, const QString &caption = QStringLiteral("提示"),
                 MsgIcon icon = MsgIcon::Information);
    // Closes the dialog (with its MDI frame).
    void closeDialog();

private:
    QFormLayout *m_form;
    QLineEdit *m_id;
    void widenFor(QLineEdit *box, int characters);

    QPushButton *m_ok;
    ColumnBoxes m_columns;
    QString m_refusalCaption = QStringLiteral("提示");
    MsgIcon m_refusalIcon = MsgIcon::Information;
    bool m_placed = false;
};

} // namespace frame
