#pragma once
#include <QString>
#include <array>

namespace vk {

// The logged-in librarian, written once by the login and read everywhere.
inline qint64 currentUserId = 0;
inline QString currentUserFullName;
inline QString currentUserLogin;
inline QString currentUserLabel;   // "Full Name (login)", at most 30 characters; stored as the acting librarian
inline bool isAdmin = false;
inline std::array<bool, 11> permissions{}; // slots 0..9 used

// True when the logged-in user holds the permission slot (0..9), or is an administrator.
inline bool hasPermission(int slot)
{
    return isAdmin || (slot >= 0 && slot <= 10 && permissions[size_t(slot)]);
}

inline void resetSession()
{
    currentUserId = 0;
    currentUserFullName.clear();
    currentUserLogin.clear();
    currentUserLabel.clear();
    isAdmin = false;
    permissions.fill(false);
}

} // namespace vk
