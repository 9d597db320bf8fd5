/*
 * Wraps libsodium's crypto_pwhash string API. hashPassword produces a self-contained hash string,
 * and checkPassword verifies a typed password against such a string or against a plain value.
 * libsodium is initialised once per process, on the first hash or verify.
 */
#include "PasswordHash.h"

#include <sodium.h>
#include <stdexcept>

namespace frame {

namespace {
void ensureSodium()
{
    // The static holds the first result, so a failed start throws on every later call.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

QString hashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The hash string is ASCII, so Latin-1 keeps it byte for byte.
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored) { return stored.trimmed().startsWith(QLatin1String("$argon2")); }

PasswordCheck checkPassword(const QString &stored, const QString &typed)
{
    const QString s = stored.trimmed();
    if (isPasswordHash(s)) {
        ensureSodium();
        const QByteArray hash = s.toLatin1();
        const QByteArray utf8 = typed.toUtf8();
        // A hash string never asks for a rehash.
        return {crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0, false};
    }
    const bool same = s == typed.trimmed();
    return {same, same};
}

} // namespace frame
