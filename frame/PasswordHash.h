#pragma once
#include <QString>

namespace frame {

// Operator and web passwords are kept as Argon2id hash strings (libsodium's
// crypto_pwhash_str), which any standard password-verify call can check.
QString hashPassword(const QString &password);
bool isPasswordHash(const QString &stored);

struct PasswordCheck {
    bool matches = false;
    bool needsRehash = false; // the stored value was still plain text
};
// Plain values left from older databases are compared as text (trimmed), once.
PasswordCheck checkPassword(const QString &stored, const QString &typed);

} // namespace frame
