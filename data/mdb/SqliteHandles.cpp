/*
 * Wraps SQLite's C calls so that connections and statements release themselves and failures come
 * back as null or false. Prepare and Execute also trace the reason under the caller's context.
 * Transaction builds on Execute: it begins in the constructor and rolls back in the destructor
 * unless Commit succeeded.
 */
#include "data/mdb/SqliteHandles.h"

#include "platform/core/Trace.h"

namespace sqlite {

namespace {
constexpr int kBusyTimeoutMs = 2000;
}

Database Open(const std::string& path, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // SQLite usually returns a handle even when opening fails, and it must be closed; taking
  // ownership before the check ensures that.
  Database db(raw);
  if (rc != SQLITE_OK) return nullptr;
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  // Whatever the library's default: a foreign key of an outside store's own would delete or
  // change rows (ON DELETE CASCADE, SET NULL) at the program's writes.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_FKEY, 0, static_cast<int*>(nullptr));
  return db;
}

Statement Prepare(sqlite3* db, std::string_view sql, std::string_view context) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) !=
      SQLITE_OK) {
    plat::TraceUtf8(std::string(context) + ": " + sqlite3_errmsg(db));
    return nullptr;
  }
  return Statement(raw);
}

bool Execute(sqlite3* db, std::string_view sql, std::string_view context) {
  char* message = nullptr;
  // sqlite3_exec needs a terminated string, which a string_view does not promise.
  const std::string text(sql);
  const bool ok = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
  if (!ok) plat::TraceUtf8(std::string(context) + ": " + (message ? message : "?"));
  sqlite3_free(message);
  return ok;
}

std::string QuoteIdentifier(std::string_view name) {
  std::string quoted = "\"";
  // A quote inside the name is doubled: a"b becomes "a""b".
  for (char ch : name) {
    quoted += ch;
    if (ch == '"') quoted += '"';
  }
  return quoted + "\"";
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go once this returns.
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                    SQLITE_TRANSIENT);
}

Transaction::Transaction(sqlite3* db, std::string_view context)
    : db_(db), context_(context), open_(Execute(db, "BEGIN", context)) {}

Transaction::~Transaction() {
  if (open_) Execute(db_, "ROLLBACK", context_);
}

bool Transaction::Commit() {
  // After a failed COMMIT open_ stays true, so the destructor still rolls back.
  open_ = !Execute(db_, "COMMIT", context_);
  return !open_;
}

}  // namespace sqlite
