// Running programs with an argument vector and waiting for them.
#include <gtest/gtest.h>

#include <fstream>

#include "data/shell/ShellProcess.h"
#include "support/ScratchFolder.h"

TEST(RunProcessAndWait, ExitCodesAndArgumentsReachTheProgramUnchanged) {
  struct Case {
    std::wstring program;
    std::vector<std::wstring> arguments;
    int exitCode;
  } cases[] = {
      {L"/bin/true", {}, 0},
      {L"/bin/false", {}, 1},
      // Spaces, quotes and shell characters are one argument each: nothing is split.
      {L"/usr/bin/test", {L"a b;c \"$HOME\"", L"=", L"a b;c \"$HOME\""}, 0},
      {L"/usr/bin/test", {L"a b", L"=", L"a"}, 1},
      // No program: the first argument is the program.
      {L"", {L"/usr/bin/test", L"x", L"=", L"x"}, 0},
      {L"", {L"false"}, 1},  // looked up in PATH
  };
  for (const Case& c : cases) {
    int exitCode = 99;
    EXPECT_TRUE(RunProcessAndWait(c.program, c.arguments, L"", true, kInfiniteWait, &exitCode));
    EXPECT_EQ(exitCode, c.exitCode);
  }
}

// Not started, so nothing is waited for: no exit code, not even a shell's 127.
TEST(RunProcessAndWait, MissingProgramFailsAtOnce) {
  int exitCode = 0;
  EXPECT_FALSE(RunProcessAndWait(L"/nonexistent/7zz", {L"x"}, L"", true, kInfiniteWait, &exitCode));
  EXPECT_EQ(exitCode, -1);
  exitCode = 0;
  EXPECT_FALSE(RunProcessAndWait(L"", {}, L"", true, kInfiniteWait, &exitCode));
  EXPECT_EQ(exitCode, -1);
}

TEST(RunProcessAndWait, WorkingFolderAndNoWait) {
  ScratchFolder folder("tolvane-process");
  std::ofstream(folder.Path() / "marker") << "x";
  int exitCode = 99;
  EXPECT_TRUE(RunProcessAndWait(L"/usr/bin/test", {L"-f", L"marker"}, folder.Path().wstring(), true,
                                kInfiniteWait, &exitCode));
  EXPECT_EQ(exitCode, 0);

  // A wait for its end would have brought the sleeper's 0.
  EXPECT_TRUE(RunProcessAndWait(L"/bin/sleep", {L"3"}, L"", true, 0, &exitCode));
  EXPECT_EQ(exitCode, -1);  // not finished: no exit code
}
