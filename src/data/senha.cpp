/*
 * Hashes and checks user passwords with libsodium's password hashing. The library is started once,
 * on first need. A value counts as a hash only if it carries an Argon2id or Argon2i prefix.
 */
#include "data/senha.h"

#include <sodium.h>

#include <stdexcept>

namespace senha {

namespace {

void inicia() {
    // sodium_init returns 0 on first start and 1 if already started, hence the >= 0 test. The
    // outcome is cached, so a failure is thrown again on every call.
    static const bool pronto = sodium_init() >= 0;
    if (!pronto)
        throw std::runtime_error("libsodium could not start");
}

}  // namespace

QString hash(const QString& plain) {
    inicia();
    const QByteArray texto = plain.toUtf8();
    char saida[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(saida, texto.constData(), static_cast<unsigned long long>(texto.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("not enough memory to hash the password");
    // The hash string, including its terminator, fits in the 128-character column.
    static_assert(crypto_pwhash_STRBYTES <= kTamanho);
    return QString::fromLatin1(saida);
}

bool ehHash(const QString& stored) {
    return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)) ||
           stored.startsWith(QLatin1String(crypto_pwhash_argon2i_STRPREFIX));
}

bool confere(const QString& stored, const QString& plain) {
    // Plain-text values are rejected before the library is even started.
    if (!ehHash(stored))
        return false;
    inicia();
    const QByteArray guardado = stored.toLatin1();
    const QByteArray texto = plain.toUtf8();
    return crypto_pwhash_str_verify(guardado.constData(), texto.constData(),
                                    static_cast<unsigned long long>(texto.size())) == 0;
}

}  // namespace senha
