#pragma once
// What the user window does to pub_operator for one program's module: the
// super user's check, adding and deleting the module's operators, changing a
// password. Passwords are stored as hashes; a name is trimmed before use.
#include <QSqlDatabase>
#include <QStringList>

namespace frame {

class OperatorAdmin {
public:
    // `levelled`: the program reads pub_operator.level (read-only operators).
    OperatorAdmin(QSqlDatabase db, QString moduleCode, bool levelled);

    // The module's operators except the super user, trimmed, in stored order.
    QStringList operators() const;
    // The super user's password for this module (a plain stored value is re-hashed).
    bool checkSuperUser(const QString &password) const;

    enum class AddResult { Ok, EmptyName, Mismatch, EmptyPassword, Exists };
    // The name may exist in no module, in any mix of upper and lower case. A
    // read-only operator gets level '0', others '1'.
    AddResult add(const QString &name, const QString &password, const QString &again, bool readOnly) const;

    enum class DeleteCheck { Ok, EmptyName, SuperUser };
    DeleteCheck checkDelete(const QString &name) const;
    // Deletes the name in this module only; false when it had no row here.
    bool remove(const QString &name) const;

    enum class ChangeResult { Ok, WrongNameOrPassword, Mismatch, EmptyPassword };
    // The old password of any of the name's rows opens the change; every row of
    // the name (the super user has one per module) gets the new password.
    ChangeResult changePassword(const QString &name, const QString &oldPassword, const QString &newPassword,
                                const QString &again) const;

private:
    QSqlDatabase m_db;
    QString m_module;
    bool m_levelled;
};

} // namespace frame
