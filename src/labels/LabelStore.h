#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vk {

// What the label windows read of the catalogue and the members; they write nothing.
struct BookRecord {
    qint64 id = 0;
    QString barkod, adi, yazari, turu, dolap, yayinevi, basim;
    int adet = 0;
};

struct MemberRecord {
    qint64 id = 0;
    QString numara, ad, soyadi, sinif;
    bool yenikart = false; // given a card of the member range
};

enum class Lookup { Found, NotFound, Ambiguous, Failed };

namespace LabelStore {

// The title (not deleted) whose stored number is one of `codes`, compared exactly;
// more than one title is ambiguous.
Lookup findBook(const QStringList& codes, BookRecord* out);
Lookup bookById(qint64 id, BookRecord* out);
// Ids of the titles in the work basket, in id order; nothing when the query failed.
std::optional<QList<qint64>> bookBasket();

// The member (not deleted) numbered `number`, compared exactly; more than one is ambiguous.
Lookup findMember(const QString& number, MemberRecord* out);
Lookup memberById(qint64 id, MemberRecord* out);
std::optional<QList<qint64>> memberBasket();
// The members (not deleted) of one class or group, compared exactly, in id order.
std::optional<QList<MemberRecord>> classMembers(const QString& group);
// Every class or group of the member table, each once, in Turkish order; empty names left out.
std::optional<QStringList> groups();

} // namespace LabelStore
} // namespace vk
