#pragma once
#include "students/RegisterSettings.h"

#include <QDialog>
#include <QMap>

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
    // Shows a refusal (caption and icon as the dialog's list wants) and focuses its box.
    void refuse(const Refusal &refusal, const QString &caption, bool warningIcon);
    virtual void confirm() = 0;
    void showEvent(QShowEvent *event) override;

private:
    QFormLayout *m_form;
    QLineEdit *m_id;
    QMap<Field, QLineEdit *> m_boxes;
};

} // namespace students
