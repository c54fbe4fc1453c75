/*
 * Turns a password into a text record for storage and checks typed passwords against such records.
 * Making and checking both go through the one derive step, so the same password, salt and
 * iteration count give the same digest on both sides. The record carries its own salt and
 * iteration count, so older records can still be checked after the default count changes.
 */
#include "main/Passwords.h"
#include "shared/Db.h"
#include "shared/Session.h"
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace vk {

namespace {
const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kHashBytes);
}

bool constantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    // Only the length test returns early; after it every byte is visited, and a single differing
    // bit stays set in diff to the end.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

QString hashPassword(const QString& password, int iterations)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // fillRange counts 32-bit words, not bytes: 16 / 4 = 4 words fill the salt, so kSaltBytes must
    // stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    const QByteArray hash = derive(password, salt, iterations);
    return kScheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool verifyPassword(const QString& typed, const QString& record)
{
    const QStringList parts = record.split(QLatin1Char('$'));
    // Base64 text has no '$', so a well-formed record splits into exactly four parts.
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1) return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Strict decoding refuses stray characters instead of skipping them, so a damaged record fails
    // here, before the costly derivation.
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kHashBytes) return false;
    return constantTimeEqual(derive(typed, salt.decoded, iterations), hash.decoded);
}

QString decoyPasswordRecord()
{
    // Salt and digest of zero bytes: no password derives to it, yet checking it runs
    // the full derivation.
    static const QString record = kScheme + QLatin1Char('$') + QString::number(kPasswordIterations) + QLatin1Char('$') +
                                  QString::fromLatin1(QByteArray(kSaltBytes, '\0').toBase64()) + QLatin1Char('$') +
                                  QString::fromLatin1(QByteArray(kHashBytes, '\0').toBase64());
    return record;
}

bool verifyCurrentUserPassword(const QString& typed)
{
    Database* db = appDb();
    if (!db || currentUserId == 0) return false;
    const QVariant record = db->scalar(QStringLiteral("select sifre from tbuser where id=? and silindi=false"), {currentUserId});
    return record.isValid() && verifyPassword(trimBlanks(typed), record.toString());
}

} // namespace vk
