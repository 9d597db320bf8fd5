/*
 * Runs the user window's reads and writes on pub_operator. Every statement is tied to the module
 * code given at construction, except two: the name lookup in add, and the password change, which
 * both cover all modules. Names are trimmed before each query, and passwords are trimmed before
 * they are hashed or checked, so every stored hash comes from the trimmed text. remove goes
 * through checkDelete first, so the super user's row cannot be deleted through it.
 */
#include "OperatorAdmin.h"
#include "Database.h"
#include "OperatorLogin.h"
#include "PasswordHash.h"

namespace frame {

OperatorAdmin::OperatorAdmin(QSqlDatabase db, QString moduleCode, bool levelled)
    : m_db(std::move(db)), m_module(std::move(moduleCode)), m_levelled(levelled)
{
}

QStringList OperatorAdmin::operators() const
{
    QStringList out;
    for (const QString &name :
         column(m_db, "SELECT operator FROM pub_operator WHERE module_code = ? AND operator <> ?", {m_module, kSuperUser}))
        out << name.trimmed();
    return out;
}

bool OperatorAdmin::checkSuperUser(const QString &password) const
{
    // A control character is refused before any query is sent, as in the login check.
    if (!OperatorLogin::isPlainText(password.trimmed()))
        return false;
    const QVariant stored =
        scalar(m_db, "SELECT pass FROM pub_operator WHERE operator = ? AND module_code = ?", {kSuperUser, m_module});
    // An invalid value means the query gave nothing back for this module, so no password can
    // match.
    if (!stored.isValid())
        return false;
    const PasswordCheck pc = checkPassword(stored.toString(), password.trimmed());
    // Only a match against a plain stored value rewrites the row, with the hash of the trimmed
    // password.
    if (pc.matches && pc.needsRehash)
        exec(m_db, "UPDATE pub_operator SET pass = ? WHERE operator = ? AND module_code = ?",
             {hashPassword(password.trimmed()), kSuperUser, m_module});
    return pc.matches;
}

OperatorAdmin::AddResult OperatorAdmin::add(const QString &name, const QString &password, const QString &again,
                                            bool readOnly) const
{
    const QString user = name.trimmed();
    if (user.isEmpty())
        return AddResult::EmptyName;
    // Both entries are trimmed first, so "abc " and "abc" count as equal. The mismatch is tested
    // before emptiness, so two blank entries pass this check and end as EmptyPassword.
    if (password.trimmed() != again.trimmed())
        return AddResult::Mismatch;
    if (password.trimmed().isEmpty())
        return AddResult::EmptyPassword;
    // Compared here, not in SQL: both engines fold only ASCII letters.
    for (const QString &existing : column(m_db, "SELECT operator FROM pub_operator"))
        if (existing.trimmed().compare(user, Qt::CaseInsensitive) == 0)
            return AddResult::Exists;
    const QString hash = hashPassword(password.trimmed());
    // The level is written as the text '0' or '1'; programs that do not read it leave the column
    // out.
    if (m_levelled)
        exec(m_db, "INSERT INTO pub_operator (operator, pass, module_code, level) VALUES (?, ?, ?, ?)",
             {user, hash, m_module, readOnly ? QStringLiteral("0") : QStringLiteral("1")});
    else
        exec(m_db, "INSERT INTO pub_operator (operator, pass, module_code) VALUES (?, ?, ?)", {user, hash, m_module});
    return AddResult::Ok;
}

OperatorAdmin::DeleteCheck OperatorAdmin::checkDelete(const QString &name) const
{
    const QString user = name.trimmed();
    if (user.isEmpty())
        return DeleteCheck::EmptyName;
    // The comparison is exact after trimming: " SuperMan " gives SuperUser.
    if (user == kSuperUser)
        return DeleteCheck::SuperUser;
    return DeleteCheck::Ok;
}

bool OperatorAdmin::remove(const QString &name) const
{
    if (checkDelete(name) != DeleteCheck::Ok)
        return false;
    QSqlQuery q = exec(m_db, "DELETE FROM pub_operator WHERE operator = ? AND module_code = ?", {name.trimmed(), m_module});
    // A name that has rows only in other modules deletes nothing and gives false.
    return q.numRowsAffected() > 0;
}

OperatorAdmin::ChangeResult OperatorAdmin::changePassword(const QString &name, const QString &oldPassword,
                                                          const QString &newPassword, const QString &again) const
{
    const QString user = name.trimmed();
    bool known = false;
    // Each of the name's rows, in any module, is tried until one matches; the || skips
    // checkPassword after the first match.
    if (!user.isEmpty() && OperatorLogin::isPlainText(user) && OperatorLogin::isPlainText(oldPassword.trimmed()))
        for (const QString &stored : column(m_db, "SELECT pass FROM pub_operator WHERE operator = ?", {user}))
            known = known || checkPassword(stored, oldPassword.trimmed()).matches;
    // An empty name, a control character, no row, or a password that fits no row all give this one
    // result.
    if (!known)
        return ChangeResult::WrongNameOrPassword;
    // The new password is looked at only once the old one has been accepted.
    if (newPassword.trimmed() != again.trimmed())
        return ChangeResult::Mismatch;
    if (newPassword.trimmed().isEmpty())
        return ChangeResult::EmptyPassword;
    // Every row of the name, in any module, gets the new hash, including rows that still held
    // plain text.
    exec(m_db, "UPDATE pub_operator SET pass = ? WHERE operator = ?", {hashPassword(newPassword.trimmed()), user});
    return ChangeResult::Ok;
}

} // namespace frame
