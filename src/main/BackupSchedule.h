#pragma once
#include <QDate>

namespace vk {

class BackupService;

// The automatic backup of the exit routine, as the backup settings (registryRoot +
// "\Yedekleme") schedule it: "Ayar" 0 backs up at every exit and keeps today in "Day"
// when the backup was made; "Ayar" 1 backs up once
// the day kept in "DayLast" has come, then keeps the next day ("DayNumber" days on,
// 0..255) in "DayLast" and today in "Day"; anything else backs up nothing.
void backupOnExit(BackupService& backup);

// Date serial as the schedule keeps it: whole days since 30 December 1899.
qint64 dateSerial(const QDate& d);
QDate fromDateSerial(qint64 serial);

} // namespace vk
