/*
 * Checks where trace lines go: to a log file, and to a start-up trace whose lines carry a time.
 * The log file and the stderr switch are settings of the whole process, so tests that change them
 * put them back. The start-up trace is tested in a spawned helper, which gets the variable in its
 * environment from the beginning and whose exit status tells whether it ran well.
 */
#include "platform/core/Trace.h"

#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/core/TempFolder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

#include <set>
#include <sstream>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare this.
extern char** environ;

namespace {

using namespace plat;

TEST(Trace, LinesOfManyThreadsStayWhole) {
  TempFolder folder;
  ASSERT_TRUE(SetTraceLogFile(Utf8ToWide(folder.File("trace.log"))));
  SetTraceToStderr(false);
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([t] {
      for (int i = 0; i < 200; ++i)
        OutputDebugStringW(L"thread " + std::to_wstring(t) + L" line " + std::to_wstring(i) +
                           L" \u914D\u7F6E");
    });
  for (auto& writer : writers) writer.join();
  // The break at the end must not add an empty line, which would raise the count below.
  OutputDebugStringW(L"ends with a break\n");
  TraceUtf8("utf-8 \xE4\xB8\x80");
  ASSERT_TRUE(SetTraceLogFile(L""));
  SetTraceToStderr(true);

  std::istringstream lines(folder.Read("trace.log"));
  std::set<std::string> seen;
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    seen.insert(line);
  }
  // Four threads write 200 lines each, and two more follow: 802. As each text is different, a set
  // of the same size shows that none was doubled or merged.
  EXPECT_EQ(count, 802);
  EXPECT_EQ(seen.size(), 802u);
  EXPECT_TRUE(seen.count("thread 3 line 199 \xE9\x85\x8D\xE7\xBD\xAE"));
  EXPECT_TRUE(seen.count("ends with a break"));
  EXPECT_TRUE(seen.count("utf-8 \xE4\xB8\x80"));
}

TEST(Trace, LogFileNamedInLatin1IsWritten) {
  TempFolder folder;
  // The byte E9 before a dot is not valid UTF-8, so Utf8ToWide would lose the name; WidePath has
  // to carry it through to the file system.
  ASSERT_TRUE(SetTraceLogFile(WidePath(folder.File("caf\xe9.log"))));
  SetTraceToStderr(false);
  OutputDebugStringW(L"a line");
  ASSERT_TRUE(SetTraceLogFile(L""));
  SetTraceToStderr(true);
  EXPECT_EQ(folder.Read("caf\xe9.log"), "a line\n");
}

TEST(Trace, UnwritableLogFileIsRefused) {
  EXPECT_FALSE(SetTraceLogFile(L"/no/such/folder/trace.log"));
  OutputDebugStringW(L"still traced to stderr");
}

// Runs the helper with its traces and, when given, the start-up trace variable.
int TraceInHelper(const std::vector<std::string>& texts, const std::string& startupTrace) {
  std::vector<std::string> args = {CORE_TEST_HELPER, "trace"};
  args.insert(args.end(), texts.begin(), texts.end());
  std::vector<char*> argv;
  // argv points into the strings of args, which must not change or move until the spawn; envp
  // below depends on env in the same way.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  // Leaves out a start-up variable inherited from the test's own environment, so that only the one
  // given here counts. The "=" in the comparison keeps variables whose names merely begin alike.
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind(std::string(kStartupTraceVariable) + "=", 0) != 0)
      env.emplace_back(*e);
  if (!startupTrace.empty()) env.push_back(std::string(kStartupTraceVariable) + "=" + startupTrace);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A helper ended by a signal has no exit code and gives -1, as does a failed spawn.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Trace, StartupTraceHasEveryLineWithTheTimeSinceTheProcessStarted) {
  TempFolder folder;
  const std::string file = folder.File("startup.trace");
  ASSERT_EQ(TraceInHelper({"first", "second \xE4\xB8\x80"}, file), 0);
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u);
  // Milliseconds with one decimal, a tab, then the text, as in "12.3", tab, "first".
  const std::regex stamped(R"(([0-9]+\.[0-9])\t(.*))");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[0], match, stamped)) << lines[0];
  EXPECT_EQ(match[2], "first");
  const double firstMs = std::stod(match[1]);
  EXPECT_GE(firstMs, 0.0);
  // A clock counted from the epoch would be far beyond this minute.
  EXPECT_LT(firstMs, 60000.0) << "milliseconds since this process started";
  ASSERT_TRUE(std::regex_match(lines[1], match, stamped)) << lines[1];
  EXPECT_EQ(match[2], "second \xE4\xB8\x80");
  // Equal stamps are allowed, as both lines may fall within the same tenth of a millisecond.
  EXPECT_GE(std::stod(match[1]), firstMs);
}

}  // namespace
