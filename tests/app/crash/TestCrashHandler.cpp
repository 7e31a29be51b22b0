// A crashing child leaves the dump files, moves the project archive aside and is restarted,
// but not in a loop and not without a display.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <thread>

#include "app/crash/CrashHelper.h"
#include "app/crash/CrashRestartMark.h"
#include "app/crash/DisplayProbe.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
extern char** environ;

namespace {

/// Environment changes for a run: a value sets the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

fs::path VictimProgram() {
  const char* build = std::getenv("TOLVANE_BUILD_DIR");
  return fs::path(build ? build : ".") / "tests" / "app" / "crash" / "CrashVictim";
}

bool DisplayPresent() {
  const char* display = std::getenv("DISPLAY");
  return display && *display && XDisplayAnswers();
}

/// Runs program and returns its wait status; with timeoutSeconds > 0 a run that has not ended
/// by then is killed and -2 returned.
/// stdinFd, when not -1, is the program's standard input instead of /dev/null.
int RunProgram(const fs::path& program, const std::vector<std::string>& args,
               const EnvChanges& changes, int timeoutSeconds = 0, int stdinFd = -1) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!changes.contains(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  for (const auto& [name, value] : changes)
    if (value) env.push_back(name + "=" + *value);
  std::vector<char*> envp, argv{const_cast<char*>(program.c_str())};
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (timeoutSeconds <= 0) {
    waitpid(pid, &status, 0);
    return status;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -2;
}

/// The processes whose parent is this one.
std::vector<pid_t> Children() {
  std::vector<pid_t> children;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = FileText(entry.path() / "stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == getpid())
      children.push_back(std::stoi(name));
  }
  return children;
}

/// Every process started below this test (the helper's detached restart and whatever it
/// starts included: this process adopts them) has ended within limit; what is left then
/// is killed, so no test leaves a process behind.
bool AllDescendantsEnded(std::chrono::seconds limit) {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    const pid_t pid = waitpid(-1, nullptr, WNOHANG);
    if (pid < 0 && errno == ECHILD) return true;
    if (pid == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (int round = 0; round < 100; ++round) {
    for (pid_t child : Children()) kill(child, SIGKILL);
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    if (waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

/// An install root with a copy of the crashing program as Bin/tolvane.
struct VictimInstall {
  ScratchFolder root{"tolvane-crash"};
  fs::path bin = root.Path() / "Bin";
  fs::path program = bin / "tolvane";
  fs::path dumpFolder = bin / "dump";
  fs::path marker = root.Path() / "restarted";

  VictimInstall() {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    fs::create_directories(bin);
    fs::copy_file(VictimProgram(), program);
  }

  int Crash(const std::string& kind, EnvChanges env = {}) const {
    env["TOLVANE_CRASH_MARKER"] = marker.string();
    return RunProgram(program, {kind}, env);
  }

  std::vector<std::string> DumpNames(const std::string& extension) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dumpFolder, ec))
      if (e.path().extension() == extension) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  /// The "restart:" lines of all dumps.
  std::string RestartLines() const {
    std::string lines;
    for (const auto& name : DumpNames(".dmp")) {
      const std::string dump = FileText(dumpFolder / name);
      const auto at = dump.find("\nrestart: ");
      if (at != std::string::npos) lines += dump.substr(at + 1, dump.find('\n', at + 1) - at);
    }
    return lines;
  }

  size_t Restarts() const { return Count(FileText(marker), "restarted with"); }

  /// The text of the one dump left; empty, and a failure, unless there is exactly one.
  std::string OnlyDump() const {
    const auto dumps = DumpNames(".dmp");
    if (dumps.size() == 1) return FileText(dumpFolder / dumps[0]);
    ADD_FAILURE() << dumps.size() << " dumps";
    return {};
  }
};

/// True when the dump says the archive was moved aside.
bool SaysSetAside(const std::string& dump, const fs::path& archive) {
  return dump.find("\nproject archive: moved to " + archive.string() + ".crashed-") !=
         std::string::npos;
}

std::string Now(long long offsetSeconds = 0) {
  return std::to_string(static_cast<long long>(std::time(nullptr)) + offsetSeconds);
}

}  // namespace

TEST(CrashHandler, FileStemIsTheLocalTime) {
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(CrashFileStem(1583416987), "ZE_Tolvane_20200305_140307");
}

TEST(CrashHandler, RestartWindow) {
  EXPECT_FALSE(CrashedSoonAfterRestart(0, 1000));  // not a crash restart
  EXPECT_TRUE(CrashedSoonAfterRestart(1000, 1000));
  EXPECT_TRUE(CrashedSoonAfterRestart(1000, 1000 + kCrashRestartWindowSeconds));
  EXPECT_FALSE(CrashedSoonAfterRestart(1000, 1001 + kCrashRestartWindowSeconds));
  EXPECT_TRUE(CrashedSoonAfterRestart(1000, 900));  // clock set back since the restart
}

TEST(CrashHandler, CrashLeavesDumpMovesArchiveAndRestarts) {
  if (!fs::exists(VictimProgram())) GTEST_SKIP() << "CrashVictim not built";
  if (!DisplayPresent()) GTEST_SKIP() << "the restart needs an X display";
  struct {
    const char* kind;
    int signal;
  } cases[] = {{"segv", SIGSEGV}, {"fpe", SIGFPE}, {"abort", SIGABRT},
               {"ill", SIGILL},   {"bus", SIGBUS}, {"terminate", SIGABRT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    VictimInstall install;
    const fs::path solution = install.root.Path() / "CT-DATA" / "solution";
    fs::create_directories(solution);
    const fs::path archive = solution / "1.2.3Li Implant Project.IMPdata";
    std::ofstream(archive) << "project";

    const int status = RunProgram(install.program, {c.kind, archive.string()},
                                  {{"TOLVANE_CRASH_MARKER", install.marker.string()}});
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    ASSERT_TRUE(AllDescendantsEnded(std::chrono::seconds(40)));

    // The archive is moved aside, not deleted, and the dump says where to.
    EXPECT_FALSE(fs::exists(archive));
    std::vector<fs::path> moved;
    for (const auto& e : fs::directory_iterator(solution)) {
      EXPECT_TRUE(
          e.path().filename().string().starts_with(archive.filename().string() + ".crashed-"));
      EXPECT_EQ(FileText(e.path()), "project");
      moved.push_back(e.path());
    }
    ASSERT_EQ(moved.size(), 1u);

    // One dump and one screenshot with the same time stamp.
    const auto dumps = install.DumpNames(".dmp");
    const auto screenshots = install.DumpNames(".bmp");
    ASSERT_EQ(dumps.size(), 1u);
    ASSERT_EQ(screenshots.size(), 1u);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(dumps[0], match, std::regex(R"((ZE_Tolvane_\d{8}_\d{6})\.dmp)")));
    EXPECT_EQ(screenshots[0], match[1].str() + ".bmp");
    EXPECT_EQ(FileText(install.dumpFolder / screenshots[0]).substr(0, 2), "BM");
    const std::string dump = FileText(install.dumpFolder / dumps[0]);
    EXPECT_NE(dump.find("backtrace of the crashing thread:\n"), std::string::npos);
    EXPECT_NE(dump.find(install.program.string() + "("), std::string::npos)
        << dump;  // a frame of the program
    EXPECT_NE(dump.find("modules:\n"), std::string::npos);
    EXPECT_EQ(install.RestartLines(), "restart: yes\n");
    EXPECT_NE(dump.find("\nproject archive: moved to " + moved[0].string() + "\n"),
              std::string::npos)
        << dump;

    // The restart runs once, without a command line, with the restart mark (which it does
    // not pass on), no signal blocked and none of the crashed run's descriptors.
    EXPECT_EQ(FileText(install.marker),
              "restarted with 1 argument\ncrash restart mark\nSigBlk:\t0000000000000000\n");
  }
}

// A run that memory is too short for (a thread that cannot be made, on the main thread or on
// another, or an allocation refused) is no crash: the box says so, and the run ends with code
// 1, without a dump and without a restart that would meet the same shortage. Other exceptions
// of the same families still crash.
TEST(CrashHandler, MemoryShortageEndsWithItsMessageWithoutDumpOrRestart) {
  if (!fs::exists(VictimProgram())) GTEST_SKIP() << "CrashVictim not built";
  if (!DisplayPresent()) GTEST_SKIP() << "a crash's restart needs an X display";
  const std::string victimsBox = "box: Victim: the victim's memory is short [ja]\n";
  struct {
    const char* kind;
    bool shortOfMemory;
    std::string box;
  } cases[] = {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
      // A sanitizer's own bookkeeping stops the process before std::thread or malloc fails.
      {"no-room-for-threads", true, victimsBox},
      {"no-room-for-threads-on-worker", true, victimsBox},
      // Its words cannot be made: the English ones are shown.
      {"bad-alloc-with-no-heap-left", true,
       "box: Tolvane: Not enough memory to run the program. Close other programs or raise the "
       "memory limit, then start the program again. []\n"},
#endif
      {"bad-alloc", true, victimsBox},
      {"other-system-error", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    VictimInstall install;
    const int status = install.Crash(c.kind);
    ASSERT_TRUE(AllDescendantsEnded(std::chrono::seconds(40)));
    if (c.shortOfMemory) {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), 1);
      EXPECT_EQ(FileText(install.marker), c.box);
      EXPECT_TRUE(install.DumpNames(".dmp").empty());
      EXPECT_EQ(install.Restarts(), 0u);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), SIGABRT);
      EXPECT_EQ(install.DumpNames(".dmp").size(), 1u);
      EXPECT_EQ(install.Restarts(), 1u);
    }
  }
}

// A crash restart that crashes again soon gets its dump but no further restart; one that
// crashes after the window is restarted as usual.
TEST(CrashHandler, CrashSoonAfterCrashRestartIsNotRestarted) {
  if (!fs::exists(VictimProgram())) GTEST_SKIP() << "CrashVictim not built";
  if (!DisplayPresent()) GTEST_SKIP() << "the restart needs an X display";
  struct {
    const char* name;
    std::string restartTime;
    size_t restarts;
  } cases[] = {{"restarted just now", Now(), 0},
               {"restarted seconds ago", Now(-5), 0},
               {"restarted an hour ago", Now(-3600), 1},
               {"mark not a number", "soon", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VictimInstall install;
    const int status = install.Crash("abort", {{kCrashRestartTimeVariable, c.restartTime}});
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    ASSERT_TRUE(AllDescendantsEnded(std::chrono::seconds(40)));
    EXPECT_EQ(install.DumpNames(".dmp").size(), 1u);
    EXPECT_EQ(install.DumpNames(".bmp").size(), 1u);
    EXPECT_EQ(install.Restarts(), c.restarts);
    if (c.restarts == 0)
      EXPECT_TRUE(install.RestartLines().starts_with("restart: no, crashed "))
          << install.RestartLines();
  }
}

// The fault this guards against: a crash at start-up restarted the program, which crashed
// at once again, and so on without end.
TEST(CrashHandler, RestartThatCrashesAtOnceEndsTheLoop) {
  if (!fs::exists(VictimProgram())) GTEST_SKIP() << "CrashVictim not built";
  if (!DisplayPresent()) GTEST_SKIP() << "the restart needs an X display";
  VictimInstall install;
  const int status = install.Crash("segv", {{"TOLVANE_CRASH_AGAIN", "abort"}});
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  ASSERT_TRUE(AllDescendantsEnded(std::chrono::seconds(40)));
  EXPECT_EQ(install.Restarts(), 1u);
  // Both crashes leave a dump (one file when both fall into the same second).
  const std::string restarts = install.RestartLines();
  EXPECT_EQ(Count(restarts, "restart: no, crashed "), 1u) << restarts;
  EXPECT_GE(install.DumpNames(".dmp").size(), 1u);
}

// Without a display the dump is written, the screenshot and the restart are left out and the
// helper ends normally: a missing, refusing or silent display neither crashes nor stalls it.
// A crash while a lock is held that the hand-over could wait for still sets the plan aside,
// leaves a dump with the named frames and ends the process: the crashing thread holding a lock
// that fork's atfork handlers take (as a crash inside malloc holds malloc's), or another thread
// inside dlopen holding the dynamic loader's (naming frames in the process took it).
TEST(CrashHandler, CrashWhileALockIsHeldStillLeavesADumpAndEnds) {
  if (!fs::exists(VictimProgram())) GTEST_SKIP() << "CrashVictim not built";
  const fs::path loadsForever = VictimProgram().parent_path() / "LoadsForever.so";
  for (const char* kind : {"segv-holding-fork-lock", "segv-while-loading"}) {
    SCOPED_TRACE(kind);
    VictimInstall install;
    const fs::path archive = install.root.Path() / "plan.IMPdata";
    std::ofstream(archive) << "project";
    // A guard only: the process ends at once unless the hand-over hangs.
    const int status = RunProgram(
        install.program, {kind, archive.string()},
        {{"DISPLAY", std::nullopt}, {"TOLVANE_CRASH_LOADS_FOREVER", loadsForever.string()}}, 120);
    ASSERT_NE(status, -2) << "the crashed process hung in the handler";
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    ASSERT_TRUE(AllDescendantsEnded(std::chrono::seconds(40)));
    EXPECT_FALSE(fs::exists(archive));
    const std::string dump = install.OnlyDump();
    EXPECT_TRUE(SaysSetAside(dump, archive)) << dump;
    // The faulting function, named by the helper.
    EXPECT_NE(dump.find(install.program.string() + "((anonymous namespace)::Crash(char const*)+0x"),
              std::string::npos)
        << dump;
    EXPECT_EQ(dump.find("not handed over"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("\nend: "), std::string::npos) << dump;
  }
}

/// Runs the crash helper as the handler starts it, without a display, for the process pid
/// that crashed at crashTime; its stdin is stdinFd (-1: nothing handed over).
int RunCrashHelperFor(const VictimInstall& install, pid_t pid, const std::string& crashTime,
                      const fs::path& archive, int stdinFd = -1) {
  return RunProgram(install.program,
                    {kCrashHelperArgument, std::to_string(pid), std::to_string(SIGSEGV), crashTime,
                     archive.string(), install.dumpFolder.string(), "", "0"},
                    {{"DISPLAY", std::nullopt}}, 120, stdinFd);
}

/// A process that has ended, whose pid the helper gets.
pid_t EndedProcess() {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  return gone;
}

// A handler stuck before its hand-over (the frames never come, the process never ends) costs
// the dump its frames only: the plan is set aside, the dump written and the process killed.
TEST(CrashHandler, AStuckCrashedProcessIsEndedAndItsDumpSaysSo) {
  if (!fs::exists(VictimProgram())) GTEST_SKIP() << "CrashVictim not built";
  VictimInstall install;
  const fs::path archive = install.root.Path() / "plan.IMPdata";
  std::ofstream(archive) << "project";
  int frames[2];
  ASSERT_EQ(pipe(frames), 0);
  const pid_t stuck = fork();
  if (stuck == 0) {
    for (;;) pause();
  }
  // The crash was long ago: only the grace after the hand-over is left.
  const int helper = RunCrashHelperFor(install, stuck, Now(-3600), archive, frames[0]);
  EXPECT_TRUE(WIFEXITED(helper) && WEXITSTATUS(helper) == 0) << helper;
  int status = 0;
  // A guard only: the helper's child kills the process seconds after the helper's end.
  for (int i = 0; i < 6000 && waitpid(stuck, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (waitpid(stuck, &status, WNOHANG) == 0) {
    kill(stuck, SIGKILL);
    waitpid(stuck, &status, 0);
    ADD_FAILURE() << "the stuck process was left running";
  }
  close(frames[0]);
  close(frames[1]);
  ASSERT_TRUE(AllDescendantsEnded(std::chrono::seconds(40)));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_FALSE(fs::exists(archive));
  const std::string dump = install.OnlyDump();
  EXPECT_TRUE(SaysSetAside(dump, archive)) << dump;
  EXPECT_NE(dump.find("backtrace of the crashing thread:\n(not handed over whole within "),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("\nend: the crashed process had not ended "), std::string::npos) << dump;
}

// Crashes in the same second (two instances, one installation) each keep their dump, which
// names their own set-aside plan; a screenshot already under a name is not replaced either.
TEST(CrashHandler, EveryCrashKeepsItsOwnDump) {
  if (!fs::exists(VictimProgram())) GTEST_SKIP() << "CrashVictim not built";
  struct {
    const char* name;
    bool screenshotThere;  // a screenshot without its dump under the second's name
    std::vector<std::string> suffixes;
  } cases[] = {{"two crashes in one second", false, {"", "-2"}},
               {"a screenshot under the name", true, {"-2", "-3"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VictimInstall install;
    const std::string crashTime = Now();
    const std::string stem = CrashFileStem(std::stoll(crashTime));
    fs::create_directories(install.dumpFolder);
    if (c.screenshotThere) std::ofstream(install.dumpFolder / (stem + ".bmp")) << "earlier";
    std::vector<fs::path> archives;
    for (const char* runtime : {"first", "second"}) {
      const fs::path folder = install.root.Path() / runtime;
      fs::create_directories(folder);
      archives.push_back(folder / "plan.IMPdata");
      std::ofstream(archives.back()) << runtime;
      const int helper = RunCrashHelperFor(install, EndedProcess(), crashTime, archives.back());
      EXPECT_TRUE(WIFEXITED(helper) && WEXITSTATUS(helper) == 0) << helper;
    }
    ASSERT_TRUE(AllDescendantsEnded(std::chrono::seconds(40)));
    EXPECT_EQ(install.DumpNames(".dmp").size(), archives.size());
    for (size_t i = 0; i < archives.size(); ++i) {
      const std::string dump = FileText(install.dumpFolder / (stem + c.suffixes[i] + ".dmp"));
      EXPECT_TRUE(SaysSetAside(dump, archives[i])) << dump;
    }
    if (c.screenshotThere) EXPECT_EQ(FileText(install.dumpFolder / (stem + ".bmp")), "earlier");
  }
}

TEST(CrashHandler, NoDisplayGivesDumpWithoutScreenshotOrRestart) {
  if (!fs::exists(VictimProgram())) GTEST_SKIP() << "CrashVictim not built";
  // A display number nothing listens on.
  int unused = 7000;
  const std::string sockets = FileText("/proc/net/unix");
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(unused)) ||
         sockets.find("/tmp/.X11-unix/X" + std::to_string(unused) + "\n") != std::string::npos)
    ++unused;
  // A display that takes the connection and never answers.
  const int silent = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(silent, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(silent, 4), 0);
  ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const int silentPort = ntohs(address.sin_port);
  ASSERT_GE(silentPort, 6000);  // X display n listens on port 6000 + n

  struct {
    const char* name;
    std::optional<std::string> display;
    bool crashRun;  // also crash the program itself (the silent display costs seconds)
  } cases[] = {{"DISPLAY unset", std::nullopt, true},
               {"DISPLAY empty", "", false},
               {"display refuses", ":" + std::to_string(unused), true},
               {"display silent", "127.0.0.1:" + std::to_string(silentPort - 6000), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VictimInstall install;
    const EnvChanges env{{"DISPLAY", c.display}, {"TOLVANE_CRASH_MARKER", install.marker.string()}};

    // The helper itself, as the crash handler starts it, for a process that has gone.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const int helperStatus =
        RunProgram(install.program,
                   {kCrashHelperArgument, std::to_string(gone), std::to_string(SIGSEGV), Now(), "",
                    install.dumpFolder.string(), install.program.string(), "0"},
                   env);
    EXPECT_TRUE(WIFEXITED(helperStatus) && WEXITSTATUS(helperStatus) == 0) << helperStatus;

    if (c.crashRun) {
      const int status = RunProgram(install.program, {"segv"}, env);
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    }
    ASSERT_TRUE(AllDescendantsEnded(std::chrono::seconds(40)));
    EXPECT_GE(install.DumpNames(".dmp").size(), 1u);
    EXPECT_TRUE(install.DumpNames(".bmp").empty());
    EXPECT_EQ(Count(install.RestartLines(), "restart: no, no usable X display\n"),
              install.DumpNames(".dmp").size());
    for (const auto& name : install.DumpNames(".dmp"))
      EXPECT_EQ(Count(FileText(install.dumpFolder / name), "\nproject archive: none\n"), 1u);
    EXPECT_FALSE(fs::exists(install.marker));
  }
  close(silent);
}
