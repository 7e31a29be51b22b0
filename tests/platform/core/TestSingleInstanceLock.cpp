/*
 * Checks a lock that lets one process per name run, using helper processes as rivals. The fixture
 * points XDG_RUNTIME_DIR at a folder of its own, and test and helper talk through two files there:
 * the helper reports in "status", and the test creates "release" to let it go. The tests then look
 * at who gets the lock while the holder lives, once it ends or is killed, and when a child of it
 * lives on.
 */
#include "platform/core/SingleInstanceLock.h"

#include "platform/core/Process.h"
#include "platform/core/TextCodec.h"
#include "platform/core/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using namespace plat;

const std::wstring kHelper = Utf8ToWide(CORE_TEST_HELPER);

// Every test gets its own runtime folder, so parallel runs never share a lock.
class SingleInstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1); }
  void TearDown() override {
    // Runs while the folder still stands, as the fixture's members are destroyed only after
    // TearDown.
    std::ofstream(runtime.File("release"));
    for (int pid : toKill) kill(pid, SIGKILL);
  }

  // Starts a helper that takes the lock; returns its status text and pid.
  std::string StartHolder(const std::string& name, bool spawnSleeper, int& pid) {
    std::vector<std::wstring> command = {L"hold-lock", Utf8ToWide(name),
                                         Utf8ToWide(runtime.File("status")),
                                         Utf8ToWide(runtime.File("release"))};
    if (spawnSleeper) command.push_back(L"spawn-sleeper");
    const auto started = RunProcess(kHelper, command, {}, 0);
    pid = started.processId;
    toKill.push_back(pid);
    // The wait of 0 above returns before the helper has the lock, so its status file is awaited,
    // for 1000 turns of 10 ms or about ten seconds.
    for (int i = 0; i < 1000 && !std::filesystem::exists(runtime.File("status")); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return runtime.Read("status");
  }

  static InstanceLockResult AcquireWithin(SingleInstanceLock& lock, int ms) {
    InstanceLockResult result = lock.TryAcquire();
    // Only the sleeps are counted: 10000 ms allows up to 1000 further tries after the first.
    for (int waited = 0; result != InstanceLockResult::Acquired && waited < ms; waited += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      result = lock.TryAcquire();
    }
    return result;
  }

  TempFolder runtime;
  std::vector<int> toKill;
};

TEST_F(SingleInstanceLockTest, SecondProcessIsRefusedUntilTheFirstEnds) {
  int holder = 0;
  ASSERT_EQ(StartHolder("Tolvane", false, holder), "acquired");
  // Made without a name, yet it must contend with the helper's "Tolvane"; the path check below
  // shows that both mean the same file.
  SingleInstanceLock lock;
  EXPECT_EQ(lock.LockFilePath(), runtime.File("Tolvane.lock"));
  EXPECT_EQ(lock.TryAcquire(), InstanceLockResult::HeldByAnother);
  EXPECT_FALSE(lock.Held());

  SingleInstanceLock otherName("Other");
  EXPECT_EQ(otherName.TryAcquire(), InstanceLockResult::Acquired);

  std::ofstream(runtime.File("release"));
  EXPECT_EQ(AcquireWithin(lock, 10000), InstanceLockResult::Acquired);
  EXPECT_TRUE(lock.Held());
  EXPECT_EQ(lock.TryAcquire(), InstanceLockResult::Acquired) << "holding it again is fine";
}

TEST_F(SingleInstanceLockTest, ReleasedWhenTheHolderIsKilled) {
  int holder = 0;
  ASSERT_EQ(StartHolder("Tolvane", false, holder), "acquired");
  SingleInstanceLock lock;
  EXPECT_EQ(lock.TryAcquire(), InstanceLockResult::HeldByAnother);
  kill(holder, SIGKILL);
  EXPECT_EQ(AcquireWithin(lock, 10000), InstanceLockResult::Acquired);
}

// The crash handler restarts the program: what the dying instance started must
// not keep the lock.
TEST_F(SingleInstanceLockTest, ChildrenOfTheHolderDoNotInheritIt) {
  int holder = 0;
  const std::string status = StartHolder("Tolvane", true, holder);
  ASSERT_EQ(status.rfind("acquired ", 0), 0u) << status;
  // The prefix "acquired " is nine characters long, so the sleeper's id starts at offset 9. Text
  // that is no number gives 0, which the next line refuses: kill with id 0 would signal the test's
  // own process group.
  const int sleeper = std::atoi(status.c_str() + 9);
  ASSERT_GT(sleeper, 0);
  toKill.push_back(sleeper);
  std::ofstream(runtime.File("release"));
  SingleInstanceLock lock;
  EXPECT_EQ(AcquireWithin(lock, 10000), InstanceLockResult::Acquired);
  // Asked after the lock was taken, as a sleeper that had already ended would prove nothing about
  // inheritance.
  EXPECT_EQ(kill(sleeper, 0), 0) << "the child was still running";
}

TEST_F(SingleInstanceLockTest, ReleasedByTheDestructorAndFileIsPrivate) {
  {
    SingleInstanceLock first;
    ASSERT_EQ(first.TryAcquire(), InstanceLockResult::Acquired);
    SingleInstanceLock second;  // another open file description in this process
    EXPECT_EQ(second.TryAcquire(), InstanceLockResult::HeldByAnother);
    struct stat info {};
    ASSERT_EQ(stat(first.LockFilePath().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  SingleInstanceLock again;
  EXPECT_EQ(again.TryAcquire(), InstanceLockResult::Acquired);
}

TEST_F(SingleInstanceLockTest, UnusableFolderIsReportedNotFatal) {
  setenv("XDG_RUNTIME_DIR", runtime.File("missing").c_str(), 1);
  // Falls back to the private /tmp folder; otherwise reports Unavailable.
  SingleInstanceLock lock("tolvane-test-" + std::to_string(getpid()));
  // The fallback folder outlives the test and is shared between runs. The process id in the name
  // keeps concurrent runs apart, so HeldByAnother would be a wrong answer here.
  const auto result = lock.TryAcquire();
  EXPECT_NE(result, InstanceLockResult::HeldByAnother);
  if (result == InstanceLockResult::Acquired) {
    EXPECT_EQ(lock.LockFilePath().rfind("/tmp/tolvane-", 0), 0u);
    // This file lies outside the fixture's folder, so it is not removed with it.
    std::filesystem::remove(lock.LockFilePath());
  }
}

}  // namespace
