/*
 * Builds the user-management window for the program's module, with two tabs. On the first, the
 * super user's password unlocks adding and deleting operators; on the second, anyone who knows an
 * operator's old password sets a new one. Every database action goes through a fresh
 * OperatorAdmin, and its result codes are turned here into messages and focus moves. A DbError is
 * shown in a box and leaves the fields as they were. The add and delete controls start disabled
 * until checkSuperUser succeeds, and the operator list is reloaded after each add or delete.
 */
#include "OperatorForm.h"
#include "EnterMovesFocus.h"
#include "ShowForm.h"
#include "WindowPlacement.h"
#include "../Database.h"
#include "../MessageBox.h"
#include "../OperatorAdmin.h"
#include "../OperatorLogin.h"
#include "../Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace frame {

namespace {

QLineEdit *passwordEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// Auto-default is off so Enter in a field never clicks a button; Enter moves focus instead through
// enterMovesFocus.
QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Each call builds a new OperatorAdmin from the session's program (module code and whether levels
// are read) and the shared connection; the window holds none of that state.
OperatorAdmin admin()
{
    return OperatorAdmin(Database::db(), Session::program().moduleCode, Session::program().readsLevel);
}

} // namespace

Tfrm_Operator::Tfrm_Operator(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_Operator");
    setWindowTitle("用户管理");
    // The window deletes itself when closed, so reopening builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);

    // The module code is kept in a hidden label; only the module name is shown.
    auto *moduleCode = new QLabel(Session::program().moduleCode, this);
    moduleCode->setObjectName("lab_module");
    moduleCode->hide();
    auto *moduleName = new QLabel("模块名称：" + Session::program().moduleName, this);
    moduleName->setObjectName("lab_module_name");
    auto *close1 = button(this, "BitBtn3", "关闭");

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName("PageControl1");

    // Tab "用户管理"
    auto *adminPage = new QWidget;
    adminPage->setObjectName("TabSheet1");
    auto *superGroup = new QGroupBox("用户管理", adminPage);
    // The super user's name is fixed and disabled; only the password is typed.
    m_superman = new QLineEdit(kSuperUser, superGroup);
    m_superman->setObjectName("edit_superman");
    m_superman->setEnabled(false);
    m_superpass = passwordEdit(superGroup, "edit_superpass");
    auto *verify = button(superGroup, "BitBtn5", "验证");
    auto *superLayout = new QGridLayout(superGroup);
    superLayout->addWidget(new QLabel("输入超级用户密码回车，系统验证后即可管理：", superGroup), 0, 0, 1, 3);
    superLayout->addWidget(m_superman, 1, 0);
    superLayout->addWidget(m_superpass, 1, 1);
    superLayout->addWidget(verify, 1, 2);

    auto *userGroup = new QGroupBox("添加删除用户", adminPage);
    m_user = new QComboBox(userGroup);
    m_user->setObjectName("combo_user");
    m_user->setEditable(true);
    // NoInsert keeps typed names out of the list, so the list only shows what the database
    // returned.
    m_user->setInsertPolicy(QComboBox::NoInsert);
    m_pass1 = passwordEdit(userGroup, "edit_pass1");
    m_pass2 = passwordEdit(userGroup, "edit_pass2");
    m_add = button(userGroup, "BitBtn1", "添加用户");
    m_delete = button(userGroup, "BitBtn4", "删除用户");
    auto *close2 = button(userGroup, "BitBtn6", "关闭");
    m_level = new QCheckBox("只读权限", userGroup);
    m_level->setObjectName("chk_level");
    // When hidden, the box stays unchecked unless set in code, and its state is still passed to
    // add().
    m_level->setVisible(Session::program().readsLevel);
    auto *userLayout = new QGridLayout(userGroup);
    userLayout->addWidget(new QLabel("请输入或选择用户名：", userGroup), 0, 0);
    userLayout->addWidget(m_user, 0, 1);
    userLayout->addWidget(new QLabel("请输入密码：", userGroup), 1, 0);
    userLayout->addWidget(m_pass1, 1, 1);
    userLayout->addWidget(new QLabel("请重新输入密码：", userGroup), 2, 0);
    userLayout->addWidget(m_pass2, 2, 1);
    userLayout->addWidget(m_level, 3, 1);
    auto *userButtons = new QHBoxLayout;
    userButtons->addWidget(m_add);
    userButtons->addWidget(m_delete);
    userButtons->addWidget(close2);
    userLayout->addLayout(userButtons, 4, 0, 1, 2);

    auto *adminLayout = new QVBoxLayout(adminPage);
    adminLayout->addWidget(superGroup);
    adminLayout->addWidget(userGroup);
    tabs->addTab(adminPage, "用户管理");

    // Tab "密码修改"
    auto *passPage = new QWidget;
    passPage->setObjectName("TabSheet2");
    auto *passGroup = new QGroupBox("修改密码", passPage);
    m_operator = new QLineEdit(passGroup);
    m_operator->setObjectName("edit_Operator");
    m_oldPass = passwordEdit(passGroup, "edit_old_pass");
    m_newPass1 = passwordEdit(passGroup, "edit_new_pass1");
    m_newPass2 = passwordEdit(passGroup, "edit_new_pass2");
    auto *change = button(passGroup, "BitBtn2", "修改密码");
    auto *passLayout = new QGridLayout(passGroup);
    passLayout->addWidget(new QLabel("请输入用户名：", passGroup), 0, 0);
    passLayout->addWidget(m_operator, 0, 1);
    passLayout->addWidget(new QLabel("请输入旧密码：", passGroup), 1, 0);
    passLayout->addWidget(m_oldPass, 1, 1);
    passLayout->addWidget(new QLabel("请输入新密码：", passGroup), 2, 0);
    passLayout->addWidget(m_newPass1, 2, 1);
    passLayout->addWidget(new QLabel("请重新输入新密码：", passGroup), 3, 0);
    passLayout->addWidget(m_newPass2, 3, 1);
    passLayout->addWidget(change, 4, 1);
    (new QVBoxLayout(passPage))->addWidget(passGroup);
    tabs->addTab(passPage, "密码修改");

    auto *top = new QHBoxLayout;
    top->addWidget(moduleName);
    top->addStretch();
    top->addWidget(close1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tabs);

    // m_superpass is left out here because its own filter below moves focus and also runs the
    // check.
    enterMovesFocus({m_superman, m_pass1, m_pass2, m_user, m_operator, m_oldPass, m_newPass1, m_newPass2});
    // Enter in the super user's password also checks it.
    m_superpass->installEventFilter(this);

    connect(verify, &QPushButton::clicked, this, &Tfrm_Operator::checkSuperUser);
    connect(m_add, &QPushButton::clicked, this, &Tfrm_Operator::addOperator);
    connect(m_delete, &QPushButton::clicked, this, &Tfrm_Operator::deleteOperator);
    connect(change, &QPushButton::clicked, this, &Tfrm_Operator::changePassword);
    connect(close1, &QPushButton::clicked, this, [this] { closeForm(this); });
    connect(close2, &QPushButton::clicked, this, [this] { closeForm(this); });

    // The operator list is loaded even while the admin controls are locked.
    setAdminEnabled(false);
    fillOperators();
}

void Tfrm_Operator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_placed makes placement and initial focus happen on the first show only; later shows keep
    // wherever the window was moved.
    if (m_placed)
        return;
    m_placed = true;
    placeWindow(this);
    m_superpass->setFocus();
}

bool Tfrm_Operator::eventFilter(QObject *watched, QEvent *event)
{
    // Focus moves on before the check runs. The key is consumed whether the check passes or not.
    if (watched == m_superpass && isEnterKey(event)) {
        focusNextControl(m_superpass);
        checkSuperUser();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Tfrm_Operator::setAdminEnabled(bool on)
{
    // The casts give the initializer list one element type, QWidget*.
    for (QWidget *w : {static_cast<QWidget *>(m_user), static_cast<QWidget *>(m_pass1), static_cast<QWidget *>(m_pass2),
                       static_cast<QWidget *>(m_add), static_cast<QWidget *>(m_delete)})
        w->setEnabled(on);
}

void Tfrm_Operator::showDbError(const DbError &e) { MessageBox::error(this, e.message()); }

void Tfrm_Operator::fillOperators()
{
    try {
        // The names are fetched before anything is cleared, so a DbError here leaves the old list
        // and typed text in place.
        const QStringList names = admin().operators();
        const QString typed = m_user->currentText();
        m_user->clear();
        m_user->addItems(names);
        // clear() also empties the edit text, so the typed name is restored: a half-typed "li"
        // survives a reload.
        m_user->setEditText(typed);
    } catch (const DbError &e) {
        showDbError(e);
    }
}

void Tfrm_Operator::checkSuperUser()
{
    try {
        // A wrong password does not lock controls already unlocked by an earlier success; only the
        // true branch ever calls setAdminEnabled.
        if (!admin().checkSuperUser(m_superpass->text())) {
            MessageBox::information(this, "超级用户密码错误！");
            return;
        }
    } catch (const DbError &e) {
        showDbError(e);
        return;
    }
    setAdminEnabled(true);
}

void Tfrm_Operator::addOperator()
{
    using R = OperatorAdmin::AddResult;
    // Declared outside the try so the switch below can read it after a successful call.
    R result;
    try {
        result = admin().add(m_user->currentText(), m_pass1->text(), m_pass2->text(), m_level->isChecked());
    } catch (const DbError &e) {
        showDbError(e);
        return;
    }
    switch (result) {
    case R::EmptyName:
        MessageBox::information(this, "请输入新用户名！");
        m_user->setFocus();
        return;
    case R::Mismatch:
        MessageBox::information(this, "两次输入的口令不匹配！");
        // Both entries are cleared on a mismatch, since neither can be trusted to be the intended
        // one.
        m_pass1->clear();
        m_pass2->clear();
        m_pass1->setFocus();
        return;
    case R::EmptyPassword:
        MessageBox::information(this, "密码不能为空！");
        m_pass1->setFocus();
        return;
    case R::Exists:
        MessageBox::information(this, "用户名已经存在，请输入用户名！");
        // On a duplicate, the name is blanked so a new one can be typed.
        m_user->setEditText(QString());
        m_user->setFocus();
        return;
    case R::Ok: break;
    }
    // After Ok the list is reloaded, keeping the typed name, and only the passwords are cleared.
    fillOperators();
    MessageBox::information(this, "添加用户成功！");
    m_pass1->clear();
    m_pass2->clear();
}

void Tfrm_Operator::deleteOperator()
{
    using C = OperatorAdmin::DeleteCheck;
    const QString name = m_user->currentText();
    // Empty names and the super user are refused before the confirmation box appears.
    switch (admin().checkDelete(name)) {
    case C::EmptyName:
        MessageBox::information(this, "请选择要删除的用户名！");
        m_user->setFocus();
        return;
    case C::SuperUser:
        MessageBox::information(this, "超级用户不能删除！");
        m_user->setFocus();
        return;
    case C::Ok: break;
    }
    // Declining skips the removal, but the password fields are still cleared below.
    if (MessageBox::confirm(this, "确定要删除此用户吗？")) {
        try {
            // remove() returns false when the module has no operator by that name; that case is
            // reported and is not an error.
            if (admin().remove(name))
                MessageBox::information(this, "删除用户成功！");
            else
                MessageBox::information(this, "本模块没有此用户！");
        } catch (const DbError &e) {
            showDbError(e);
        }
        // The list is reloaded after success, absence or a database error alike.
        fillOperators();
    }
    m_pass1->clear();
    m_pass2->clear();
}

void Tfrm_Operator::changePassword()
{
    using R = OperatorAdmin::ChangeResult;
    R result;
    try {
        // No super user check is needed here; the old password is the proof.
        result = admin().changePassword(m_operator->text(), m_oldPass->text(), m_newPass1->text(), m_newPass2->text());
    } catch (const DbError &e) {
        showDbError(e);
        return;
    }
    switch (result) {
    case R::WrongNameOrPassword:
        MessageBox::information(this, "用户名或密码错误,请重新输入！");
        m_operator->setFocus();
        return;
    case R::Mismatch:
        MessageBox::information(this, "两次输入的口令不匹配！");
        m_newPass1->clear();
        m_newPass2->clear();
        m_newPass1->setFocus();
        return;
    case R::EmptyPassword:
        MessageBox::information(this, "新密码不能为空！");
        m_newPass1->setFocus();
        return;
    case R::Ok: break;
    }
    MessageBox::information(this, "成功修改密码，请牢记新密码！");
    // Only a successful change clears all four fields; failures keep the name and the old password
    // for another try.
    for (QLineEdit *e : {m_operator, m_oldPass, m_newPass1, m_newPass2})
        e->clear();
}

} // namespace frame
