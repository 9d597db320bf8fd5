#pragma once
#include "students/RegisterSettings.h"

#include <QDialog>
#include <QMap>
#include <functional>

class QFormLayout;
class QLineEdit;
class QPushButton;

namespace students {

// What the editing dialogs of the settings lists share: labelled boxes, a hidden
// id box (empty when adding), "确定" and "取消", and putting the focus on the
// box a refusal is about. The dialog lives beside its list window and tells it
// to re-read after each save.
class EditDialog : public QDialog {
    Q_OBJECT
public:
    explicit EditDialog(QWidget *list);

    QString id() const;

signals:
    void saved();

protected:
    QLineEdit *addBox(const QString &objectName, const QString &label, int maxLength, Field field);
    QLineEdit *box(Field field) const { return m_boxes.value(field); }
    void setId(const QString &id);
    // Runs a save: a refusal is shown (caption and icon as the dialog's list wants)
    // with the focus on its box, a database error with its text; true once saved,
    // and the list is told to re-read.
    bool trySave(const std::function<Refusal()> &save, const QString &caption, bool warningIcon);
    virtual void confirm() = 0;
    void showEvent(QShowEvent *event) override;

private:
    QFormLayout *m_form;
    QLineEdit *m_id;
    QMap<Field, QLineEdit *> m_boxes;
};

} // namespace students
