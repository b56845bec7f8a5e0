#pragma once

// Passwords of the program's users: kept only as a salted, deliberately slow hash
// (libsodium's Argon2id, "$argon2id$..." with its own parameters and salt), never as the
// text typed. Checking compares in constant time.

#include <QString>

namespace senha {

// The hash to store for a password; throws std::runtime_error when the system cannot
// give the memory the hash needs.
QString hash(const QString& plain);
// Whether the password matches what is stored. A stored value that is not a hash (an
// older database, before its upgrade) never matches.
bool confere(const QString& stored, const QString& plain);
// Whether a stored value is one of our hashes.
bool ehHash(const QString& stored);
// The longest hash stored (the column's length).
constexpr int kTamanho = 128;

}  // namespace senha
