#include "main/BackupSchedule.h"
#include "main/BackupService.h"
#include "platform/Clock.h"
#include "shared/Stores.h"
#include "shared/TextRules.h"
#include <algorithm>

namespace vk {

qint64 dateSerial(const QDate& d) { return QDate(1899, 12, 30).daysTo(d); }
QDate fromDateSerial(qint64 serial) { return QDate(1899, 12, 30).addDays(serial); }

void backupOnExit(BackupService& backup)
{
    const QString key = settingsKey(QStringLiteral("Yedekleme"));
    auto mode = [&] { return trimBlanks(regReadString(RegRoot::CurrentUser, key, QStringLiteral("Ayar"))); };
    const QDate today = Clock::today();
    // The backup window shows "Day" as the date of the last backup: every backup made here keeps it.
    if (mode() == QLatin1String("0") && backup.runBackup(QString(), false, backup.backupFileName(), true))
        regWriteDword(RegRoot::CurrentUser, key, QStringLiteral("Day"), qint32(dateSerial(today)));
    if (mode() != QLatin1String("1")) return;

    const QDate next = fromDateSerial(regReadDword(RegRoot::CurrentUser, key, QStringLiteral("DayLast")));
    // A scheduled backup is due once the next scheduled day has come.
    if (next > today) return;
    backup.runBackup(QString(), false, backup.backupFileName(), true);
    const int days = std::clamp(int(leadingNumber(regReadString(RegRoot::CurrentUser, key, QStringLiteral("DayNumber")))), 0, 255);
    regWriteDword(RegRoot::CurrentUser, key, QStringLiteral("DayLast"), qint32(dateSerial(today.addDays(days))));
    regWriteDword(RegRoot::CurrentUser, key, QStringLiteral("Day"), qint32(dateSerial(today)));
}

} // namespace vk
