// Copying Access tables into an SQLite file: IDs kept, all or nothing, key numbering, and
// damaged files refused within the time-out and the memory limit; the reader never outlives
// the importer.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "data/mdb/MdbImport.h"
#include "data/mdb/MdbReaderExit.h"
#include "data/mdb/SqliteHandles.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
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

// The Access file that makes libmdb loop for ever.
fs::path LoopingCopy(const fs::path& mdb) {
  const fs::path loops = mdb.parent_path() / "loops.mdb";
  fs::copy_file(mdb, loops);
  fs::resize_file(loops, 42736);
  return loops;
}

struct ProcessState {
  std::string name;
  char state = '?';
  pid_t parent = 0;
};

// From /proc/<pid>/stat; nullopt once the process is gone.
std::optional<ProcessState> StateOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return std::nullopt;
  const auto open = text.find('('), close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return std::nullopt;
  ProcessState process;
  process.name = text.substr(open + 1, close - open - 1);
  std::istringstream(text.substr(close + 1)) >> process.state >> process.parent;
  return process;
}

bool IsReaderRunning(pid_t pid) {
  const auto process = StateOf(pid);
  return process && process->name == "tolvane-mdbread" && process->state != 'Z' &&
         process->state != 'X';
}

// A reader that `importer` started and that runs now; 0 when there is none.
pid_t RunningReaderOf(pid_t importer) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    const auto process = StateOf(pid);
    if (process && process->parent == importer && IsReaderRunning(pid)) return pid;
  }
  return 0;
}

// The reader that `importer` started, once it runs; 0 when none shows up in time.
pid_t ReaderStartedBy(pid_t importer) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (const pid_t reader = RunningReaderOf(importer)) return reader;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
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
// reading runs bounded outside this process: each is refused with what stopped it, no reader
// is left running, and no store or part file is left.
TEST(MdbImport, DamagedFilesAreRefusedWithinTheBounds) {
  ScratchFolder scratch("tolvane-mdb");
  const fs::path mdb = UnpackAccessFixture(scratch.Path(), "testodbc.mdb");
  if (mdb.empty()) GTEST_SKIP() << "no Access fixture (package fp-units-db)";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    MdbImportResult result;  ///< a reader ended at the time-out says so: a longer wait may help
  } cases[] = {
      {"loops.mdb", [](const fs::path& file) { fs::resize_file(file, 42736); },
       MdbImportResult::TimedOut},
      {"crashes.mdb",
       [](const fs::path& file) {
         std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
         out.seekp(4131);
         out.put('\x40');
         out.seekp(4148);
         out.put('\x80');
       },
       MdbImportResult::ReadFailed},
  };
  constexpr int kTimeoutMs = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path damaged = scratch.Path() / c.name;
    fs::copy_file(mdb, damaged);
    c.damage(damaged);
    const fs::path store = scratch.Path() / (std::string(c.name) + ".sqlite");
    EXPECT_EQ(ImportMdbTables(damaged.wstring(), {"FPdev"}, store.wstring(),
                              MdbKeyNumbers::NextFree, {kTimeoutMs}),
              c.result);
    // Ended, not left reading: the looping reader would take a core for ever.
    EXPECT_EQ(RunningReaderOf(getpid()), 0);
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

// A killed importer leaves no reader behind: the reader of a file that makes libmdb loop
// would otherwise take a core for ever.
TEST(MdbImport, TheReaderEndsWithTheImporter) {
  ScratchFolder scratch("tolvane-mdb");
  const fs::path mdb = UnpackAccessFixture(scratch.Path(), "testodbc.mdb");
  if (mdb.empty()) GTEST_SKIP() << "no Access fixture (package fp-units-db)";
  const fs::path loops = LoopingCopy(mdb);
  const fs::path store = scratch.Path() / "store.sqlite";

  const pid_t importer = fork();
  ASSERT_GE(importer, 0);
  if (importer == 0) {
    const auto result = ImportMdbTables(loops.wstring(), {"FPdev"}, store.wstring(),
                                        MdbKeyNumbers::NextFree, {600000});
    _exit(static_cast<int>(result));
  }
  const pid_t reader = ReaderStartedBy(importer);
  kill(importer, SIGKILL);
  waitpid(importer, nullptr, 0);
  ASSERT_NE(reader, 0) << "the reader never started";

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (IsReaderRunning(reader) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool outlived = IsReaderRunning(reader);
  if (outlived) kill(reader, SIGKILL);
  EXPECT_FALSE(outlived) << "the reader runs on without its importer";
}

// A parent that died before the reader armed its end left the reader to another process:
// the reader checks that its parent is the importer that named itself, and reads only then.
TEST(MdbImport, TheReaderReadsOnlyForTheImporterThatStartedIt) {
  ScratchFolder scratch("tolvane-mdb");
  const fs::path mdb = UnpackAccessFixture(scratch.Path(), "testodbc.mdb");
  if (mdb.empty()) GTEST_SKIP() << "no Access fixture (package fp-units-db)";
  const fs::path loops = LoopingCopy(mdb);
  plat::ProcessOptions options;
  options.hidden = true;
  options.endAtTimeout = true;
  struct Case {
    pid_t parent;
    const fs::path& file;
    int exitCode;
  } cases[] = {{getpid(), mdb, kMdbReaderOk}, {getppid(), loops, kMdbReaderBadArguments}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parent);
    const fs::path store = scratch.Path() / ("store" + std::to_string(n++) + ".sqlite");
    const auto run = plat::RunProcess(MdbReaderProgram(),
                                      {std::to_wstring(c.parent), L"2147483648", L"next",
                                       c.file.wstring(), store.wstring(), L"FPdev"},
                                      options, 20000);
    ASSERT_TRUE(run.finished) << "still reading at the time-out";
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(fs::exists(store), c.exitCode == kMdbReaderOk);
  }
}

// The installed program runs the reader beside it and nothing else; tests name the one they
// built through the environment.
TEST(MdbImport, TheReaderIsTheOneBesideTheProgramOrTheOneNamed) {
  const char* named = std::getenv("TOLVANE_MDBREAD");
  ASSERT_NE(named, nullptr) << "the test environment names the reader";
  const std::string built = named;
  EXPECT_EQ(MdbReaderProgram(), plat::WidePath(built));

  ScratchFolder scratch("tolvane-mdb");
  const fs::path notAProgram = scratch.Path() / "tolvane-mdbread";
  std::ofstream(notAProgram) << "#!/bin/sh\n";
  setenv("TOLVANE_MDBREAD", notAProgram.c_str(), 1);
  EXPECT_EQ(MdbReaderProgram(), L"") << "not executable";

  // No reader beside this test program: none at all, wherever the build put one.
  unsetenv("TOLVANE_MDBREAD");
  EXPECT_EQ(MdbReaderProgram(), L"");
  EXPECT_EQ(ImportMdbTables((scratch.Path() / "any.mdb").wstring(), {"FPdev"},
                            (scratch.Path() / "store.sqlite").wstring()),
            MdbImportResult::ReadFailed);
  setenv("TOLVANE_MDBREAD", built.c_str(), 1);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Under a hard address-space limit below the reader's own bound (ulimit -v 2000000) the
// reader takes the lower one and reads a sound file.
TEST(MdbImport, ALowerAddressSpaceLimitInForceBoundsTheReader) {
  ScratchFolder scratch("tolvane-mdb");
  const fs::path mdb = UnpackAccessFixture(scratch.Path(), "testodbc.mdb");
  if (mdb.empty()) GTEST_SKIP() << "no Access fixture (package fp-units-db)";
  const fs::path store = scratch.Path() / "store.sqlite";
  const pid_t importer = fork();
  ASSERT_GE(importer, 0);
  if (importer == 0) {
    const rlimit lower{2000000ull * 1024, 2000000ull * 1024};
    const bool read =
        setrlimit(RLIMIT_AS, &lower) == 0 &&
        ImportMdbTables(mdb.wstring(), {"FPdev"}, store.wstring()) == MdbImportResult::Ok;
    _exit(read ? 0 : 1);
  }
  int status = -1;
  waitpid(importer, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "refused: status " << status;
  sqlite::Database db = sqlite::Open(store.string(), SQLITE_OPEN_READWRITE);
  ASSERT_TRUE(db);
  EXPECT_GE(Users(db.get()).size(), 4u);
}
#endif
