#include "platform/core/Process.h"

#include "platform/core/TextCodec.h"
#include "platform/core/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

// The ids this program sends SIGKILL to. Stands before the C library's kill, as
// RunProcess is linked into this program.
std::vector<pid_t> killedIds;
extern "C" int kill(pid_t pid, int signal) noexcept {
  if (signal == SIGKILL) killedIds.push_back(pid);
  return static_cast<int>(::syscall(SYS_kill, pid, signal));
}

namespace {

using namespace plat;
using Clock = std::chrono::steady_clock;

const std::wstring kHelper = Utf8ToWide(CORE_TEST_HELPER);

std::wstring W(const std::string& s) { return Utf8ToWide(s); }

// The start itself fails: no process is made that the endless wait would wait for.
TEST(Process, MissingProgramFailsAtOnce) {
  for (const std::wstring& program : {std::wstring(L"/no/such/folder/program"),
                                      std::wstring(L"tolvane-no-such-program"), std::wstring()}) {
    SCOPED_TRACE(WideToUtf8(program));
    const auto result = RunProcess(program, {L"x"});
    EXPECT_FALSE(result.started);
    EXPECT_EQ(result.startError, ENOENT);
    EXPECT_EQ(result.processId, 0);
    EXPECT_FALSE(result.finished);
  }
}

TEST(Process, ExitCodeAndSignal) {
  const auto seven = RunProcess(kHelper, {L"exit", L"7"});
  ASSERT_TRUE(seven.started);
  EXPECT_TRUE(seven.finished);
  EXPECT_EQ(seven.exitCode, 7);
  EXPECT_EQ(RunProcess(kHelper, {L"exit", L"0"}).exitCode, 0);
  EXPECT_EQ(RunProcess(kHelper, {L"abort"}, {}, 20000).exitCode, 128 + SIGABRT);
}

// With SIGCHLD ignored the kernel reaps the child itself: there is no exit status,
// and a made-up 0 would read as success.
TEST(Process, AnUnwaitableChildIsNotReportedAsFinished) {
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGCHLD, &ignore, &previous), 0);
  for (const int waitMs : {kWaitForever, 5000}) {
    const auto result = RunProcess(kHelper, {L"exit", L"7"}, {}, waitMs);
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.finished) << waitMs;
  }
  sigaction(SIGCHLD, &previous, nullptr);
}

// A child reaped elsewhere leaves its id free for another process: ending it at the time-out
// would kill whatever took that id.
TEST(Process, AChildReapedElsewhereIsNotKilled) {
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGCHLD, &ignore, &previous), 0);
  ProcessOptions options;
  options.endAtTimeout = true;
  killedIds.clear();
  const auto result = RunProcess(kHelper, {L"exit", L"0"}, options, 20000);
  sigaction(SIGCHLD, &previous, nullptr);
  ASSERT_TRUE(result.started);
  EXPECT_FALSE(result.finished);
  EXPECT_TRUE(killedIds.empty()) << "killed id " << killedIds.front();

  // A child still running at the time-out is ended as before.
  killedIds.clear();
  const auto running = RunProcess(kHelper, {L"sleep", L"20000"}, options, 100);
  EXPECT_FALSE(running.finished);
  EXPECT_EQ(killedIds, (std::vector<pid_t>{-running.processId, running.processId}));
  EXPECT_NE(kill(running.processId, 0), 0) << "ended and reaped";
}

// What a shell would split, expand or unquote must arrive untouched.
TEST(Process, ArgumentsArriveUntouched) {
  TempFolder folder;
  const std::vector<std::wstring> arguments = {
      L"two words", L"\"quoted\"",        L"it's",       L"",   L"$HOME", L"*", L"back\\slash",
      L"a;b|c&d",   L"\u5F20 \U0001F9B7", L"  padded  ", L"-o", L"`id`"};
  std::vector<std::wstring> command = {L"args", W(folder.File("args.out"))};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const auto result = RunProcess(kHelper, command);
  ASSERT_TRUE(result.finished);
  ASSERT_EQ(result.exitCode, 0);
  std::string expected;
  for (const auto& argument : arguments) expected += WideToUtf8(argument) + '\0';
  EXPECT_EQ(folder.Read("args.out"), expected);
}

TEST(Process, WorkingFolder) {
  TempFolder folder;
  ProcessOptions options;
  options.workingFolder = W(folder.Path());
  options.hidden = true;
  ASSERT_EQ(RunProcess(kHelper, {L"pwd", W(folder.File("pwd.out"))}, options).exitCode, 0);
  EXPECT_EQ(std::filesystem::canonical(folder.Read("pwd.out")),
            std::filesystem::canonical(folder.Path()));

  options.workingFolder = W(folder.File("missing"));
  EXPECT_FALSE(RunProcess(kHelper, {L"exit", L"0"}, options).started);
}

// A wait that ran its full course would have seen the sleeper end and reaped it.
TEST(Process, WaitEndsAtTheTimeLimitAndTheProcessKeepsRunning) {
  const auto result = RunProcess(kHelper, {L"sleep", L"20000"}, {}, 100);
  EXPECT_TRUE(result.started);
  EXPECT_FALSE(result.finished);
  EXPECT_FALSE(result.endedAtTimeout);
  EXPECT_EQ(kill(result.processId, 0), 0) << "still running";
  kill(result.processId, SIGKILL);

  const auto noWait = RunProcess(kHelper, {L"exit", L"3"}, {}, 0);
  EXPECT_TRUE(noWait.started);
  EXPECT_FALSE(noWait.finished);
}

TEST(Process, ChildInheritsNoDescriptorsBeyondTheStandardThree) {
  TempFolder folder;
  const std::string secret = folder.Write("open.db", "x");
  const int fd = open(secret.c_str(), O_RDONLY);  // deliberately without O_CLOEXEC
  ASSERT_GE(fd, 3);
  const auto result = RunProcess(kHelper, {L"fds", W(folder.File("fds.out"))});
  close(fd);
  ASSERT_EQ(result.exitCode, 0);
  const std::string targets = folder.Read("fds.out");
  EXPECT_FALSE(targets.empty());
  EXPECT_EQ(targets.find("open.db"), std::string::npos) << targets;
}

}  // namespace

// Output larger than a pipe holds arrives whole; stderr stays out of it.
TEST(Process, CapturedOutput) {
  ProcessOptions options;
  options.hidden = true;
  options.captureOutput = true;
  const auto result = RunProcess(kHelper, {L"print", L"0123456789", L"20000"}, options);
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 3);
  ASSERT_EQ(result.output.size(), 200000u);
  EXPECT_EQ(result.output.substr(0, 12), "012345678901");
  EXPECT_EQ(result.output.find("stderr"), std::string::npos);

  EXPECT_TRUE(RunProcess(kHelper, {L"exit", L"0"}, options).output.empty());
  EXPECT_TRUE(RunProcess(kHelper, {L"print", L"x", L"1"}).output.empty());  // not asked for
  EXPECT_FALSE(RunProcess(L"/no/such/program", {}, options).started);
}

// A secret handed to the program on its standard input, not among its arguments.
TEST(Process, InputArrivesOnStandardInputAndEnds) {
  ProcessOptions options;
  options.hidden = true;
  options.captureOutput = true;
  options.input = std::string("KQWP 7395\nsecond line");
  const auto result = RunProcess(L"cat", {}, options, 10000);
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "KQWP 7395\nsecond line");

  options.input = std::string(1 << 20, 'x');  // beyond what a pipe holds
  const auto tooLong = RunProcess(L"cat", {}, options, 10000);
  EXPECT_FALSE(tooLong.started);
  EXPECT_EQ(tooLong.startError, E2BIG);
}

// A program that keeps its output open without writing does not hold a limited wait: what it
// writes after its sleep is never read.
TEST(Process, ALimitedWaitEndsTheReadingOfOutputThatDoesNotEnd) {
  ProcessOptions options;
  options.hidden = true;
  options.captureOutput = true;
  options.endAtTimeout = true;
  killedIds.clear();
  const auto result = RunProcess(L"/bin/sh", {L"-c", L"sleep 20; echo late"}, options, 300);
  EXPECT_TRUE(result.started);
  EXPECT_FALSE(result.finished);
  EXPECT_TRUE(result.endedAtTimeout);
  EXPECT_EQ(result.output, "") << "read on past the time-out";
  EXPECT_EQ(killedIds, (std::vector<pid_t>{-result.processId, result.processId}));
  EXPECT_NE(kill(result.processId, 0), 0) << "ended at the time-out";
}

namespace {

/// True once the process is gone or only waits to be reaped (an orphan's zombie, whose
/// reaping is the system's business).
bool HasEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const auto name = line.rfind(')');
  return name != std::string::npos && line.compare(name, 3, ") Z") == 0;
}

}  // namespace

// A program ended at the time-out takes along what it started (7-Zip runs helpers): a shell
// that starts a sleeper and waits for it.
TEST(Process, TheTimeOutEndsTheProgramWithWhatItStarted) {
  TempFolder folder;
  const std::string childFile = folder.File("child.pid");
  ProcessOptions options;
  options.hidden = true;
  options.endAtTimeout = true;
  const auto result = RunProcess(
      L"/bin/sh", {L"-c", W("sleep 60 & echo $! > '" + childFile + "'; wait")}, options, 2000);
  ASSERT_TRUE(result.started);
  EXPECT_FALSE(result.finished);
  pid_t child = 0;
  ASSERT_TRUE(std::ifstream(childFile) >> child) << "the shell started no child in time";
  EXPECT_NE(kill(result.processId, 0), 0) << "ended and reaped";
  const auto limit = Clock::now() + std::chrono::seconds(10);
  while (!HasEnded(child) && Clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(HasEnded(child)) << "the sleeper lives on";
  kill(child, SIGKILL);
}

// Whether the time-out ended the run is the runner's to say: a caller reading the clock after
// the kill may still be short of its own deadline. A program that fails, or kills itself, by
// itself within the wait was not ended at the time-out, nor was one left running.
TEST(Process, OnlyARunEndedAtItsTimeOutSaysSo) {
  const struct {
    const char* name;
    std::wstring program;
    std::vector<std::wstring> arguments;
    bool endAtTimeout;
    bool captureOutput;
    int waitMs;
    bool ended;
  } cases[] = {
      {"still running", kHelper, {L"sleep", L"20000"}, true, false, 100, true},
      {"output still open", kHelper, {L"sleep", L"20000"}, true, true, 100, true},
      {"failed by itself", kHelper, {L"exit", L"2"}, true, false, 20000, false},
      {"killed itself", L"/bin/sh", {L"-c", L"kill -9 $$"}, true, false, 20000, false},
      {"left running", kHelper, {L"sleep", L"20000"}, false, false, 100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessOptions options;
    options.hidden = true;
    options.endAtTimeout = c.endAtTimeout;
    options.captureOutput = c.captureOutput;
    const auto result = RunProcess(c.program, c.arguments, options, c.waitMs);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.endedAtTimeout, c.ended);
    EXPECT_EQ(result.finished, !c.ended && c.endAtTimeout);
    if (!c.endAtTimeout) kill(result.processId, SIGKILL);
  }
}
