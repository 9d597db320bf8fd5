/*
 * A Qt Test suite that drives the operator-management form through its controls, once per database
 * engine, against a temporary database. Each test seeds `pub_operator` directly, provisions the
 * super user with password "super", then builds a `Window` that opens the form from an
 * `MdiMainWindow`. The test finds controls by object name, types and clicks into them, and then
 * checks three things: the recorded message boxes, the form's state and the rows left in the
 * table. `init` resets the message record and the current program before every test, so a test
 * that switches programs does not affect the next one.
 */
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/OperatorLogin.h"
#include "frame/PasswordHash.h"
#include "frame/Session.h"
#include "frame/windows/MdiMainWindow.h"
#include "frame/windows/OperatorForm.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace frame;
using testsupport::TempDatabase;

namespace {

// Inserts a row without going through the form. The default level is a null QVariant typed as a
// string, so the column gets NULL rather than a value.
void addRow(const QSqlDatabase &db, const QString &name, const QString &pass, const QString &module,
            const QVariant &level = QVariant(QMetaType(QMetaType::QString)))
{
    exec(db, "INSERT INTO pub_operator (operator, pass, module_code, level) VALUES (?, ?, ?, ?)", {name, pass, module, level});
}

// With no module given it counts the name's rows across every module. For example, rows(db, "")
// counts the rows whose operator name is empty.
int rows(const QSqlDatabase &db, const QString &name, const QString &module = {})
{
    if (module.isEmpty())
        return scalar(db, "SELECT count(*) FROM pub_operator WHERE operator = ?", {name}).toInt();
    return scalar(db, "SELECT count(*) FROM pub_operator WHERE operator = ? AND module_code = ?", {name, module}).toInt();
}

// The user window of a program, driven by its controls.
struct Window {
    MdiMainWindow main;
    Tfrm_Operator *form = nullptr;

    // The window must be active for the focus checks to work. A failed QVERIFY here only returns
    // from the constructor and leaves `form` null, which is why opensLockedAndOnce checks
    // `w.form`.
    Window()
    {
        main.resize(1000, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        main.openOperators();
        form = main.findChild<Tfrm_Operator *>();
    }
    // Defaults to QLineEdit. It yields null when no child has that name and type.
    template <class T = QLineEdit>
    T *get(const char *name) const { return form->findChild<T *>(name); }
    void click(const char *name) const { QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton); }
    // Clears the field first so the keystrokes replace the old text rather than append to it.
    void type(const char *name, const QString &text) const
    {
        get(name)->clear();
        QTest::keyClicks(get(name), text);
    }
    // The named control (or the line edit of the named combo box) has the focus.
    bool focusIn(const char *name) const
    {
        // An editable QComboBox hands focus to its inner line edit, so the focused widget's parent
        // name is also accepted.
        const QWidget *f = QApplication::focusWidget();
        return f && (f->objectName() == name || (f->parentWidget() && f->parentWidget()->objectName() == name));
    }
    // Sets the combo's edit text directly instead of typing it.
    void setName(const QString &text) const { get<QComboBox>("combo_user")->setEditText(text); }
    // These five controls stay disabled until the super-user password has been accepted. All five
    // must be enabled for this to count as unlocked.
    bool unlocked() const
    {
        for (const char *name : {"combo_user", "edit_pass1", "edit_pass2", "BitBtn1", "BitBtn4"})
            if (!form->findChild<QWidget *>(name)->isEnabled())
                return false;
        return true;
    }
    void unlock() const
    {
        // "super" is the password every test passes to provisionSuperUser.
        type("edit_superpass", "super");
        click("BitBtn5");
        QVERIFY(unlocked());
    }
    QStringList listed() const
    {
        QStringList out;
        auto *combo = get<QComboBox>("combo_user");
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
};

} // namespace

class OperatorsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        MessageBox::clear();
        Session::setProgram(ProgramInfo::scoreDesk());
    }

    // Adds one data row per database engine, so the test runs once for each.
    void opensLockedAndOnce_data() { testsupport::addEngineRows(); }
    void opensLockedAndOnce()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        OperatorLogin(t.db(), "2").provisionSuperUser("super");
        // The padded name checks that the list trims names. Carol, in module 1, checks that other
        // modules' operators are left out.
        addRow(t.db(), " alice ", hashPassword("a"), "2", "1");
        addRow(t.db(), "bob", hashPassword("b"), "2", "0");
        addRow(t.db(), "carol", hashPassword("c"), "1", "1");

        Window w;
        QVERIFY(w.form);
        QCOMPARE(w.form->windowTitle(), QString("用户管理"));
        QCOMPARE(w.get<QLabel>("lab_module")->text(), QString("2"));
        QVERIFY(!w.get<QLabel>("lab_module")->isVisible());
        QCOMPARE(w.get<QLabel>("lab_module_name")->text(), QString("模块名称：成绩管理"));
        QCOMPARE(w.get("edit_superman")->text(), QString("SuperMan"));
        QVERIFY(!w.get("edit_superman")->isEnabled());
        QCOMPARE(w.get("edit_superpass")->echoMode(), QLineEdit::Password);
        QVERIFY(w.get<QCheckBox>("chk_level")->isVisible());
        QVERIFY(!w.unlocked());
        QVERIFY(w.focusIn("edit_superpass"));
        // The module's operators, trimmed, never the super user.
        QCOMPARE(w.listed(), (QStringList{"alice", "bob"}));

        // Placed a quarter down and centred in the MDI area.
        auto *sub = qobject_cast<QMdiSubWindow *>(w.form->parentWidget());
        // For example, an 800x600 viewport and a 400x200 subwindow give x = (800-400)/2 = 200 and
        // y = (600-200)/4 = 100. qMax pins the subwindow at 0 when it is larger than the area.
        const QSize area = w.main.mdiArea()->viewport()->size();
        QCOMPARE(sub->pos(), QPoint(qMax(0, (area.width() - sub->width()) / 2), qMax(0, (area.height() - sub->height()) / 4)));

        // A second request brings back the existing form instead of creating another.
        w.main.openOperators();
        QCOMPARE(w.main.findChildren<Tfrm_Operator *>().size(), 1);

        // Closing frees the window and its frame.
        QPointer<QMdiSubWindow> frameGone(sub);
        // The QPointer becomes null once the subwindow is deleted. QTRY_VERIFY keeps the event
        // loop running until that happens or the check times out.
        w.click("BitBtn3");
        QTRY_VERIFY(frameGone.isNull());
        QCOMPARE(w.main.findChildren<Tfrm_Operator *>().size(), 0);
    }

    void superUserCheck_data() { testsupport::addEngineRows(); }
    void superUserCheck()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        OperatorLogin(t.db(), "2").provisionSuperUser("super");
        // A second "SuperMan" row whose password is "other". The loop below shows that this
        // password is still refused.
        addRow(t.db(), "SuperMan", hashPassword("other"), "9");

        Window w;
        // An empty password and a string carrying quotes and an OR clause are refused just like an
        // ordinary wrong password.
        for (const QString &wrong : {QString("other"), QString(""), QString("x' OR '1'='1")}) {
            MessageBox::clear();
            w.type("edit_superpass", wrong);
            w.click("BitBtn5");
            QCOMPARE(MessageBox::last().text, QString("超级用户密码错误！"));
            QCOMPARE(MessageBox::last().caption, QString("提示"));
            QCOMPARE(MessageBox::last().icon, MsgIcon::Information);
            QVERIFY(!w.unlocked());
        }
        // Enter in the password box checks it.
        MessageBox::clear();
        // The padded password is accepted, so the entry is trimmed before it is checked.
        w.type("edit_superpass", " super ");
        QTest::keyClick(w.get("edit_superpass"), Qt::Key_Return);
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(w.unlocked());
    }

    void addOperators_data()
    {
        // Each engine runs twice: ScoreDesk shows and stores the level checkbox, and Timetabler
        // does neither.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("levelled");
        for (const QString &e : testsupport::engines()) {
            QTest::newRow(qPrintable(e + " ScoreDesk")) << e << true;
            QTest::newRow(qPrintable(e + " Timetabler")) << e << false;
        }
    }
    void addOperators()
    {
        QFETCH(QString, engine);
        QFETCH(bool, levelled);
        Session::setProgram(levelled ? ProgramInfo::scoreDesk() : ProgramInfo::timetabler());
        const QString module = Session::program().moduleCode;
        TempDatabase t(engine);
        OperatorLogin(t.db(), module).provisionSuperUser("super");
        // This operator lives in module 4, yet its name is refused below, so duplicate names are
        // checked across modules.
        addRow(t.db(), "elsewhere", hashPassword("e"), "4");

        Window w;
        QCOMPARE(w.get<QCheckBox>("chk_level")->isVisible(), levelled);
        w.unlock();

        // `focus` is where focus must land after the refusal. The two flags say whether the name
        // field and the password fields end up empty.
        struct Case {
            QString name, pass1, pass2, message;
            const char *focus;
            bool namesCleared, passesCleared;
        };
        // " " against "" ends in "password empty" rather than "mismatch", because both entries
        // trim to empty before they are compared. Only the mismatch case clears the passwords.
        const QList<Case> refusals = {
            {"   ", "p", "p", "请输入新用户名！", "combo_user", false, false},
            {"dave", "p1", "p2", "两次输入的口令不匹配！", "edit_pass1", false, true},
            {"dave", " ", "", "密码不能为空！", "edit_pass1", false, false},
            {"elsewhere", "p", "p", "用户名已经存在，请输入用户名！", "combo_user", true, false},
            {" SuperMan ", "p", "p", "用户名已经存在，请输入用户名！", "combo_user", true, false},
            // Names differing only in case would pass for one another.
            {"superman", "p", "p", "用户名已经存在，请输入用户名！", "combo_user", true, false},
            {"SUPERMAN", "p", "p", "用户名已经存在，请输入用户名！", "combo_user", true, false},
            {"ElseWhere", "p", "p", "用户名已经存在，请输入用户名！", "combo_user", true, false},
        };
        for (const Case &c : refusals) {
            MessageBox::clear();
            w.setName(c.name);
            w.type("edit_pass1", c.pass1);
            w.type("edit_pass2", c.pass2);
            w.click("BitBtn1");
            QCOMPARE(MessageBox::last().text, c.message);
            QCOMPARE(MessageBox::last().caption, QString("提示"));
            QCOMPARE(w.get<QComboBox>("combo_user")->currentText().isEmpty(), c.namesCleared);
            // The first password field is expected to be empty either because it was cleared or
            // because nothing was typed.
            QCOMPARE(w.get("edit_pass1")->text().isEmpty(), c.passesCleared || c.pass1.isEmpty());
            QVERIFY2(w.focusIn(c.focus), c.focus);
        }
        // Only the super user's row exists for this module, so none of the refusals wrote
        // anything.
        QCOMPARE(scalar(t.db(), "SELECT count(*) FROM pub_operator WHERE module_code = ?", {module}).toInt(), 1);

        // Added with a hashed password (blanks trimmed) and the chosen rights.
        MessageBox::clear();
        // " pw " and "pw" match once trimmed, so the operator is added as "dave" with password
        // "pw".
        w.setName(" dave ");
        w.type("edit_pass1", " pw ");
        w.type("edit_pass2", "pw");
        // Checked means read-only: a levelled program stores "0", and login reports readOnly.
        w.get<QCheckBox>("chk_level")->setChecked(true);
        w.click("BitBtn1");
        QCOMPARE(MessageBox::last().text, QString("添加用户成功！"));
        QVERIFY(w.get("edit_pass1")->text().isEmpty() && w.get("edit_pass2")->text().isEmpty());
        QCOMPARE(w.listed(), QStringList{"dave"});
        QSqlQuery q = exec(t.db(), "SELECT pass, level, module_code FROM pub_operator WHERE operator = 'dave'");
        QVERIFY(q.next());
        QVERIFY(isPasswordHash(q.value(0).toString()));
        QVERIFY(checkPassword(q.value(0).toString(), "pw").matches);
        if (levelled)
            QCOMPARE(q.value(1).toString(), QString("0"));
        else
            QVERIFY(q.value(1).isNull());
        QCOMPARE(q.value(2).toString(), module);
        // Releases the open result before OperatorLogin queries the same connection.
        q.finish();
        const auto login = OperatorLogin(t.db(), module).check("dave", "pw");
        QCOMPARE(login.result, OperatorLogin::Result::Ok);
        QVERIFY(login.readOnly);

        // Unchecked: full rights where the level is read.
        w.setName("erin");
        w.type("edit_pass1", "x");
        w.type("edit_pass2", "x");
        w.get<QCheckBox>("chk_level")->setChecked(false);
        w.click("BitBtn1");
        // Unchecked stores "1" only in the levelled program.
        if (levelled)
            QCOMPARE(scalar(t.db(), "SELECT level FROM pub_operator WHERE operator = 'erin'").toString(), QString("1"));
        // The list shows only this module's operators, so "elsewhere" and SuperMan are absent.
        QCOMPARE(w.listed(), (QStringList{"dave", "erin"}));
    }

    void deleteOperators_data() { testsupport::addEngineRows(); }
    void deleteOperators()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        OperatorLogin(t.db(), "2").provisionSuperUser("super");
        addRow(t.db(), "bob", hashPassword("b"), "2", "1");
        // The same name in module 1 checks that a delete stays inside the current module.
        addRow(t.db(), "bob", hashPassword("b"), "1", "1");
        // A row with an empty name checks that a blank entry never deletes anything.
        addRow(t.db(), "", "", "2");

        Window w;
        w.unlock();
        // `answer` is the reply given to the next confirmation box. The passwords are typed so the
        // test can see whether the form clears them.
        const auto attempt = [&](const QString &name, QMessageBox::StandardButton answer = QMessageBox::Ok) {
            MessageBox::clear();
            MessageBox::setNextAnswer(answer);
            w.setName(name);
            w.type("edit_pass1", "p");
            w.type("edit_pass2", "p");
            w.click("BitBtn4");
        };

        // Blank and all-space names each produce exactly one message and no confirmation box.
        for (const QString &blank : {QString(), QString("   ")}) {
            attempt(blank);
            QCOMPARE(MessageBox::last().text, QString("请选择要删除的用户名！"));
            QCOMPARE(MessageBox::shown().size(), 1);
        }
        QCOMPARE(rows(t.db(), ""), 1);

        // The super user is refused before any confirmation, and all its rows, one per module,
        // remain.
        attempt(" SuperMan ");
        QCOMPARE(MessageBox::last().text, QString("超级用户不能删除！"));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(rows(t.db(), "SuperMan"), kAllModules.size());

        // Cancelling keeps both of bob's rows but still clears the password fields.
        attempt("bob", QMessageBox::Cancel);
        QCOMPARE(MessageBox::last().text, QString("确定要删除此用户吗？"));
        QCOMPARE(MessageBox::last().buttons, (QStringList{"OK", "Cancel"}));
        QCOMPARE(rows(t.db(), "bob"), 2);
        QVERIFY(w.get("edit_pass1")->text().isEmpty() && w.get("edit_pass2")->text().isEmpty());

        attempt(" bob ");
        QCOMPARE(MessageBox::last().text, QString("删除用户成功！"));
        QCOMPARE(rows(t.db(), "bob", "2"), 0);
        QCOMPARE(rows(t.db(), "bob", "1"), 1); // another module's operator stays
        QVERIFY(!w.listed().contains("bob"));
        QVERIFY(w.get("edit_pass1")->text().isEmpty());

        // 2 = bob's module-1 row plus the empty-name row, added to one super-user row per module.
        attempt("nobody' OR '1'='1");
        QCOMPARE(MessageBox::last().text, QString("本模块没有此用户！"));
        QCOMPARE(scalar(t.db(), "SELECT count(*) FROM pub_operator").toInt(), kAllModules.size() + 2);
    }

    void changePasswords_data() { testsupport::addEngineRows(); }
    void changePasswords()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        OperatorLogin(t.db(), "2").provisionSuperUser("super");
        // A plain-text password: "plain" and " plain " both match it, so the comparison trims.
        addRow(t.db(), "bob", " plain ", "2", "1");

        Window w; // no super-user check needed
        const auto attempt = [&](const QString &name, const QString &old, const QString &n1, const QString &n2) {
            MessageBox::clear();
            w.type("edit_Operator", name);
            w.type("edit_old_pass", old);
            w.type("edit_new_pass1", n1);
            w.type("edit_new_pass2", n2);
            w.click("BitBtn2");
        };

        attempt("bob", "wrong", "n", "n");
        QCOMPARE(MessageBox::last().text, QString("用户名或密码错误,请重新输入！"));
        // An empty name gets the same message as a wrong password.
        attempt("", "", "n", "n");
        QCOMPARE(MessageBox::last().text, QString("用户名或密码错误,请重新输入！"));
        // A mismatch clears only the two new-password fields, and the name is kept.
        attempt("bob", "plain", "n1", "n2");
        QCOMPARE(MessageBox::last().text, QString("两次输入的口令不匹配！"));
        QVERIFY(w.get("edit_new_pass1")->text().isEmpty() && w.get("edit_new_pass2")->text().isEmpty());
        QCOMPARE(w.get("edit_Operator")->text(), QString("bob"));
        attempt("bob", "plain", "  ", "");
        QCOMPARE(MessageBox::last().text, QString("新密码不能为空！"));

        // " new " and "new" match once trimmed. On success all four fields are cleared and the
        // stored password becomes a hash.
        attempt(" bob ", " plain ", "new", " new ");
        QCOMPARE(MessageBox::last().text, QString("成功修改密码，请牢记新密码！"));
        for (const char *name : {"edit_Operator", "edit_old_pass", "edit_new_pass1", "edit_new_pass2"})
            QVERIFY(w.get(name)->text().isEmpty());
        QCOMPARE(OperatorLogin(t.db(), "2").check("bob", "new").result, OperatorLogin::Result::Ok);
        QVERIFY(isPasswordHash(scalar(t.db(), "SELECT pass FROM pub_operator WHERE operator = 'bob'").toString()));

        // The super user's password changes in every module.
        attempt("SuperMan", "super", "s2", "s2");
        QCOMPARE(MessageBox::last().text, QString("成功修改密码，请牢记新密码！"));
        for (const QString &module : kAllModules)
            QCOMPARE(OperatorLogin(t.db(), module).check("SuperMan", "s2").result, OperatorLogin::Result::Ok);
    }

    void meritBoardOpensANewWindowEachTime()
    {
        Session::setProgram(ProgramInfo::meritBoard());
        TempDatabase t("sqlite");
        MdiMainWindow main;
        // In this mode each request makes a separate modal top-level form instead of an MDI
        // subwindow.
        main.setOperatorWindowMode(MdiMainWindow::OperatorWindowMode::NewEachTime);
        main.show();
        main.openOperators();
        main.openOperators();
        QList<Tfrm_Operator *> open;
        // The forms are not in the MDI area, so the test searches the top-level widgets.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<Tfrm_Operator *>(w); f && f->isVisible())
                open << f;
        QCOMPARE(open.size(), 2);
        QVERIFY(main.mdiArea()->subWindowList().isEmpty());
        QVERIFY(open[0]->isModal());
        QPointer<Tfrm_Operator> gone(open[0]);
        // BitBtn6 closes the form, and the QPointer shows that the form was deleted.
        QTest::mouseClick(open[0]->findChild<QPushButton *>("BitBtn6"), Qt::LeftButton);
        QTRY_VERIFY(gone.isNull());
        // Closes the second form so that it does not outlive the main window.
        open[1]->close();
    }
};

// Creates the QApplication and runs every private slot, calling each `_data` slot before its test.
QTEST_MAIN(OperatorsTest)
#include "tst_operators.moc"
