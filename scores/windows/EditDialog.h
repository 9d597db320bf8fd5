#pragma once
#include <QWidget>
#include <functional>

class QComboBox;
class QFormLayout;
class QLayout;
class QLineEdit;

namespace scores {

// The editing dialog of a list window: fields in a form, a hidden id box
// (empty = add, filled = change the row with that key), "确定" and "取消".
// After a save it emits saved(), which the list window that opened it turns
// into a re-read while it is open.
class EditDialog : public QWidget {
    Q_OBJECT
public:
    QLineEdit *idBox() const { return m_id; }
    bool isChange() const;
    qint64 id() const;
    // Sets the caption, the hidden id (0 = add) and empties every field.
    void prepare(const QString &caption, qint64 id);

signals:
    void saved();

protected:
    explicit EditDialog(QWidget *parent);
    virtual void confirm() = 0;
    // Called at the end of prepare(): a dialog refreshes its lists here.
    virtual void prepared() {}
    void showEvent(QShowEvent *event) override;

    QLineEdit *addEdit(const QString &objectName, const QString &label, int maxLength = 0);
    void addRow(const QString &label, QLayout *row);
    QComboBox *addCombo(const QString &objectName, const QString &label, const QStringList &items, bool editable);
    // Shows the message ("提示", information icon) and focuses the field when it is empty.
    bool require(QWidget *field, const QString &text, const QString &message);
    void refuse(QWidget *field, const QString &message);
    // Runs a database step; an error is shown with the database's text. False on error.
    bool run(const std::function<void()> &step);
    void closeDialog();

private:
    QFormLayout *m_form;
    QLineEdit *m_id;
    bool m_placed = false;
};

} // namespace scores
