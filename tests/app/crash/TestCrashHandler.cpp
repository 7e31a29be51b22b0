// A crashing child leaves the dump files, moves the project archive aside and is restarted.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "app/crash/CrashHelper.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
extern char** environ;

namespace {

std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

fs::path VictimProgram() {
  const char* build = std::getenv("TOLVANE_BUILD_DIR");
  return fs::path(build ? build : ".") / "tests" / "app" / "crash" / "CrashVictim";
}

/// Runs program with args and the marker variable; returns the wait status.
int RunVictim(const fs::path& program, const std::vector<std::string>& args, const fs::path& marker) {
  std::vector<std::string> env{"TOLVANE_CRASH_MARKER=" + marker.string()};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TOLVANE_CRASH_MARKER=", 21) != 0) env.push_back(*e);
  std::vector<char*> envp, argv{const_cast<char*>(program.c_str())};
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

}  // namespace

TEST(CrashHandler, FileStemIsTheLocalTime) {
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(CrashFileStem(1583416987), "ZE_Tolvane_20200305_140307");
}

TEST(CrashHandler, CrashLeavesDumpMovesArchiveAndRestarts) {
  if (!fs::exists(VictimProgram())) GTEST_SKIP() << "CrashVictim not built";
  struct {
    const char* kind;
    int signal;
  } cases[] = {{"segv", SIGSEGV}, {"fpe", SIGFPE}, {"abort", SIGABRT},
               {"ill", SIGILL},   {"bus", SIGBUS}, {"terminate", SIGABRT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ScratchFolder root("tolvane-crash");
    const fs::path bin = root.Path() / "Bin";
    fs::create_directories(bin);
    const fs::path program = bin / "tolvane";
    fs::copy_file(VictimProgram(), program);
    const fs::path solution = root.Path() / "CT-DATA" / "solution";
    fs::create_directories(solution);
    const fs::path archive = solution / "1.2.3Li Implant Project.IMPdata";
    std::ofstream(archive) << "project";
    const fs::path marker = root.Path() / "restarted";

    const int status = RunVictim(program, {c.kind, archive.string()}, marker);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);

    // The archive is moved aside, not deleted.
    EXPECT_FALSE(fs::exists(archive));
    int moved = 0;
    for (const auto& e : fs::directory_iterator(solution)) {
      EXPECT_TRUE(e.path().filename().string().starts_with(archive.filename().string() + ".crashed-"));
      EXPECT_EQ(FileText(e.path()), "project");
      ++moved;
    }
    EXPECT_EQ(moved, 1);

    // One dump and (with a display) one screenshot with the same time stamp.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(bin / "dump")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    const bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    ASSERT_EQ(names.size(), display ? 2u : 1u);
    std::smatch match;
    const std::string dumpName = names.back();
    ASSERT_TRUE(std::regex_match(dumpName, match, std::regex(R"((ZE_Tolvane_\d{8}_\d{6})\.dmp)")));
    if (display) {
      EXPECT_EQ(names.front(), match[1].str() + ".bmp");
      EXPECT_EQ(FileText(bin / "dump" / names.front()).substr(0, 2), "BM");
    }
    const std::string dump = FileText(bin / "dump" / dumpName);
    EXPECT_NE(dump.find("backtrace of the crashing thread:\n"), std::string::npos);
    EXPECT_NE(dump.find(program.string() + "("), std::string::npos) << dump;  // a frame of the program
    EXPECT_NE(dump.find("modules:\n"), std::string::npos);

    // The restart runs without a command line once the crashed process is gone.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(marker) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // ... with no signal blocked and none of the crashed run's descriptors.
    EXPECT_EQ(FileText(marker), "restarted with 1 argument\nSigBlk:\t0000000000000000\n");
  }
}
