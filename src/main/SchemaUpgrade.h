#pragma once
#include <QString>

namespace vk {

// Brings an older library database up to date in place, one named step at a time:
// each step probes for what it adds (PRAGMA table_info) and, when something is
// missing, runs its statements one by one, ignoring a statement that fails (a
// column that already exists). Nothing is shown. No version number is kept:
// the columns and tables present are the schema's state.
// Step names: "isaret", "ISBN", "profilId", "cinsiyet", "yenikart" (which members were given a
// card of the member range); any other name does nothing.
void veritabaniGuncelleme(const QString& prmtr);

// The account table's edit-trail columns (adi2, username2, silen, silinme), for a
// database made before they existed. Run at every start after the four steps, so
// that saving an account never needs a repair.
void accountTrailUpgrade();

} // namespace vk
