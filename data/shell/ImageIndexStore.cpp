/*
 * Turns an Access path into the path of a sibling SQLite file and adds single rows of text values
 * to its ImageDB table. InsertImageIndexRow drives everything: it finds the store, has
 * ImportMdbIntoSqlite create it when it is missing, checks the schema, and then prepares, binds
 * and runs one INSERT. No connection outlives the call, so nothing is shared between two inserts
 * except the file itself.
 */
#include "data/shell/ImageIndexStore.h"

#include <filesystem>
#include <memory>

#include "data/mdb/MdbImport.h"
#include "data/mdb/SqliteHandles.h"
#include "data/mdb/SqliteStoreSchema.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/core/Trace.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kImageTable = "ImageDB";
constexpr const char* kContext = "image index";

}  // namespace

// A dot counts as the start of an extension when it follows the last '/': "/d/patientdb.mdb" gives
// "/d/patientdb.sqlite", while "/d/v1.2/index" has its dot in a folder name and becomes
// "/d/v1.2/index.sqlite".
std::wstring ImageIndexStorePath(const std::wstring& mdbPath) {
  const auto slash = mdbPath.rfind(L'/');
  const auto dot = mdbPath.rfind(L'.');
  const bool hasExtension =
      dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
  return (hasExtension ? mdbPath.substr(0, dot) : mdbPath) + L".sqlite";
}

// A failure to write the new store is reported as ImportFailed too, so WriteFailed from
// InsertImageIndexRow concerns a store that already existed or was fully imported.
ImageIndexResult ImportMdbIntoSqlite(const std::wstring& mdbPath, const std::string& tableName,
                                     const std::wstring& storePath) {
  switch (ImportMdbTables(mdbPath, {tableName}, storePath)) {
    case MdbImportResult::Ok: return ImageIndexResult::Ok;
    case MdbImportResult::ReadFailed:
    case MdbImportResult::TimedOut: return ImageIndexResult::ImportFailed;
    case MdbImportResult::WriteFailed: break;
  }
  return ImageIndexResult::ImportFailed;
}

ImageIndexResult InsertImageIndexRow(const std::wstring& mdbPath, const ImageIndexRow& row,
                                     std::string* reason) {
  const std::wstring storePath = ImageIndexStorePath(mdbPath);
  const std::string nativeStore = plat::NativePath(storePath);
  std::error_code error;
  // The import runs just while the store is missing; once it exists, the Access file is not looked
  // at again. With the error_code overload a path that cannot be examined counts as missing
  // instead of throwing.
  if (!fs::exists(nativeStore, error)) {
    if (!fs::exists(plat::NativePath(mdbPath), error)) {
      return ImageIndexResult::NoDatabase;
    }
    const ImageIndexResult imported = ImportMdbIntoSqlite(mdbPath, kImageTable, storePath);
    if (imported != ImageIndexResult::Ok) {
      return imported;
    }
  }

  // Without SQLITE_OPEN_CREATE, a store that vanished since the test above fails to open instead
  // of coming back as an empty database.
  sqlite::Database db = sqlite::Open(nativeStore, SQLITE_OPEN_READWRITE);
  const auto failed = [&db, reason] {
    if (reason) *reason = db ? sqlite3_errmsg(db.get()) : "the store cannot be opened";
    return ImageIndexResult::WriteFailed;
  };
  // An empty row would build "() VALUES ()", which is not valid SQL.
  if (!db || row.empty()) {
    return failed();
  }
  // Other programs write this store too: a trigger of theirs would run at the insert.
  switch (sqlite::CheckStoreSchema(db.get(), kContext)) {
    case sqlite::StoreSchema::Plain: break;
    case sqlite::StoreSchema::RunsOwnSql: return ImageIndexResult::Refused;
    case sqlite::StoreSchema::Unreadable: return failed();
  }
  // OR ABORT overrides the table's own conflict rule: another program's REPLACE would delete the
  // record the insert collides with, its IGNORE drop this one unseen.
  std::string sql = std::string("INSERT OR ABORT INTO ") + kImageTable + " (";
  std::string placeholders;
  // Columns and placeholders grow in step: a row with Dir and Mode gives two quoted names and "?,
  // ?". The values stay out of the SQL text, so quotes in a path cannot alter the statement.
  for (std::size_t i = 0; i < row.size(); ++i) {
    sql += (i ? ", " : "") + sqlite::QuoteIdentifier(row[i].first);
    placeholders += i ? ", ?" : "?";
  }
  sql += ") VALUES (" + placeholders + ")";
  sqlite::Statement statement = sqlite::Prepare(db.get(), sql, kContext);
  if (!statement) {
    return failed();
  }
  // SQLite numbers parameters from 1, hence i + 1.
  for (std::size_t i = 0; i < row.size(); ++i) {
    sqlite::BindText(statement.get(), static_cast<int>(i + 1), row[i].second);
  }
  if (sqlite3_step(statement.get()) != SQLITE_DONE) {
    plat::TraceUtf8(std::string("image index: ") + sqlite3_errmsg(db.get()));
    return failed();
  }
  return ImageIndexResult::Ok;
}
