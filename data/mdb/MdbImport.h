#pragma once
// Copies tables of an existing Access (.mdb) file into a new SQLite file, read-only on the
// Access side. libmdb reads one table at a time and knows no joins: stores that join copy
// their tables here and join in SQLite. The reading runs in a child process (the reader
// program "tolvane-mdbread" beside the executable) with a memory limit and a time-out: a
// damaged file that makes libmdb loop, allocate without end or crash is refused instead. The
// reader ends when the importing process does.
#include <cstdint>
#include <string>
#include <vector>

enum class MdbImportResult {
  Ok = 0,
  ReadFailed,   ///< not an Access file, a table is missing, or the reader crashed (its memory)
  WriteFailed,  ///< the SQLite file cannot be made
  TimedOut,     ///< the reader was still reading at the time-out, and was ended
};

/// How the one autonumber column of a table becomes the SQLite key.
enum class MdbKeyNumbers {
  NextFree,   ///< INTEGER PRIMARY KEY: the next number after the largest
  NeverReuse, ///< also AUTOINCREMENT: numbers of deleted rows never come back
};

/// What one import may take: the reader is ended at the time-out and its allocations fail
/// past the memory limit (address space).
struct MdbImportBounds {
  int timeoutMs = 60000;
  std::uint64_t memoryBytes = std::uint64_t{2} << 30;
};

/// Copies the tables (all columns, values as read, IDs kept) into a new file at storePath.
/// The file appears only when every table is complete.
[[nodiscard]] MdbImportResult ImportMdbTables(const std::wstring& mdbPath,
                                              const std::vector<std::string>& tableNames,
                                              const std::wstring& storePath,
                                              MdbKeyNumbers keys = MdbKeyNumbers::NextFree,
                                              const MdbImportBounds& bounds = {});

/// The reader program ImportMdbTables runs: the one beside the executable, or the one the
/// environment variable TOLVANE_MDBREAD names (tests run the one they built); empty when it
/// is not found.
std::wstring MdbReaderProgram();
