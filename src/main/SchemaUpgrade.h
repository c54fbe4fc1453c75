#pragma once
#include <QList>
#include <QString>
#include "shared/Numbers.h"

namespace vk {

// Brings an older library database up to date in place, one named step at a time:
// each step probes for what it adds (PRAGMA table_info) and, when something is
// missing, runs its statements one by one, ignoring a statement that fails (a
// column that already exists). No version number is kept: the columns and tables
// present are the schema's state.
// Step names: "isaret", "ISBN", "profilId", "cinsiyet", "yenikart" (which members were given a
// card of the member range), "eskikart" (which members may still hold a card of the old form:
// every member of a library that had members before the range came); any other name does nothing. Only the "yenikart" step, when it
// runs, shows something: the labels printed before that now name another record
// (reportLabelsNamingAnotherRecord).
void veritabaniGuncelleme(const QString& prmtr);

// Tells the librarian which books' labels, printed before, are read as another record now: a
// whole code one book holds whose first reading another book holds, and codes of the members'
// range. Every row and every number stays as it is. Nothing is shown when there is none.
void reportLabelsNamingAnotherRecord();
// The text of that report; empty when there is nothing to tell.
QString labelsNamingAnotherRecordText(const QList<LabelNamingAnother>& pairs, const QList<BookNamed>& memberCodes);

// The account table's edit-trail columns (adi2, username2, silen, silinme), for a
// database made before they existed. Run at every start after the four steps, so
// that saving an account never needs a repair.
void accountTrailUpgrade();

} // namespace vk
