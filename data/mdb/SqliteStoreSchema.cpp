#include "data/mdb/SqliteStoreSchema.h"

#include <string>

#include "data/mdb/SqliteHandles.h"
#include "platform/core/Trace.h"

namespace sqlite {

StoreSchema CheckStoreSchema(sqlite3* db, std::string_view context) {
  // SQLite builds the schema from the statements it keeps (the type column is not read), and
  // writes those of tables and indexes with these very words: any other statement is a
  // trigger (run at the program's writes), a view (run at its reads), a virtual table (its
  // module takes both) or a crafted row. Automatic indexes keep no statement.
  Statement query = Prepare(db,
                            "SELECT 1 FROM sqlite_master WHERE sql IS NOT NULL AND NOT ("
                            "sql LIKE 'CREATE TABLE %' OR sql LIKE 'CREATE INDEX %' OR "
                            "sql LIKE 'CREATE UNIQUE INDEX %') LIMIT 1",
                            context);
  if (!query) return StoreSchema::Unreadable;
  switch (sqlite3_step(query.get())) {
    case SQLITE_ROW: return StoreSchema::RunsOwnSql;
    case SQLITE_DONE: return StoreSchema::Plain;
    default:
      plat::TraceUtf8(std::string(context) + ": " + sqlite3_errmsg(db));
      return StoreSchema::Unreadable;
  }
}

}  // namespace sqlite
