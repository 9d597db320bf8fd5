/*
 * Backs the login and first start on pub_operator: listing a module's operators, checking a name
 * and password, and creating the super user. check trims both inputs, refuses control characters
 * before querying, reads pass and level from the module's row, and replaces a matching plain-text
 * password with its hash. provisionSuperUser gives SuperMan a row in each module of kAllModules
 * that lacks one.
 */
#include "OperatorLogin.h"
#include "Database.h"
#include "PasswordHash.h"

#include <QSqlQuery>

#include <algorithm>

namespace frame {

OperatorLogin::OperatorLogin(QSqlDatabase db, QString moduleCode) : m_db(std::move(db)), m_module(std::move(moduleCode)) {}

QStringList OperatorLogin::operators() const
{
    QStringList out;
    for (const QString &name : column(m_db, "SELECT operator FROM pub_operator WHERE module_code = ?", {m_module}))
        out << name.trimmed();
    return out;
}

OperatorLogin::Outcome OperatorLogin::check(const QString &name, const QString &password) const
{
    const QString user = name.trimmed();
    if (user.isEmpty())
        return {Result::EmptyName, false};
    if (!isPlainText(user) || !isPlainText(password.trimmed()))
        return {Result::Wrong, false};
    // Only the first row is read; the name is looked up in this module alone.
    QSqlQuery q = exec(m_db, "SELECT pass, level FROM pub_operator WHERE module_code = ? AND operator = ?",
                       {m_module, user});
    if (!q.next())
        return {Result::Wrong, false};
    const QString stored = q.value(0).toString();
    const QString level = q.value(1).toString();
    // The read is ended before the UPDATE below may run on the same connection.
    q.finish();
    const PasswordCheck pc = checkPassword(stored, password.trimmed());
    if (!pc.matches)
        return {Result::Wrong, false};
    if (pc.needsRehash)
        exec(m_db, "UPDATE pub_operator SET pass = ? WHERE module_code = ? AND operator = ?",
             {hashPassword(password.trimmed()), m_module, user});
    // Any level other than exactly "1" gives readOnly, including "0", "1 " and the empty text of a
    // NULL level.
    return {Result::Ok, level != QLatin1String("1")};
}

bool OperatorLogin::isPlainText(const QString &typed)
{
    // Tab, line feed and NUL are all in Other_Control.
    return std::none_of(typed.begin(), typed.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// True only when the table has no row in any module.
bool OperatorLogin::isNewDatabase() const { return !scalar(m_db, "SELECT 1 FROM pub_operator LIMIT 1").isValid(); }

bool OperatorLogin::hasSuperUser() const
{
    return scalar(m_db, "SELECT 1 FROM pub_operator WHERE module_code = ? AND operator = ?", {m_module, kSuperUser})
        .isValid();
}

void OperatorLogin::provisionSuperUser(const QString &password) const
{
    // Hashed once, so every row inserted below carries the same hash string.
    const QString hash = hashPassword(password.trimmed());
    Transaction tx(m_db);
    for (const QString &module : kAllModules) {
        // A module that already has SuperMan keeps its row and password.
        if (scalar(m_db, "SELECT 1 FROM pub_operator WHERE module_code = ? AND operator = ?", {module, kSuperUser})
                .isValid())
            continue;
        // The super user has full rights where the level is read; elsewhere it stays empty.
        const bool levelled = module == "1" || module == "2" || module == "5";
        // Modules 1, 2 and 5 get level "1"; the others get a null string, so the column is NULL
        // there.
        exec(m_db, "INSERT INTO pub_operator (operator, pass, module_code, level) VALUES (?, ?, ?, ?)",
             {kSuperUser, hash, module, levelled ? QVariant(QStringLiteral("1")) : QVariant(QMetaType(QMetaType::QString))});
    }
    // All inserts become visible together at this commit.
    tx.commit();
}

} // namespace frame
