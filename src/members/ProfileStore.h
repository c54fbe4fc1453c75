#pragma once
#include <QList>
#include <QString>
#include "shared/Money.h"

namespace vk {

// A loan profile: the lending limits that take the place of the general settings
// for the members that carry it.
struct LoanProfile {
    qint64 id = 0;      // 0 for a profile not stored yet
    QString profil;     // name, at most 15 characters
    int gun = 0;        // loan days; 0: due back the same day
    Money gecikme;      // daily late fee; 0: none
    int sayi = 0;       // books at once; 0: the general limit
};

// The data work of the profile editor and the profile move. Widget-free; every
// write is one transaction and reports its outcome only after the commit.
class ProfileStore {
public:
    static constexpr int maxActive = 20;

    enum class Status { Done, NoPermission, LimitReached, EmptyName, NameTaken, InUse, NothingToMove, Failed };
    struct Result {
        Status status = Status::Failed;
        qint64 id = 0;      // the saved profile
        qint64 count = 0;   // members in use (InUse) or moved (Done of a move)
    };

    // The profiles not deleted, by name.
    static QList<LoanProfile> active();
    static int activeCount();
    // True when a profile not deleted other than `exceptId` bears the name (trimmed, letter case ignored).
    static bool nameTaken(const QString& name, qint64 exceptId);
    // Members not deleted that carry the profile; 0 counts the members on the general settings.
    static qint64 memberCount(qint64 profileId);
    // True when the logged-in user may change profiles (permission 1 or administrator).
    static bool mayEdit();

    // Appends (id 0) or overwrites the profile. The limit of active profiles applies to a
    // new profile only; the name is trimmed and must be unique among active profiles.
    static Result save(const LoanProfile& profile);
    // Soft-deletes the profile; refused with InUse (and the count) while members carry it.
    static Result remove(qint64 profileId);
    // Gives every member that carries `fromId` (deleted members too) the profile `toId`.
    // NothingToMove when no member that is not deleted carries it.
    static Result moveMembers(qint64 fromId, qint64 toId);
};

} // namespace vk
