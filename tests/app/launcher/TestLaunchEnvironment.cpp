// The launcher starts the program beside it with malloc tuned for it, passes the command
// line through, and the program can give its children the user's environment back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/launcher/LaunchEnvironment.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
// Checks the handling of glibc tunables at three levels: the joining of strings alone, the set and
// restore pair inside this process, and the real launcher run as a child. For the last, a shell
// script takes the program's place and prints its arguments and environment, which RunLauncher
// collects through a file for comparison. Tests that change the tunables variable put the earlier
// value back, since environ is shared by the whole process and handed to spawned children.
extern char** environ;

namespace {

TEST(LaunchEnvironment, TheLaunchTunablesJoinTheUsers) {
  // Whole strings are compared, so order counts: the user's entries come first, then the launch
  // entries the user did not set, in this order. With top_pad and mmap_threshold set by the user,
  // only hugetlb=1 is appended.
  const std::string ours =
      "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:glibc.malloc.top_pad=4194304";
  const struct {
    const char* user;
    std::string expected;
  } cases[] = {
      {nullptr, ours},
      {"", ours},
      {"glibc.malloc.tcache_count=0", "glibc.malloc.tcache_count=0:" + ours},
      // A name the user set keeps the user's value; a longer name is another name.
      {"glibc.malloc.hugetlb=0",
       "glibc.malloc.hugetlb=0:glibc.malloc.mmap_threshold=33554432:glibc.malloc.top_pad=4194304"},
      {"glibc.malloc.top_pad=0:glibc.malloc.mmap_threshold=1",
       "glibc.malloc.top_pad=0:glibc.malloc.mmap_threshold=1:glibc.malloc.hugetlb=1"},
      {"glibc.malloc.hugetlbx=1", "glibc.malloc.hugetlbx=1:" + ours},
  };
  for (const auto& c : cases)
    EXPECT_EQ(launch::LaunchTunables(c.user), c.expected) << (c.user ? c.user : "(none)");
}

// Keeps unset (nullopt) apart from set but empty, and copies the value because a later setenv may
// invalidate getenv's pointer.
std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(LaunchEnvironment, TheProgramGetsTheUsersTunablesBack) {
  const std::optional<std::string> before = Env(launch::kTunablesVariable);
  for (const std::optional<std::string>& user :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>("glibc.malloc.arena_max=2")}) {
    if (user)
      setenv(launch::kTunablesVariable, user->c_str(), 1);
    else
      unsetenv(launch::kTunablesVariable);
    launch::SetLaunchTunables();
    EXPECT_EQ(Env(launch::kTunablesVariable),
              launch::LaunchTunables(user ? user->c_str() : nullptr));
    launch::RestoreUserTunables();
    EXPECT_EQ(Env(launch::kTunablesVariable), user);
    // The saved copy has to go as well, so the second restore below finds nothing to put back.
    EXPECT_FALSE(Env(launch::kSavedTunablesVariable));
    // A program not started by the launcher keeps what it has.
    launch::RestoreUserTunables();
    EXPECT_EQ(Env(launch::kTunablesVariable), user);
  }
  if (before)
    setenv(launch::kTunablesVariable, before->c_str(), 1);
  else
    unsetenv(launch::kTunablesVariable);
}

struct LaunchRun {
  // Stays -1 when the spawn fails; a child ended by a signal also gives -1.
  int status = -1;
  std::string output;
};

// Runs the launcher copied into folder with the given arguments, stdout and stderr to a file.
LaunchRun RunLauncher(const fs::path& folder, const std::vector<std::string>& arguments) {
  const fs::path launcher = folder / launch::kLauncherName;
  const fs::path output = folder / "output.txt";
  std::vector<char*> argv{const_cast<char*>(launcher.c_str())};
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Must follow the open of descriptor 1: stderr then shares that file and its offset. The other
  // way round it would go to the test's own stdout.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  LaunchRun run;
  if (posix_spawn(&pid, launcher.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(output);
  std::stringstream text;
  text << in.rdbuf();
  run.output = text.str();
  return run;
}

class Launcher : public ::testing::Test {
 protected:
  // Googletest builds a new fixture for each test, so the folder holds the launcher alone until
  // WriteProgram is called.
  void SetUp() override { fs::copy_file(TOLVANE_LAUNCHER, folder_.Path() / launch::kLauncherName); }
  // A stand-in for the program that prints what it was started with.
  void WriteProgram() {
    const fs::path program = folder_.Path() / launch::kProgramName;
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is run. "$@" keeps spaces and empty arguments, one line each, and ${...-unset} prints
    // "unset" only for a missing variable, not an empty one.
    std::ofstream(program) << "#!/bin/sh\n"
                              "echo \"argv0=$0\"\n"
                              "for a in \"$@\"; do echo \"arg=$a\"; done\n"
                              "echo \"tunables=$GLIBC_TUNABLES\"\n"
                              "echo \"saved=${TOLVANE_SAVED_GLIBC_TUNABLES-unset}\"\n";
    fs::permissions(program, fs::perms::owner_all);
  }
  ScratchFolder folder_{"tolvane-launcher"};
};

TEST_F(Launcher, StartsTheProgramBesideItWithItsTunablesAndTheSameArguments) {
  WriteProgram();
  const std::optional<std::string> before = Env(launch::kTunablesVariable);
  setenv(launch::kTunablesVariable, "glibc.malloc.arena_max=2", 1);
  // A space, an empty argument and leading dashes would show any splitting, dropping or
  // interpreting on the way.
  const LaunchRun run = RunLauncher(folder_.Path(), {"/data/patient one/SLC/", "", "--x"});
  if (before)
    setenv(launch::kTunablesVariable, before->c_str(), 1);
  else
    unsetenv(launch::kTunablesVariable);
  EXPECT_EQ(run.status, 0) << run.output;
  // In the "saved==" line the first sign is the script's label; the second belongs to the saved
  // value, which itself starts with "=".
  EXPECT_EQ(run.output, "argv0=" + (folder_.Path() / launch::kProgramName).string() +
                            "\narg=/data/patient one/SLC/\narg=\narg=--x\n"
                            "tunables=glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1:"
                            "glibc.malloc.mmap_threshold=33554432:glibc.malloc.top_pad=4194304\n"
                            "saved==glibc.malloc.arena_max=2\n");
}

// WriteProgram is deliberately not called here.
TEST_F(Launcher, AMissingProgramIsReportedAndNothingRuns) {
  const LaunchRun run = RunLauncher(folder_.Path(), {"x"});
  EXPECT_EQ(run.status, 127);
  EXPECT_NE(run.output.find("cannot start " + (folder_.Path() / launch::kProgramName).string()),
            std::string::npos)
      << run.output;
}

}  // namespace
