#pragma once
#include <QString>
#include "platform/Database.h"

namespace vk {

// Creates every table and index of the library in an empty database; a database
// that already has its tables is left as it is. False with the reason on failure.
bool createSchema(Database& db, QString* error = nullptr);
// Adds and fills the loans' derived title column (odunc.kitapId) where it is missing and
// installs the triggers that keep it (at every opening).
bool ensureLoanTitles(Database& db, QString* error = nullptr);
// Creates the indexes that are missing (at every opening).
bool ensureIndexes(Database& db, QString* error = nullptr);

} // namespace vk
