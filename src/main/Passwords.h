#pragma once
#include "shared/TextRules.h" // trimBlanks
#include <QString>

namespace vk {

// Librarian passwords are kept as a salted PBKDF2-HMAC-SHA256 record:
//   "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>"
// Nothing in the record lets the password be read back. The login and the
// reset of the cash box check a typed password with the one function below.
inline constexpr int kPasswordIterations = 120000;

// A new record for `password` with a fresh random salt.
QString hashPassword(const QString& password, int iterations = kPasswordIterations);

// True when `typed` is the password of `record`; the comparison takes the same
// time wherever the digests differ. A record of any other form never matches.
bool verifyPassword(const QString& typed, const QString& record);

// A record that no password matches, as costly to check as a real one: a login name
// without an account is checked against it, so the answer takes as long as for a
// name that exists and does not tell which names do.
QString decoyPasswordRecord();

// The logged-in librarian's own password (the reset of the cash box asks for it),
// with leading and trailing blanks removed as the account window removed them when
// it stored the password. False when nobody is logged in or the account cannot be read.
bool verifyCurrentUserPassword(const QString& typed);


} // namespace vk
