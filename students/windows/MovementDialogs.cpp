/*
 * Two dialogs act on the student selected in the archive window. One records that the student
 * leaves, with a date, a reason and a remark. The other gives the student a new student code and
 * class. Each dialog is filled from the archive's current row by present(), which must run before
 * its action button so that m_id names the right student. Both actions go through a Movements
 * object built on frame::Database::db() and code_layout(). A DbError is shown and stops the
 * action, and a returned Refused is shown instead of the success message. After a successful
 * change the archive window is requeried.
 */
#include "MovementDialogs.h"
#include "ArchiveWindow.h"

#include "students/Movements.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/KeyFilters.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace students {

namespace {

// A read-only box that only displays the current student's values, so the operator cannot type
// into the student being moved.
QLineEdit *shown(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

// Rows appear in the order of the list passed in, which is why the two dialogs can show 学籍号 and 学号
// in different orders.
QGroupBox *currentStudentBox(QWidget *parent, const QList<QPair<QString, QLineEdit *>> &boxes)
{
    auto *group = new QGroupBox("当前学生", parent);
    auto *form = new QFormLayout(group);
    for (const auto &[label, box] : boxes)
        form->addRow(label, box);
    return group;
}

} // namespace

// WindowStaysOnTopHint keeps the dialog above the archive window while the operator moves between
// rows there.
Tfrm_leave::Tfrm_leave(Tfrm_student *archive)
    : QDialog(archive, Qt::Dialog | Qt::WindowStaysOnTopHint), m_archive(archive)
{
    setObjectName("Tfrm_leave");
    setWindowTitle("学生离校");
    auto *layout = new QVBoxLayout(this);
    m_status = shown(this, "ed_stud_status");
    m_code = shown(this, "ed_stud_code");
    m_name = shown(this, "ed_stud_name");
    m_class = shown(this, "ed_class_name");
    layout->addWidget(currentStudentBox(this, {{"学籍号：", m_status}, {"学号：", m_code}, {"姓名：", m_name},
                                               {"班级：", m_class}}));
    m_date = new QDateEdit(this);
    m_date->setObjectName("dtp_change_date");
    m_date->setDisplayFormat("yyyy-MM-dd");
    m_date->setCalendarPopup(true);
    auto *dateRow = new QFormLayout;
    dateRow->addRow("操作时间：", m_date);
    layout->addLayout(dateRow);
    auto *reasons = new QGroupBox("离校原因", this);
    auto *rl = new QHBoxLayout(reasons);
    // names is read with the same index as leaveReasons(), so leaveReasons() may hold no more
    // entries than this list.
    const QStringList names{"rb_out", "rb_suspend", "rb_quit", "rb_expel", "rb_other"};
    for (int i = 0; i < leaveReasons().size(); ++i) {
        auto *rb = new QRadioButton(leaveReasons()[i], reasons);
        rb->setObjectName(names[i]);
        rl->addWidget(rb);
        m_reasons << rb;
    }
    // All the buttons share the reasons group, so Qt's auto-exclusive radio buttons keep exactly
    // one checked. present() never resets the choice, so the reason picked for one student stays
    // selected for the next.
    m_reasons.last()->setChecked(true);
    layout->addWidget(reasons);
    m_remark = new QPlainTextEdit(this);
    m_remark->setObjectName("memo_descript");
    auto *remarkRow = new QFormLayout;
    remarkRow->addRow("备注：", m_remark);
    layout->addLayout(remarkRow);
    QPushButton *go = frame::makeButton(this, "btn_leave", "离校");
    QPushButton *close = frame::makeButton(this, "btn_close", "关闭");
    connect(go, &QPushButton::clicked, this, &Tfrm_leave::leave);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    layout->addLayout(frame::buttonRow({go, close}));
    frame::enterMovesFocus({m_date, go});
}

// Copies the archive's current row into the display boxes. Each call resets the date to today and
// clears the remark, but keeps the reason. show() followed by raise() brings back a dialog that
// was hidden by 关闭.
void Tfrm_leave::present()
{
    m_id = m_archive->currentId();
    m_status->setText(m_archive->currentValue("stud_status").toString());
    m_code->setText(m_archive->currentValue("stud_code").toString());
    m_name->setText(m_archive->currentValue("stud_name").toString());
    m_class->setText(m_archive->currentValue("class_name").toString());
    m_date->setDate(QDate::currentDate());
    m_remark->clear();
    show();
    raise();
}

void Tfrm_leave::leave()
{
    // The operator confirms first; answering No leaves the database and the form untouched.
    if (!frame::MessageBox::confirm(this, "确认此生要进行学籍变动吗？", "提示", QMessageBox::Yes | QMessageBox::No))
        return;
    // The stored reason is the checked button's text, which is the leaveReasons() string it was
    // built from.
    QString reason;
    for (QRadioButton *rb : m_reasons)
        if (rb->isChecked())
            reason = rb->text();
    // An empty Refused means the move was made; a filled one carries the message explaining why it
    // was not.
    Refused refused;
    try {
        refused = Movements(frame::Database::db(), code_layout()).leave(m_id, m_date->date(), reason,
                                                                         m_remark->toPlainText());
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    // A refusal leaves the dialog open with its inputs intact, so the operator can correct them
    // and press 离校 again.
    if (refused) {
        frame::MessageBox::information(this, refused->message);
        return;
    }
    // The archive is requeried first, so the count text is built from the row count after the
    // move.
    m_archive->requery();
    m_archive->setCountText(QString("符合查询条件的学生记录共（%1）条．．．").arg(m_archive->rowCount()));
    frame::MessageBox::information(this, "学籍变动成功！");
}

Tfrm_class_change::Tfrm_class_change(Tfrm_student *archive)
    : QDialog(archive, Qt::Dialog | Qt::WindowStaysOnTopHint), m_archive(archive)
{
    setObjectName("Tfrm_class_change");
    setWindowTitle("学生班级调整");
    auto *layout = new QVBoxLayout(this);
    m_code = shown(this, "ed_stud_code");
    m_status = shown(this, "ed_stud_status");
    m_name = shown(this, "ed_stud_name");
    m_class = shown(this, "ed_class_name");
    layout->addWidget(currentStudentBox(this, {{"学号：", m_code}, {"学籍号：", m_status}, {"姓名：", m_name},
                                               {"班级：", m_class}}));
    auto *to = new QGroupBox("调整为：", this);
    auto *form = new QFormLayout(to);
    m_toCode = new QLineEdit(to);
    m_toCode->setObjectName("ed_to_studcode");
    // New student codes are limited to eight characters, and digitsOnly restricts the box to
    // digits.
    m_toCode->setMaxLength(8);
    frame::digitsOnly(m_toCode);
    m_toClass = new QLineEdit(to);
    m_toClass->setObjectName("ed_to_classcode");
    m_toClass->setMaxLength(6);
    m_toName = new QLineEdit(to);
    m_toName->setObjectName("ed_to_classname");
    form->addRow("学号：", m_toCode);
    form->addRow("班级代码：", m_toClass);
    form->addRow("班级名称：", m_toName);
    layout->addWidget(to);
    // Leaving the new-code box derives the class from the code (see codeLeft), so the class boxes
    // follow whatever code is typed.
    connect(m_toCode, &QLineEdit::editingFinished, this, &Tfrm_class_change::codeLeft);
    QPushButton *go = frame::makeButton(this, "btn_change", "调整");
    QPushButton *close = frame::makeButton(this, "btn_close", "关闭");
    connect(go, &QPushButton::clicked, this, &Tfrm_class_change::change);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    layout->addLayout(frame::buttonRow({go, close}));
    frame::enterMovesFocus({m_toCode, m_toClass, m_toName});
}

// Refuses to open when the archive shows no rows or has no current row. The message is parented on
// the archive, because this dialog is being hidden.
void Tfrm_class_change::present()
{
    if (m_archive->rowCount() == 0 || !m_archive->hasCurrentRow()) {
        frame::MessageBox::information(m_archive, "请选择学生记录！");
        hide();
        return;
    }
    m_id = m_archive->currentId();
    m_code->setText(m_archive->currentValue("stud_code").toString());
    m_status->setText(m_archive->currentValue("stud_status").toString());
    m_name->setText(m_archive->currentValue("stud_name").toString());
    m_class->setText(m_archive->currentValue("class_name").toString());
    // The target boxes start at the student's current code and class, so the operator only edits
    // what changes.
    m_toCode->setText(m_code->text());
    m_toClass->setText(m_archive->currentValue("class_code").toString());
    m_toName->setText(m_class->text());
    show();
    raise();
    m_toCode->setFocus();
}

void Tfrm_class_change::codeLeft()
{
    // The class code is derived from the trimmed student code through the code layout, and its
    // name is looked up in the database. If the lookup throws, the class code is already filled
    // but the name box keeps its old text.
    const QString classCode = code_layout().classCodeOf(m_toCode->text().trimmed());
    m_toClass->setText(classCode);
    try {
        m_toName->setText(Movements(frame::Database::db(), code_layout()).className(classCode));
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

void Tfrm_class_change::change()
{
    // One Movements object serves both the pre-check and the change.
    Movements moves(frame::Database::db(), code_layout());
    // Moves focus to the box the rejection names: "ed_to_classcode" selects the class box, and any
    // other field selects the code box.
    const auto refuse = [this](const Rejection &r) {
        frame::MessageBox::information(this, r.message);
        (r.field == "ed_to_classcode" ? m_toClass : m_toCode)->setFocus();
    };
    try {
        // The check runs before the confirmation, so the operator is not asked to confirm a change
        // that checkClassChange would refuse. changeClass can still refuse on its own.
        if (Refused r = moves.checkClassChange(m_toCode->text(), m_toClass->text()); r) {
            refuse(*r);
            return;
        }
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    if (!frame::MessageBox::confirm(this, "确认要进行班级调整吗？", "提示", QMessageBox::Yes | QMessageBox::No))
        return;
    try {
        // The boxes are passed as typed, without the trimming that codeLeft applies.
        if (Refused r = moves.changeClass(m_id, m_toCode->text(), m_toClass->text(), m_toName->text()); r) {
            refuse(*r);
            return;
        }
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    // Requery so the archive grid shows the student's new code and class.
    m_archive->requery();
    frame::MessageBox::information(this, "调整完成！");
}

} // namespace students
