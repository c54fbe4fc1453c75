#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

namespace vk {

// "dd.mm.yyyy" of a stored date, "" for none.
QString displayDate(const QVariant& stored);
QString displayDate(const QDate& d);
// "dd.mm.yyyy hh:mm"
QString displayDateTime(const QVariant& stored);
// Reads "dd.mm.yyyy" (also d.m.yyyy); invalid when it is no date.
QDate parseDisplayDate(const QString& text);
// Turkish month and day names, whatever the machine's locale.
QString turkishMonthName(int month);
QString turkishDayName(const QDate& d);
QString turkishLongDate(const QDate& d); // "10 Mart 2026 Salı"

} // namespace vk
