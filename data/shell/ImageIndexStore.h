#pragma once
// The image index on Linux: an SQLite file beside the configured Access path
// ("patientdb.mdb" -> "patientdb.sqlite") with table ImageDB and its columns. An existing
// Access file is imported into it once (read-only); otherwise the store must already exist.
#include <string>
#include <utility>
#include <vector>

/// The SQLite file that stands in for the Access file at mdbPath.
std::wstring ImageIndexStorePath(const std::wstring& mdbPath);

/// Result codes of the store operations.
enum class ImageIndexResult {
  Ok = 0,
  NoDatabase,    ///< neither the store nor an Access file to import exists
  ImportFailed,  ///< the Access file cannot be read or has no table ImageDB
  WriteFailed,   ///< SQLite refused (missing table or column, locked file, ...)
  Refused,       ///< the store holds triggers or views (sqlite::CheckStoreSchema): left as it is
};

/// Column name and text value, in the order they are to be set.
using ImageIndexRow = std::vector<std::pair<std::string, std::string>>;

/// Adds one row to ImageDB, importing the Access file first when the store is missing. A store
/// that would run statements of its own is refused before anything is written. On WriteFailed
/// `reason` (when given) gets SQLite's words for it.
[[nodiscard]] ImageIndexResult InsertImageIndexRow(const std::wstring& mdbPath,
                                                   const ImageIndexRow& row,
                                                   std::string* reason = nullptr);

/// Copies table tableName of the Access file into a new SQLite file at storePath (all
/// columns, values as read, IDs kept; one autonumber column becomes the integer key).
/// The file appears only when complete.
[[nodiscard]] ImageIndexResult ImportMdbIntoSqlite(const std::wstring& mdbPath,
                                                   const std::string& tableName,
                                                   const std::wstring& storePath);
