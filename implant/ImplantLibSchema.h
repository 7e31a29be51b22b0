#pragma once
// The implant library store: an SQLite file "implantlib.sqlite" in the library folder, beside
// where the Access file "implantlib.mdb" of older installations lies, with the same three
// tables. A new row is written with its own ID, past every ID the store holds or gave, so that
// none comes back after a delete. The first merge of a package adds a fourth, StagedModelT: the
// model files a merge staged, noted with its rows.
#include <string>

namespace zect::zil {

inline constexpr const char* kLibraryStoreName = "implantlib.sqlite";
inline constexpr const char* kLibraryAccessName = "implantlib.mdb";
inline constexpr const char* kLibraryBackupName = "implantlib.sqlite.bak";

/// The library's three tables (ManufacturerT, ProductLineT, ImplantT).
const char* const* LibraryTableNames();
inline constexpr int kLibraryTableCount = 3;

/// Creates an empty store in an existing folder; false when one exists or it cannot be made.
/// Installing and tests make libraries with it; opening a library never does.
[[nodiscard]] bool CreateEmptyLibraryStore(const std::wstring& libraryFolder);

}  // namespace zect::zil
