// Copying Access tables into an SQLite file: IDs kept, all or nothing, key numbering, and
// damaged files refused within the time-out and the memory limit.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "data/mdb/MdbImport.h"
#include "data/mdb/SqliteHandles.h"
#include "platform/core/Paths.h"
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

// Damaged Access files as found by fuzzing: libmdb loops on one and crashes on the other. The
// reading runs bounded outside this process: each is refused within the time-out, and no
// store or part file is left.
TEST(MdbImport, DamagedFilesAreRefusedWithinTheBounds) {
  ScratchFolder scratch("tolvane-mdb");
  const fs::path mdb = UnpackAccessFixture(scratch.Path(), "testodbc.mdb");
  if (mdb.empty()) GTEST_SKIP() << "no Access fixture (package fp-units-db)";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
  } cases[] = {
      {"loops.mdb", [](const fs::path& file) { fs::resize_file(file, 42736); }},
      {"crashes.mdb",
       [](const fs::path& file) {
         std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
         out.seekp(4131);
         out.put('\x40');
         out.seekp(4148);
         out.put('\x80');
       }},
  };
  constexpr int kTimeoutMs = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path damaged = scratch.Path() / c.name;
    fs::copy_file(mdb, damaged);
    c.damage(damaged);
    const fs::path store = scratch.Path() / (std::string(c.name) + ".sqlite");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ImportMdbTables(damaged.wstring(), {"FPdev"}, store.wstring(),
                              MdbKeyNumbers::NextFree, {kTimeoutMs}),
              MdbImportResult::ReadFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kTimeoutMs) * 10);
    EXPECT_FALSE(fs::exists(store));
  }
  for (const auto& entry : fs::directory_iterator(scratch.Path()))
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // The memory limit reaches the reader: too little for it to work at all.
  EXPECT_EQ(ImportMdbTables(mdb.wstring(), {"FPdev"}, (scratch.Path() / "small.sqlite").wstring(),
                            MdbKeyNumbers::NextFree, {60000, 1u << 20}),
            MdbImportResult::ReadFailed);
#endif
}

TEST(MdbImport, NonAsciiFileNames) {
  ScratchFolder scratch("tolvane-mdb");
  const fs::path mdb = UnpackAccessFixture(scratch.Path(), "testodbc.mdb");
  if (mdb.empty()) GTEST_SKIP() << "no Access fixture (package fp-units-db)";
  const fs::path folder = scratch.Path() / "Datenbank_ä_数据";
  fs::create_directory(folder);
  fs::copy_file(mdb, folder / "患者_ö.mdb");
  const fs::path store = folder / "患者_ö.sqlite";
  ASSERT_EQ(ImportMdbTables(plat::WidePath((folder / "患者_ö.mdb").string()), {"FPdev"},
                            plat::WidePath(store.string())),
            MdbImportResult::Ok);
  sqlite::Database db = sqlite::Open(store.string(), SQLITE_OPEN_READWRITE);
  ASSERT_TRUE(db);
  EXPECT_GE(Users(db.get()).size(), 4u);
}
