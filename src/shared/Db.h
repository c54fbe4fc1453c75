#pragma once
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include "platform/Database.h"

namespace vk {

// The program's one database connection, opened at start-up.
Database* appDb();
// Opens the library database (creating the data folder, the file and its tables on a
// first start). False with a reason when it cannot be opened.
bool openAppDb(QString* error = nullptr);
// Adopts an already opened connection (tests); null closes.
void setAppDb(std::unique_ptr<Database> db);
void closeAppDb();

// Where the library database lies.
QString connectionString();

// The two shared query channels. A run replaces the channel's previous result.
// Values typed by users go in `params` and are bound, never spliced into the text.
// True when the statement ran; on failure the channel holds no result.
extern ResultSet queryRecordset;   // pair 1
extern ResultSet lookupRecordset;  // pair 2
bool runQuery(const QString& sql, bool closeAfter, const QVariantList& params = {});
bool runLookup(const QString& sql, bool closeAfter, const QVariantList& params = {});
// Closes the channel's result; false (the caller's failure) when none was open.
bool closeQuery(int pair);

// Jet date literals: "#m/d/yyyy#" and "#m/d/yyyy hh:mm#"; the database layer reads them.
QString sqlDate(const QDate& date);
QString sqlDateTime(const QDate& date, const QTime& time);

// Sets or clears the basket mark of one title (isBook) or one member.
void setMarkFlag(bool isBook, qint64 id, bool marked);

// Checks, asks and soft-deletes one title; `deleted` tells whether it was deleted.
// False when the copies could not be read or the delete failed (with the standard box).
bool deleteBook(qint64 titleId, bool& deleted);

} // namespace vk
