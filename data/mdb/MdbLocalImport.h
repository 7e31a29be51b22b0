#pragma once
// The Access import itself, in this process: libmdb has no bounds of its own on a damaged
// file (it may loop, allocate without end or crash), so only the reader program runs it;
// everything else calls ImportMdbTables (MdbImport.h), which runs that program bounded.
#include <string>
#include <vector>

#include "data/mdb/MdbImport.h"

/// ImportMdbTables without bounds, in the calling process.
[[nodiscard]] MdbImportResult ImportMdbTablesHere(const std::wstring& mdbPath,
                                                  const std::vector<std::string>& tableNames,
                                                  const std::wstring& storePath,
                                                  MdbKeyNumbers keys);
