// Copying Access tables into an SQLite file: IDs kept, all or nothing, key numbering.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/mdb/MdbImport.h"
#include "data/mdb/SqliteHandles.h"
#include "support/AccessFixture.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::pair<long long, std::string>> Users(sqlite3* db) {
  std::vector<std::pair<long long, std::string>> rows;
  sqlite::Statement s = sqlite::Prepare(db, "SELECT id, UserName FROM FPdev ORDER BY id", "test");
  while (s && sqlite3_step(s.get()) == SQLITE_ROW)
    rows.emplace_back(sqlite3_column_int64(s.get(), 0),
                      reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1)));
  return rows;
}

}  // namespace

TEST(MdbImport, KeepsIdsAndLeavesTheAccessFileAlone) {
  ScratchFolder scratch("tolvane-mdb");
  const fs::path mdb = UnpackAccessFixture(scratch.Path(), "testodbc.mdb");
  if (mdb.empty()) GTEST_SKIP() << "no Access fixture (package fp-units-db)";
  const auto sizeBefore = fs::file_size(mdb);
  const auto timeBefore = fs::last_write_time(mdb);

  int n = 0;
  for (MdbKeyNumbers keys : {MdbKeyNumbers::NextFree, MdbKeyNumbers::NeverReuse}) {
    const fs::path store = scratch.Path() / ("store" + std::to_string(n++) + ".sqlite");
    ASSERT_EQ(ImportMdbTables(mdb.wstring(), {"FPdev"}, store.wstring(), keys),
              MdbImportResult::Ok);
    sqlite::Database db = sqlite::Open(store.string(), SQLITE_OPEN_READWRITE);
    ASSERT_TRUE(db);
    const auto users = Users(db.get());
    ASSERT_GE(users.size(), 4u);
    EXPECT_EQ(users[0], std::make_pair(1LL, std::string("Michael Van Canneyt")));
    EXPECT_EQ(users[1], std::make_pair(2LL, std::string("Florian Klaempfl")));
  }
  EXPECT_EQ(fs::file_size(mdb), sizeBefore);
  EXPECT_EQ(fs::last_write_time(mdb), timeBefore);
}

TEST(MdbImport, AMissingTableOrAFileThatIsNoAccessFileLeavesNoStore) {
  ScratchFolder scratch("tolvane-mdb");
  const fs::path fake = scratch.Path() / "fake.mdb";
  std::ofstream(fake) << "not an Access file";
  const fs::path store = scratch.Path() / "store.sqlite";
  EXPECT_EQ(ImportMdbTables(fake.wstring(), {"FPdev"}, store.wstring()),
            MdbImportResult::ReadFailed);
  EXPECT_FALSE(fs::exists(store));

  const fs::path mdb = UnpackAccessFixture(scratch.Path(), "testodbc.mdb");
  if (mdb.empty()) GTEST_SKIP() << "no Access fixture (package fp-units-db)";
  EXPECT_EQ(ImportMdbTables(mdb.wstring(), {"FPdev", "ImplantT"}, store.wstring()),
            MdbImportResult::ReadFailed);
  EXPECT_FALSE(fs::exists(store));
  for (const auto& entry : fs::directory_iterator(scratch.Path()))
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}
