#pragma once
// The SQL functions and the collation every connection gets; the connection only.
struct sqlite3;

namespace vk {

// TR_CI (Turkish order, case-insensitive), the Turkish LIKE (with and without
// ESCAPE), tr_upper, tr_lower and val.
void installSqlFunctions(sqlite3* db);

} // namespace vk
