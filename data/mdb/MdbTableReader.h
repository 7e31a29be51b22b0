#pragma once
// Reads one table of an existing Access (.mdb) file, read-only, through libmdb.
#include <optional>
#include <string>
#include <vector>

struct MdbColumnInfo {
  std::string name;  ///< UTF-8
  int mdbType = 0;   ///< libmdb's type code (MDB_TEXT, MDB_LONGINT, ...)
  bool autoNumber = false;
};

struct MdbTableContent {
  std::vector<MdbColumnInfo> columns;
  /// One value per column, as text (UTF-8; dates "YYYY-MM-DD HH:MM:SS"); nullopt for
  /// null fields and for OLE objects, which are not read.
  std::vector<std::vector<std::optional<std::string>>> rows;
};

enum class MdbReadResult { Ok, CannotOpen, NoSuchTable };

/// Reads the table tableName of the file; content is filled only for Ok.
[[nodiscard]] MdbReadResult ReadMdbTable(const std::wstring& mdbPath, const std::string& tableName,
                                         MdbTableContent& content);
