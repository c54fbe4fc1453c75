#include "shared/LendingRules.h"
#include "platform/Clock.h"
#include "shared/Db.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"
#include "shared/TextRules.h"
#include <algorithm>

namespace vk {

namespace {

const QString kLine2 = QStringLiteral("İşleminiz gerçekleşti ancak belenmeyen bir hata oluştu.");
const QString kLine4 = QStringLiteral("Probleminiz devam ederse üreticinize görüşünüz");

void ruleError(const QString& code, const QString& line3)
{
    QString text = code + QStringLiteral("\r\n") + kLine2;
    if (!line3.isEmpty()) text += QStringLiteral("\r\n") + line3;
    text += QStringLiteral("\r\n") + kLine4;
    showErrorCode(text);
}

// Looks the profile column up on the lookup channel. True with a value when the
// profile exists; false (and profileId reset to 0) when it does not.
bool profileValue(const char* column, qint64& profileId, QVariant* value, bool* failed)
{
    *failed = false;
    if (!runLookup(QStringLiteral("select %1 from uyeprofil where silindi=false and id=").arg(QLatin1String(column)) +
                       QString::number(profileId),
                   false)) {
        *failed = true;
        closeQuery(2);
        return false;
    }
    if (lookupRecordset.count() > 0) {
        *value = lookupRecordset.at(0, 0);
        closeQuery(2);
        return true;
    }
    closeQuery(2);
    profileId = 0;
    return false;
}

// A comma typed before the digits of an amount: nothing yet, which is 0.
bool isLoneComma(const QString& text) { return trimBlanks(text) == QLatin1String(","); }

bool isWhole(const QVariant& v)
{
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
}

} // namespace

Money lateFeePerDay(qint64& profileId)
{
    const QString line3 = QStringLiteral("Lütfen ayarlardan Gecikme Bedeli ayarını kontrol ediniz.");
    if (profileId != 0) {
        QVariant v;
        bool failed = false;
        if (profileValue("gecikme", profileId, &v, &failed)) {
            if (!isWhole(v)) {
                ruleError(QStringLiteral("BRC0"), line3);
                return Money();
            }
            return Money::fromKurus(v.toLongLong());
        }
        if (failed) {
            ruleError(QStringLiteral("BRC0"), line3);
            return Money();
        }
    }
    const QString text = liveSettings().txtAyar[7];
    if (text.isEmpty() || isLoneComma(text)) return Money();
    const auto m = Money::parse(text);
    if (!m) {
        ruleError(QStringLiteral("BRC0"), line3);
        return Money();
    }
    return *m;
}

int maxBooksPerMember(qint64& profileId)
{
    const QString line3 = QStringLiteral("Lütfen ayarlardan Üyenin Alabileceği En Fazla Kitap Sayısı ayarını kontrol ediniz.");
    const QString text = liveSettings().txtAyar[8];
    qint16 setting = 0;
    const bool settingOk = text.isEmpty() || leadingInt16(text, &setting);
    if (profileId != 0) {
        QVariant v;
        bool failed = false;
        if (profileValue("sayi", profileId, &v, &failed)) {
            if (!isWhole(v)) {
                ruleError(QStringLiteral("BRC1"), line3);
                return setting;
            }
            const qint64 n = v.toLongLong();
            if (n != 0) return int(int(std::clamp<qint64>(n, -32768, 32767)));
            // A profile limit of 0 means the general setting.
        } else if (failed) {
            ruleError(QStringLiteral("BRC1"), line3);
            return setting;
        }
    }
    if (text.isEmpty()) return 0;
    if (!settingOk) {
        ruleError(QStringLiteral("BRC1"), line3);
        return 0;
    }
    return setting;
}

int loanDays(bool isVip, qint64& profileId)
{
    const QString line3 = QStringLiteral("Lütfen ayarlardan Kitabın Ödünç Kalacağı Süre ayarlarını kontrol ediniz.");
    if (profileId != 0) {
        QVariant v;
        bool failed = false;
        if (profileValue("gun", profileId, &v, &failed)) {
            // A profile without a value gives 0 days rather than an unreported failure.
            return isWhole(v) ? int(std::clamp<qint64>(v.toLongLong(), -32768, 32767)) : 0;
        }
    }
    const QString text = liveSettings().txtAyar[isVip ? 10 : 5];
    if (text.isEmpty()) return 0;
    qint16 days = 0;
    if (!leadingInt16(text, &days)) {
        ruleError(QStringLiteral("BRC2"), line3);
        return 0;
    }
    return days;
}

Money blockLimit()
{
    const QString text = liveSettings().txtAyar[9];
    if (text.isEmpty() || isLoneComma(text)) return Money();
    const auto m = Money::parse(text);
    if (!m) {
        ruleError(QStringLiteral("BRC3"), QString());
        return Money();
    }
    return *m;
}

Money overdueFine(qint64 memberId, qint64& profileId)
{
    closeQuery(1);
    Money sum;
    if (!runQuery(QStringLiteral("SELECT * From odunc WHERE geldi=false AND uyeId=") + QString::number(memberId), false))
        return sum;
    const QDate today = Clock::today();
    // The rows are copied first: the fee lookups below must not disturb the walk.
    std::vector<QDateTime> due;
    for (queryRecordset.moveFirst(); !queryRecordset.eof(); queryRecordset.moveNext())
        due.push_back(parseDbDateTime(queryRecordset.value(QStringLiteral("gelecek"))));
    closeQuery(1);
    for (const QDateTime& d : due) {
        if (!d.isValid() || d >= QDateTime(today, QTime(0, 0))) continue;
        // Days by the calendar plus the time-of-day fraction, never by elapsed seconds:
        // a clock change between the due date and today must not cost or add an hour.
        const qint64 late = d.date().daysTo(today) * 86400 - d.time().msecsSinceStartOfDay() / 1000;
        sum += lateFeePerDay(profileId).timesSeconds(late);
    }
    return sum;
}

QString groupLabel() { return liveSettings().chkSinif == 1 ? QStringLiteral("Sınıf ") : QStringLiteral("Grup"); }

} // namespace vk
