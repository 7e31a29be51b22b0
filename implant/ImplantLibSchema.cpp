/*
 * Holds the library's table names and SQL schema, and builds a new store from them in a folder
 * that has none.
 */
#include "implant/ImplantLibSchema.h"

#include <filesystem>

#include "data/mdb/SqliteHandles.h"
#include "platform/core/Paths.h"

namespace zect::zil {

namespace {

constexpr const char* kTables[] = {"ManufacturerT", "ProductLineT", "ImplantT"};

// One transaction, so the three tables appear together or not at all. AUTOINCREMENT keeps SQLite
// from giving a deleted row's ID out again.
constexpr const char* kSchema =
    "BEGIN;"
    "CREATE TABLE ManufacturerT (ManufacturerID INTEGER PRIMARY KEY AUTOINCREMENT, "
    "ManufacturerName TEXT);"
    "CREATE TABLE ProductLineT (ProductLineID INTEGER PRIMARY KEY AUTOINCREMENT, "
    "ManufacturerID INTEGER, ProductLineName TEXT);"
    "CREATE TABLE ImplantT (ImplantID INTEGER PRIMARY KEY AUTOINCREMENT, ManufacturerID INTEGER, "
    "ProductLineID INTEGER, ModelNumber TEXT, OcclusalDiameter REAL, ApicalDiameter REAL, "
    "ImplantLength REAL, ImplantColor INTEGER, DataFilepath TEXT);"
    "COMMIT;";

}  // namespace

const char* const* LibraryTableNames() { return kTables; }

bool CreateEmptyLibraryStore(const std::wstring& libraryFolder) {
  namespace fs = std::filesystem;
  const fs::path folder(plat::NativePath(libraryFolder));
  const fs::path store = folder / kLibraryStoreName;
  std::error_code error;
  // Refusing an existing store also means the removal below can only hit a file made by this call.
  if (!fs::is_directory(folder, error) || fs::exists(store, error)) return false;
  bool made = false;
  {
    // The inner scope closes the database before the removal, as Windows does not delete a file
    // that SQLite still holds open.
    sqlite::Database db = sqlite::Open(store.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    made = db && sqlite::Execute(db.get(), kSchema, "implant library");
  }
  if (!made) fs::remove(store, error);
  return made;
}

}  // namespace zect::zil
