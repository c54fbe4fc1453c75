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

// The logged-in librarian's own password (the reset of the cash box asks for it).
// False when nobody is logged in or the account cannot be read.
bool verifyCurrentUserPassword(const QString& typed);


} // namespace vk
