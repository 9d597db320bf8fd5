/*
 * Builds and runs the operator login dialog: a banner, an editable operator list, a password box,
 * and login and cancel buttons. Each time the dialog is shown, it reloads the operators of the
 * program's module from the database. It then preselects the one stored in the last-login ini
 * file, falling back to the super user and then to the first entry. Enter in the password box only
 * moves focus on, so logging in always takes the login button. login() checks the name and
 * password, records the operator in the session and the ini file, and only then accepts.
 */
#include "LoginForm.h"
#include "../IniFile.h"
#include "EnterMovesFocus.h"
#include "UpdateDatabaseForm.h"
#include "../Database.h"
#include "../MessageBox.h"
#include "../OperatorLogin.h"
#include "../Session.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>

namespace frame {

namespace {
// Beside the programs: who logged in last on this computer.
const QString kLastLoginFile = QStringLiteral("LastLogin.ini");
}

// The flags give a title bar without the usual minimize, maximize and close buttons; the window is
// moved by dragging its body instead.
Tfrm_login::Tfrm_login(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("Tfrm_login");
    setWindowTitle(Session::program().loginCaption);

    m_flash = new QLabel(this);
    m_flash->setObjectName("Flash");
    m_flash->setFixedHeight(80);
    m_flash->setAlignment(Qt::AlignCenter);
    // The banner file is named after the program's digit: a digit of "3" looks for login3.gif
    // beside the program. When that file is missing, the program's title is shown in large bold
    // text instead.
    const QString movieFile = Session::appFile("login" + Session::program().digit() + ".gif");
    if (QFileInfo::exists(movieFile)) {
        auto *movie = new QMovie(movieFile, {}, this);
        m_flash->setMovie(movie);
        movie->start();
    } else {
        m_flash->setText(Session::program().title);
        QFont f = m_flash->font();
        f.setPointSize(18);
        f.setBold(true);
        m_flash->setFont(f);
    }

    m_operator = new QComboBox(this);
    m_operator->setObjectName("edit_operator");
    m_operator->setEditable(true);
    m_pass = new QLineEdit(this);
    m_pass->setObjectName("edit_pass");
    m_pass->setEchoMode(QLineEdit::Password);
    // Routes the password box's key presses through eventFilter so Enter can be intercepted.
    m_pass->installEventFilter(this);

    auto *loginButton = new QPushButton("登录(&L)", this);
    loginButton->setObjectName("BitBtn1");
    // Without auto-default, Enter in a field does not click either button.
    loginButton->setAutoDefault(false);
    auto *cancelButton = new QPushButton("注销(&C)", this);
    cancelButton->setObjectName("BitBtn2");
    cancelButton->setAutoDefault(false);
    connect(loginButton, &QPushButton::clicked, this, &Tfrm_login::login);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel("用户名：", this), 0, 0);
    grid->addWidget(m_operator, 0, 1);
    grid->addWidget(new QLabel("口  令：", this), 1, 0);
    grid->addWidget(m_pass, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(loginButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_flash);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    setTabOrder(m_operator, m_pass);
    setTabOrder(m_pass, loginButton);
    setTabOrder(loginButton, cancelButton);
}

void Tfrm_login::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Reloading on every show keeps the list in step with the database when the dialog is shown
    // again.
    fillOperators();
}

void Tfrm_login::fillOperators()
{
    // Cleared first so repeated shows do not append duplicates.
    m_operator->clear();
    try {
        m_operator->addItems(OperatorLogin(Database::db(), Session::program().moduleCode).operators());
    } catch (const DbError &e) {
        MessageBox::error(this, e.message());
    }
    // The operator who logged in last on this computer; on a new database the super user.
    const QString last = IniFile(Session::appFile(kLastLoginFile)).readString("Login", "LastOperator").trimmed();
    // With last "wang" at index 2, row is 2. An empty or unlisted name falls back to the super
    // user's row; if that is missing too, row is -1 and qMax picks entry 0. An empty list leaves
    // no selection.
    int row = last.isEmpty() ? -1 : m_operator->findText(last);
    if (row < 0)
        row = m_operator->findText(kSuperUser);
    if (m_operator->count() > 0)
        m_operator->setCurrentIndex(qMax(row, 0));
    m_pass->setFocus();
}

bool Tfrm_login::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the password box moves on to the login button; it does not log in by itself.
    if (watched == m_pass && event->type() == QEvent::KeyPress) {
        // The cast is valid because the type was checked to be KeyPress.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextControl(m_pass);
            // Returning true consumes the key so the password box never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_login::mousePressEvent(QMouseEvent *event)
{
    // The cursor's offset from the frame's top-left, kept so mouseMoveEvent can place the window
    // under the cursor.
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void Tfrm_login::mouseMoveEvent(QMouseEvent *event)
{
    // The window can be dragged by its body.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void Tfrm_login::login()
{
    const ProgramInfo &program = Session::program();
    QSqlDatabase db = Database::db();
    // Runs before the name check, so it happens on every press of the login button, even one that
    // then fails.
    if (program.runsSchemaUpdate)
        TUpdateDatabaseForm::runIfNeeded(this, db);

    // A blank or whitespace-only name is refused before any database check.
    if (m_operator->currentText().trimmed().isEmpty()) {
        MessageBox::information(this, "用户名不能为空！");
        m_operator->setFocus();
        return;
    }
    try {
        const OperatorLogin::Outcome outcome =
            OperatorLogin(db, program.moduleCode).check(m_operator->currentText(), m_pass->text());
        // Every result other than Ok gets the same message, which does not say whether the name or
        // the password was wrong.
        if (outcome.result != OperatorLogin::Result::Ok) {
            MessageBox::information(this, "用户名或口令错误！");
            return;
        }
        // When the program does not read levels, read_only_user keeps whatever value it had.
        if (program.readsLevel)
            read_only_user = outcome.readOnly;
        // The trimmed name is stored, so findText in fillOperators can match it on the next login.
        Session::setOperatorName(m_operator->currentText().trimmed());
        IniFile(Session::appFile(kLastLoginFile)).writeString("Login", "LastOperator", Session::operatorName());
    } catch (const DbError &e) {
        MessageBox::error(this, e.message());
        return;
    }
    accept();
}

} // namespace frame
