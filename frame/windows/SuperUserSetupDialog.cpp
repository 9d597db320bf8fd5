/*
 * Asks twice for the super user's first password on a new database. When both entries match and
 * are not blank, it stores the password through OperatorLogin. The dialog accepts only after that
 * succeeds; 退出 rejects it.
 */
#include "SuperUserSetupDialog.h"
#include "EnterMovesFocus.h"
#include "../Database.h"
#include "../MessageBox.h"
#include "../OperatorLogin.h"
#include "../Session.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace frame {

SuperUserSetupDialog::SuperUserSetupDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName("SuperUserSetupDialog");
    setWindowTitle("设置超级用户密码");
    m_pass1 = new QLineEdit(this);
    m_pass1->setObjectName("edit_super_pass1");
    m_pass1->setEchoMode(QLineEdit::Password);
    m_pass2 = new QLineEdit(this);
    m_pass2->setObjectName("edit_super_pass2");
    m_pass2->setEchoMode(QLineEdit::Password);
    auto *ok = new QPushButton("确定", this);
    ok->setObjectName("btn_ok");
    auto *cancel = new QPushButton("退出", this);
    cancel->setObjectName("btn_cancel");
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    // Enter in the first box moves on to the second; in the second it confirms.
    enterMovesFocus({m_pass1});
    connect(ok, &QPushButton::clicked, this, &SuperUserSetupDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(new QLabel("这是一个新的数据库，请为超级用户 " + kSuperUser + " 设置密码。", this));
    form->addRow("请输入密码：", m_pass1);
    form->addRow("请重新输入密码：", m_pass2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void SuperUserSetupDialog::confirm()
{
    // Both entries are trimmed, so surrounding spaces never become part of the password, and an
    // entry of only spaces counts as empty.
    const QString pass = m_pass1->text().trimmed();
    if (pass.isEmpty()) {
        MessageBox::information(this, "密码不能为空！");
        m_pass1->setFocus();
        return;
    }
    if (pass != m_pass2->text().trimmed()) {
        MessageBox::information(this, "两次输入的口令不匹配！");
        // After a mismatch both boxes are cleared, so both are typed again from the first.
        m_pass1->clear();
        m_pass2->clear();
        m_pass1->setFocus();
        return;
    }
    try {
        OperatorLogin(Database::db(), Session::program().moduleCode).provisionSuperUser(pass);
    } catch (const DbError &e) {
        // The dialog stays open after a database error, so the operator can retry or leave with
        // 退出.
        MessageBox::error(this, e.message());
        return;
    }
    // Accepted therefore always means the super user's password was set.
    accept();
}

} // namespace frame
