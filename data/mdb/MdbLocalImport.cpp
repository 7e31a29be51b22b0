/*
 * Copies the named Access tables into a new SQLite file in two phases. Every table is first read
 * whole into memory, so a table that cannot be read is reported before anything is created on
 * disk. Then all tables are written in one transaction to a part file, which gets the final name
 * only after the commit.
 */
#include "data/mdb/MdbLocalImport.h"

#include <mdbtools.h>
#include <unistd.h>

#include <filesystem>

#include "data/mdb/MdbTableReader.h"
#include "data/mdb/SqliteHandles.h"
#include "platform/core/Paths.h"
#include "platform/core/Trace.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kContext = "Access import";

// The declared type sets the column's affinity. Values are bound as text, and SQLite itself turns
// "42" into an integer in an INTEGER column and "1.5" into a real in a REAL one. Codes not listed
// fall to TEXT, which keeps the characters as read.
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

bool CreateAndFill(sqlite3* db, const std::string& tableName, const MdbTableContent& content,
                   MdbKeyNumbers keys) {
  int autoNumberColumns = 0;
  // SQLite allows one primary key per table, so the key is set only when exactly one autonumber
  // column exists; with two, both become ordinary columns.
  for (const auto& column : content.columns) autoNumberColumns += column.autoNumber ? 1 : 0;

  const std::string table = sqlite::QuoteIdentifier(tableName);
  std::string create = "CREATE TABLE " + table + " (";
  std::string insert = "INSERT INTO " + table + " (";
  std::string placeholders;
  // Both statements grow together so that names and placeholders stay in step. A table T with
  // autonumber ID and text Name gives CREATE TABLE "T" ("ID" INTEGER PRIMARY KEY, "Name" TEXT) and
  // INSERT INTO "T" ("ID", "Name") VALUES (?, ?).
  for (std::size_t i = 0; i < content.columns.size(); ++i) {
    const MdbColumnInfo& column = content.columns[i];
    const std::string separator = i ? ", " : "";
    create += separator + sqlite::QuoteIdentifier(column.name) + " " + SqliteTypeFor(column);
    // New rows get the next number, as Access gives them.
    if (column.autoNumber && autoNumberColumns == 1) {
      create += " PRIMARY KEY";
      if (keys == MdbKeyNumbers::NeverReuse) create += " AUTOINCREMENT";
    }
    insert += separator + sqlite::QuoteIdentifier(column.name);
    placeholders += separator + "?";
  }
  create += ")";
  insert += ") VALUES (" + placeholders + ")";

  if (!sqlite::Execute(db, create, kContext)) return false;
  sqlite::Statement statement = sqlite::Prepare(db, insert, kContext);
  if (!statement) return false;
  for (const auto& row : content.rows) {
    sqlite3_reset(statement.get());
    // A reset keeps the old bindings; without this call a null field would repeat the value of the
    // row before.
    sqlite3_clear_bindings(statement.get());
    for (std::size_t i = 0; i < row.size(); ++i) {
      // Parameters count from 1, columns from 0. A field without a value stays unbound and is
      // stored as NULL.
      if (row[i]) sqlite::BindText(statement.get(), static_cast<int>(i + 1), *row[i]);
    }
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
      plat::TraceUtf8(std::string(kContext) + ": " + sqlite3_errmsg(db));
      return false;
    }
  }
  return true;
}

}  // namespace

MdbImportResult ImportMdbTablesHere(const std::wstring& mdbPath,
                                    const std::vector<std::string>& tableNames,
                                    const std::wstring& storePath, MdbKeyNumbers keys) {
  std::vector<MdbTableContent> tables(tableNames.size());
  for (std::size_t i = 0; i < tableNames.size(); ++i) {
    if (ReadMdbTable(mdbPath, tableNames[i], tables[i]) != MdbReadResult::Ok) {
      plat::OutputDebugStringW(L"Access import: cannot read " + mdbPath);
      return MdbImportResult::ReadFailed;
    }
  }

  // Build beside the target and rename, so a half import never becomes the store.
  const std::string finalPath = plat::NativePath(storePath);
  // The process id keeps simultaneous imports apart. ImportMdbTables builds the same name from the
  // child's id to delete the file after a time-out, so the two must change together.
  const std::string partPath = finalPath + ".part" + std::to_string(::getpid());
  std::error_code ignored;
  fs::remove(partPath, ignored);
  bool filled = false;
  {
    // The connection lives only in this block: it must be closed before the file is renamed or
    // removed. After a failure no COMMIT runs, and closing drops the open transaction.
    sqlite::Database db = sqlite::Open(partPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    filled = db && sqlite::Execute(db.get(), "BEGIN", kContext);
    for (std::size_t i = 0; filled && i < tables.size(); ++i)
      filled = CreateAndFill(db.get(), tableNames[i], tables[i], keys);
    filled = filled && sqlite::Execute(db.get(), "COMMIT", kContext);
  }
  if (!filled) {
    fs::remove(partPath, ignored);
    return MdbImportResult::WriteFailed;
  }
  // link() refuses to replace a store another process finished first; file systems
  // without hard links get a plain rename.
  if (::link(partPath.c_str(), finalPath.c_str()) != 0 && !fs::exists(finalPath)) {
    std::error_code renameError;
    fs::rename(partPath, finalPath, renameError);
    if (renameError) {
      fs::remove(partPath, ignored);
      return MdbImportResult::WriteFailed;
    }
    return MdbImportResult::Ok;
  }
  // Reached when link() succeeded and the file has two names, or when a store already stands at
  // the final path. Either way only the part name goes, and an existing store counts as Ok.
  fs::remove(partPath, ignored);
  return MdbImportResult::Ok;
}
