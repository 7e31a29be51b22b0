/*
 * Adds rows to an image index kept as an SQLite store beside an Access database.
 * InsertImageIndexRow is the main path: when the store is missing it has ImportMdbIntoSqlite copy
 * the Access table into a partial file and put that in place, then it inserts the row. Once the
 * store exists the Access file is not read again here, so later changes to it do not reach the
 * store. Values travel as text, and the column types chosen at import decide how SQLite keeps
 * them.
 */
#include "app/shell/ImageIndexStore.h"

#include <mdbtools.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/shell/MdbTableReader.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/core/Trace.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kImageTable = "ImageDB";
// How long a call waits for another connection's lock before it fails as busy.
constexpr int kBusyTimeoutMs = 2000;

// sqlite3_close refuses while statements are still open, so a Statement must be declared after its
// Database and thus destroyed first.
struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinaliser {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinaliser>;

Database OpenDatabase(const std::string& path, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // SQLite usually hands out a handle even when opening fails; owning it before the check gets it
  // closed.
  Database db(raw);
  if (rc != SQLITE_OK) {
    return nullptr;
  }
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  return db;
}

Statement Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    plat::TraceUtf8(std::string("image index: ") + sqlite3_errmsg(db));
    return nullptr;
  }
  return Statement(raw);
}

bool Execute(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
  if (!ok) {
    plat::TraceUtf8(std::string("image index: ") + (message ? message : "?"));
  }
  // Freeing null is allowed, so success needs no separate path.
  sqlite3_free(message);
  return ok;
}

// Identifiers cannot be bound: quote them, doubling any quote inside.
std::string QuoteIdentifier(const std::string& name) {
  std::string quoted = "\"";
  for (char ch : name) {
    // A column named a"b becomes "a""b", which SQLite reads as one name.
    quoted += ch;
    if (ch == '"') quoted += '"';
  }
  return quoted + "\"";
}

// The declared type sets the column's affinity: the text "12" bound to an INTEGER column is kept
// as the number 12. Types not listed become TEXT.
const char* SqliteTypeFor(const MdbColumnInfo& column) {
  switch (column.mdbType) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX: return "INTEGER";
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: return "REAL";
    case MDB_OLE:
    case MDB_BINARY: return "BLOB";
    default: return "TEXT";
  }
}

// Runs as one transaction. On false it may still be open; the caller then closes the connection,
// which rolls it back, and deletes the file.
bool CreateAndFill(sqlite3* db, const std::string& tableName, const MdbTableContent& content) {
  // Counted beforehand because a table takes only one PRIMARY KEY clause; with two such columns
  // neither gets it. A single INTEGER one becomes the row id, which SQLite fills in when an insert
  // leaves it out.
  int autoNumberColumns = 0;
  for (const auto& column : content.columns) autoNumberColumns += column.autoNumber ? 1 : 0;

  std::string create = "CREATE TABLE " + QuoteIdentifier(tableName) + " (";
  std::string insert = "INSERT INTO " + QuoteIdentifier(tableName) + " (";
  std::string placeholders;
  for (std::size_t i = 0; i < content.columns.size(); ++i) {
    const MdbColumnInfo& column = content.columns[i];
    const std::string separator = i ? ", " : "";
    create += separator + QuoteIdentifier(column.name) + " " + SqliteTypeFor(column);
    // New rows get the next number, as Access gives them.
    if (column.autoNumber && autoNumberColumns == 1) create += " PRIMARY KEY";
    insert += separator + QuoteIdentifier(column.name);
    placeholders += separator + "?";
  }
  create += ")";
  insert += ") VALUES (" + placeholders + ")";

  if (!Execute(db, "BEGIN") || !Execute(db, create)) return false;
  Statement statement = Prepare(db, insert);
  if (!statement) return false;
  for (const auto& row : content.rows) {
    // A statement that has been stepped must be reset before it takes new values. Clearing the
    // bindings makes cells skipped below NULL instead of repeating the previous row's value.
    sqlite3_reset(statement.get());
    sqlite3_clear_bindings(statement.get());
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (row[i]) {
        // Parameters count from 1, so cell 0 goes to parameter 1.
        sqlite3_bind_text(statement.get(), static_cast<int>(i + 1), row[i]->data(),
                          static_cast<int>(row[i]->size()), SQLITE_TRANSIENT);
      }
    }
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
      plat::TraceUtf8(std::string("image index import: ") + sqlite3_errmsg(db));
      return false;
    }
  }
  return Execute(db, "COMMIT");
}

}  // namespace

std::wstring ImageIndexStorePath(const std::wstring& mdbPath) {
  // A dot counts as an extension only after the last slash: /data/index.mdb gives
  // /data/index.sqlite, and /data.v2/index gives /data.v2/index.sqlite.
  const auto slash = mdbPath.rfind(L'/');
  const auto dot = mdbPath.rfind(L'.');
  const bool hasExtension =
      dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
  return (hasExtension ? mdbPath.substr(0, dot) : mdbPath) + L".sqlite";
}

ImageIndexResult ImportMdbIntoSqlite(const std::wstring& mdbPath, const std::string& tableName,
                                     const std::wstring& storePath) {
  MdbTableContent content;
  // The whole table is read into memory first, so a failed read leaves no file behind.
  const MdbReadResult read = ReadMdbTable(mdbPath, tableName, content);
  if (read != MdbReadResult::Ok) {
    plat::OutputDebugStringW(L"image index: cannot import " + mdbPath);
    return ImageIndexResult::ImportFailed;
  }

  // Build beside the target and rename, so a half import never becomes the store.
  const std::string finalPath = plat::NativePath(storePath);
  // The process id keeps two importing processes from writing to the same partial file.
  const std::string partPath = finalPath + ".part" + std::to_string(::getpid());
  std::error_code ignored;
  // Removes a leftover of the same name, in which CREATE TABLE would fail because the table
  // exists.
  fs::remove(partPath, ignored);
  bool filled = false;
  {
    // The inner block closes the database before its file is linked, renamed or removed.
    Database db = OpenDatabase(partPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    filled = db && CreateAndFill(db.get(), tableName, content);
  }
  if (!filled) {
    fs::remove(partPath, ignored);
    return ImageIndexResult::ImportFailed;
  }
  // link() refuses to replace a store another process finished first; file systems
  // without hard links get a plain rename.
  if (::link(partPath.c_str(), finalPath.c_str()) != 0 && !fs::exists(finalPath)) {
    std::error_code renameError;
    fs::rename(partPath, finalPath, renameError);
    if (renameError) {
      fs::remove(partPath, ignored);
      return ImageIndexResult::WriteFailed;
    }
    return ImageIndexResult::Ok;
  }
  // Reached when the link was made or another process's store is already there. After a link both
  // names lead to the same file, so only the extra name goes; in the other case this import is
  // dropped and the existing store counts as success.
  fs::remove(partPath, ignored);
  return ImageIndexResult::Ok;
}

ImageIndexResult InsertImageIndexRow(const std::wstring& mdbPath, const ImageIndexRow& row) {
  const std::wstring storePath = ImageIndexStorePath(mdbPath);
  const std::string nativeStore = plat::NativePath(storePath);
  std::error_code error;
  // With the error argument exists does not throw; a path that cannot be checked counts as
  // missing.
  if (!fs::exists(nativeStore, error)) {
    if (!fs::exists(plat::NativePath(mdbPath), error)) {
      return ImageIndexResult::NoDatabase;
    }
    const ImageIndexResult imported = ImportMdbIntoSqlite(mdbPath, kImageTable, storePath);
    if (imported != ImageIndexResult::Ok) {
      return imported;
    }
  }

  // Opened without the create flag, so a store that has vanished gives an error and not a new
  // database without the table.
  Database db = OpenDatabase(nativeStore, SQLITE_OPEN_READWRITE);
  // An empty row would produce a column list without names, which is not valid SQL.
  if (!db || row.empty()) {
    return ImageIndexResult::WriteFailed;
  }
  // Columns are named, so the row may come in any order and leave some out; those get NULL, or the
  // next number in the key column.
  std::string sql = std::string("INSERT INTO ") + kImageTable + " (";
  std::string placeholders;
  for (std::size_t i = 0; i < row.size(); ++i) {
    sql += (i ? ", " : "") + QuoteIdentifier(row[i].first);
    placeholders += i ? ", ?" : "?";
  }
  sql += ") VALUES (" + placeholders + ")";
  Statement statement = Prepare(db.get(), sql);
  if (!statement) {
    return ImageIndexResult::WriteFailed;
  }
  for (std::size_t i = 0; i < row.size(); ++i) {
    sqlite3_bind_text(statement.get(), static_cast<int>(i + 1), row[i].second.data(),
                      static_cast<int>(row[i].second.size()), SQLITE_TRANSIENT);
  }
  // No transaction is open here, so this one step also commits the row.
  if (sqlite3_step(statement.get()) != SQLITE_DONE) {
    plat::TraceUtf8(std::string("image index: ") + sqlite3_errmsg(db.get()));
    return ImageIndexResult::WriteFailed;
  }
  return ImageIndexResult::Ok;
}
