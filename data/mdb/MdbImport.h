#pragma once
// Copies tables of an existing Access (.mdb) file into a new SQLite file, read-only on the
// Access side. libmdb reads one table at a time and knows no joins: stores that join copy
// their tables here and join in SQLite.
#include <string>
#include <vector>

enum class MdbImportResult {
  Ok = 0,
  ReadFailed,   ///< not an Access file, or a table is missing
  WriteFailed,  ///< the SQLite file cannot be made
};

/// How the one autonumber column of a table becomes the SQLite key.
enum class MdbKeyNumbers {
  NextFree,   ///< INTEGER PRIMARY KEY: the next number after the largest
  NeverReuse, ///< also AUTOINCREMENT: numbers of deleted rows never come back
};

/// Copies the tables (all columns, values as read, IDs kept) into a new file at storePath.
/// The file appears only when every table is complete.
[[nodiscard]] MdbImportResult ImportMdbTables(const std::wstring& mdbPath,
                                              const std::vector<std::string>& tableNames,
                                              const std::wstring& storePath,
                                              MdbKeyNumbers keys = MdbKeyNumbers::NextFree);
