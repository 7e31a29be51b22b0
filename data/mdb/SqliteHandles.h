#pragma once
// Owned SQLite connections and statements, and the few calls every SQLite store makes.
#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace sqlite {

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinaliser {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinaliser>;

/// Opens the file with the flags (SQLITE_OPEN_...) and a busy timeout, foreign keys not
/// enforced; null on failure.
Database Open(const std::string& path, int flags);
/// Null when SQLite refuses the statement (the reason goes to the trace with `context`).
Statement Prepare(sqlite3* db, std::string_view sql, std::string_view context);
/// Runs statements without results; false (reason traced) on failure.
bool Execute(sqlite3* db, std::string_view sql, std::string_view context);
/// An identifier quoted for a statement (identifiers cannot be bound).
std::string QuoteIdentifier(std::string_view name);
/// Binds UTF-8 text to parameter index (from 1).
void BindText(sqlite3_stmt* statement, int index, std::string_view text);

/// Keeps a transaction open until committed; rolls it back otherwise.
class Transaction {
 public:
  Transaction(sqlite3* db, std::string_view context);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool Started() const { return open_; }
  bool Commit();

 private:
  sqlite3* db_;
  std::string context_;
  bool open_;
};

}  // namespace sqlite
