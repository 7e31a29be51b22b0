#pragma once
// Whether an SQLite store would run statements of its own: what the program refuses in every
// store it did not just make, before reading or writing anything else in it.
#include <sqlite3.h>

#include <string_view>

namespace sqlite {

enum class StoreSchema {
  Plain,       ///< tables and indexes only
  RunsOwnSql,  ///< a trigger, a view, a virtual table or any other statement of its own
  Unreadable,  ///< the schema cannot be read (not a store, damaged, locked, interrupted)
};

/// Reads the schema of the connection's main store: nothing is written and no statement of
/// the store runs. Call it on the connection that is to be used, before its first write
/// (failures are traced with `context`).
[[nodiscard]] StoreSchema CheckStoreSchema(sqlite3* db, std::string_view context);

}  // namespace sqlite
