/*
 * Runs the phantom generator as a child process and judges it from outside, by its exit code and
 * the files it leaves. Each test builds an argument list, runs it to completion inside a scratch
 * folder and then counts the output.
 */
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the generator with an argument vector; returns its exit code, or -1.
int RunPhantom(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {TOLVANE_PHANTOM_EXE};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers refer to the strings in all, so all must be complete before this loop and
  // outlive the spawn. The null pushed afterwards ends the vector, as posix_spawn requires.
  for (std::string& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output and error text are discarded to keep the test log readable; only the exit code is
  // examined.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  // A child ended by a signal has no exit code and gives -1, which no test expects, so a crash
  // cannot pass for a reported failure.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Counts regular files directly in the folder; subfolders are neither counted nor entered.
size_t CountFiles(const std::filesystem::path& folder) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    count += entry.is_regular_file();
  return count;
}

}  // namespace

TEST(PhantomCommandLine, WritesTheSeriesIntoANewFolder) {
  ScratchFolder folder;
  const auto out = folder.Path() / "CT-DATA" / "SLC";
  // Neither CT-DATA nor SLC exists yet, so the generator has to create both levels. The third size
  // value, 16, is the slice count and thus the number of files expected.
  ASSERT_EQ(RunPhantom({"--out", out.string(), "--size", "32", "24", "16", "--spacing", "1",
                        "--jpeg-lossless", "--reverse-instance-order", "--seed", "9"}),
            0);
  EXPECT_EQ(CountFiles(out), 16u);
  EXPECT_TRUE(std::filesystem::exists(out / "CT0016.dcm"));
}

TEST(PhantomCommandLine, WritesOnePanoramicFile) {
  ScratchFolder folder;
  const auto pan = folder.Path() / "pan.dcm";
  ASSERT_EQ(RunPhantom({"--pan", pan.string(), "--size", "64", "64", "50", "--spacing", "2"}), 0);
  EXPECT_EQ(CountFiles(folder.Path()), 1u);
  EXPECT_GT(std::filesystem::file_size(pan), 1000u);
}

TEST(PhantomCommandLine, FailuresGiveTheirExitCodesAndWriteNothing) {
  ScratchFolder folder;
  const auto blocker = folder.Path() / "plain-file";
  // A regular file cannot have children, so an output folder beneath it cannot be created whatever
  // the user's permissions are.
  std::ofstream(blocker) << "x";
  struct {
    std::vector<std::string> arguments;
    int exitCode;
  } cases[] = {
      {{"--size", "32", "32", "8"}, 2},  // no --out
      {{"--out", (folder.Path() / "a").string(), "--spacing", "0"}, 2},
      {{"--out", (folder.Path() / "b").string(), "--bogus"}, 2},
      {{"--out", (blocker / "c").string(), "--size", "32", "32", "8"}, 1},  // cannot be made
      {{"--pan", (folder.Path() / "missing" / "p.dcm").string(), "--size", "32", "32", "8"}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunPhantom(c.arguments), c.exitCode) << c.arguments.back();
  }
  EXPECT_EQ(CountFiles(folder.Path()), 1u);  // only the blocker
  EXPECT_EQ(RunPhantom({"--help"}), 0);
}
