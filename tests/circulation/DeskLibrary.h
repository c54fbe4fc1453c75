#pragma once
// A small library for the desk flow's tests, with no database: books and members share
// numbers, so a number may name a book, a member, both or neither.
#include "circulation/DeskFlow.h"

namespace vk::desk_library {

inline DeskCopy in(qint64 id) { return {id, false, 0, 0, {}}; }
inline DeskCopy out(qint64 id, qint64 loan, qint64 holder, const char* name)
{
    return {id, true, loan, holder, QString::fromUtf8(name)};
}
inline DeskTitle title(qint64 id, const char* name, QVector<DeskCopy> copies)
{
    return {id, QStringLiteral("%1").arg(id, 13, 10, QLatin1Char('0')), QString::fromUtf8(name), {}, std::move(copies)};
}
inline DeskLoan loan(qint64 id, qint64 copy, const DeskTitle& t) { return {id, copy, t.id, t.barcode, t.name}; }

// A title in, one out, one with both copies out, and the titles the return tab's members hold.
inline const DeskTitle yaban = title(1, "Yaban", {in(11)});
inline const DeskTitle sinekli = title(2, "Sinekli Bakkal", {out(21, 201, 1, "Ali Yılmaz")});
inline const DeskTitle kirmizi =
    title(12, "Kırmızı Başlıklı Kız", {out(121, 1201, 5, "Burak Demir"), out(122, 1202, 6, "Deniz Ak")});
inline const DeskTitle saatler = title(14, "Saatleri Ayarlama Enstitüsü", {out(141, 1401, 5, "Burak Demir")});

inline const DeskMember burak{5, QStringLiteral("5"), QStringLiteral("Burak Demir"),
                              {loan(1201, 121, kirmizi), loan(1401, 141, saatler)}};
inline const DeskMember deniz{6, QStringLiteral("6"), QStringLiteral("Deniz Ak"), {loan(1202, 122, kirmizi)}};
inline const DeskMember selin{12, QStringLiteral("12"), QStringLiteral("Selin Kaya"), {}};

} // namespace vk::desk_library
