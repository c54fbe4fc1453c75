#pragma once
#include <QRandomGenerator>
#include <QStringList>
#include "platform/Database.h"

namespace vk::test {

// A seeded library where the counting lists meet what makes them hard: names, types,
// authors and classes that the Turkish collation takes as one but that differ in case
// (ılık / ILIK / Ilık, 9-i / 9-İ), empty and missing values, many equal counts, deleted
// titles, copies and members, loans still out, loans returned on the day they were lent
// and loans whose copy belongs to no title. Loans run from 2024-11 to 2026-03. Written
// with plain statements, as an import or an older program would write them.
inline bool fillMixedLibrary(Database& db, quint32 seed = 7)
{
    QRandomGenerator r(seed);
    auto pick = [&r](const QStringList& from) { return from.at(int(r.bounded(quint32(from.size())))); };
    const QStringList names = QString::fromUtf8("ılık|ILIK|Ilık|ilik|İlik|Çay|çay|Şiir|Zeytin|ağaç|Ağaç|Ödev").split(QLatin1Char('|'));
    const QStringList types = QString::fromUtf8("Roman|roman|ROMAN|Öykü|öykü|ÖYKÜ|Şiir||~").split(QLatin1Char('|'));
    const QStringList people = QString::fromUtf8("Işık|ışık|Ilgın|İnci|inci|Çelik|Öz|öz|~").split(QLatin1Char('|'));
    const QStringList classes = QString::fromUtf8("9-a|9-A|9-i|9-İ|9-I|10|~||Hazırlık|HAZIRLIK").split(QLatin1Char('|'));
    auto value = [](const QString& s) { return s == QLatin1String("~") ? QVariant() : QVariant(s); };
    // Foreign keys off for the whole fill (a pragma inside a transaction does nothing).
    if (!db.exec(QStringLiteral("PRAGMA foreign_keys=OFF")) || !db.begin()) return false;
    bool ok = true;
    const int titles = 40, copies = 90, members = 30, loans = 700;
    for (int t = 1; t <= titles && ok; ++t)
        ok = db.exec(QStringLiteral("INSERT INTO kitap (barkod, adi, yazari, yayinevi, turu, dolap, sayfa, adet, silindi)"
                                    " VALUES (?,?,?,?,?,?,?,?,?)"),
                     {QString::number(1000 + t * 7 % 97).rightJustified(13, QLatin1Char('0')), pick(names), value(pick(people)),
                      value(pick(people)), value(pick(types)), value(pick(names)),
                      r.bounded(5) == 0 ? QVariant() : QVariant(int(r.bounded(400))), 2, r.bounded(8) == 0 ? 1 : 0});
    for (int c = 1; c <= copies && ok; ++c)
        ok = db.exec(QStringLiteral("INSERT INTO kodlist (kitapId, kodnum, silindi) VALUES (?,?,?)"),
                     {1 + int(r.bounded(quint32(titles))), QString::number(c), r.bounded(10) == 0 ? 1 : 0});
    for (int m = 1; m <= members && ok; ++m)
        ok = db.exec(QStringLiteral("INSERT INTO uye (numara, ad, soyadi, sinif, bayan, vip, aktif, bloke, silindi)"
                                    " VALUES (?,?,?,?,?,?,?,?,?)"),
                     {QString::number(100 + m), pick(people).replace(QLatin1Char('~'), QStringLiteral("Ad")),
                      value(pick(people)), value(pick(classes)), int(r.bounded(2)), int(r.bounded(2)), int(r.bounded(2)),
                      int(r.bounded(2)), r.bounded(8) == 0 ? 1 : 0});
    auto day = [](const QDate& d) { return QVariant(d.toString(Qt::ISODate) + QStringLiteral(" 00:00:00")); };
    const QDate first(2024, 11, 1);
    for (int l = 0; l < loans && ok; ++l) {
        const QDate lent = first.addDays(r.bounded(500));
        const bool back = r.bounded(6) != 0;
        const QDate returned = lent.addDays(r.bounded(4) == 0 ? 0 : r.bounded(40));
        ok = db.exec(QStringLiteral("INSERT INTO odunc (kodlistId, uyeId, verilis, gelecek, geldi, alinma) VALUES (?,?,?,?,?,?)"),
                     {1 + int(r.bounded(quint32(copies))), 1 + int(r.bounded(quint32(members))),
                      day(lent), back ? QVariant() : day(lent.addDays(15)), back ? 1 : 0, back ? day(returned) : QVariant()});
    }
    // A copy whose title is gone (an older file's leftover): its loans have no title.
    ok = ok && db.exec(QStringLiteral("UPDATE kodlist SET kitapId = 999 WHERE id = 5"));
    ok = ok && db.commit() && db.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    return ok;
}

} // namespace vk::test
