#pragma once
#include <QSqlDatabase>
#include <QStringList>

namespace frame {

inline const QString kSuperUser = QStringLiteral("SuperMan");
inline const QStringList kAllModules = {"1", "2", "3", "4", "5"};

// The login's checks against pub_operator for one program's module.
class OperatorLogin {
public:
    OperatorLogin(QSqlDatabase db, QString moduleCode);

    // The module's operators, trimmed, in stored order.
    QStringList operators() const;

    enum class Result { Ok, EmptyName, Wrong };
    struct Outcome {
        Result result = Result::Wrong;
        bool readOnly = false; // `level` is not exactly "1"
    };
    // Name and password are trimmed. A matching plain-text password is replaced by its hash.
    // A control character (NUL, line feed, ...) in either can match no operator.
    Outcome check(const QString &name, const QString &password) const;

    // A new database has no operator at all: only then does the first start ask
    // for a password and give SuperMan a row in every module that lacks one. A
    // database that has operators but lost a SuperMan row is no new database.
    bool isNewDatabase() const;
    bool hasSuperUser() const;
    void provisionSuperUser(const QString &password) const;

    // False when a typed name or password holds a control character, which no
    // stored value does (and which PostgreSQL refuses to receive at all).
    static bool isPlainText(const QString &typed);

private:
    QSqlDatabase m_db;
    QString m_module;
};

} // namespace frame
