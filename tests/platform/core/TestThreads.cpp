// The usable CPU count follows the affinity mask, and every thread the platform layer starts
// has an alternate signal stack of its own (the crash handler runs on it after a stack
// overflow).
#include "platform/core/Threads.h"

#include "platform/core/MessageBus.h"
#include "platform/core/MessageThread.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/ThreadMessageBus.h"
#include "support/AddressSpaceLimit.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <system_error>
#include <vector>
#include <thread>

namespace {

using namespace plat;

/// Runs fn on a fresh thread pinned to the first `cpus` CPUs of this process's mask.
template <typename Fn>
void OnThreadWithCpus(int cpus, Fn fn) {
  std::thread pinned([&] {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    cpu_set_t some;
    CPU_ZERO(&some);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < cpus; ++cpu) {
      if (!CPU_ISSET(cpu, &all)) continue;
      CPU_SET(cpu, &some);
      ++taken;
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    fn();
  });
  pinned.join();
}

TEST(Threads, UsableCpuCountFollowsTheAffinityMask) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(UsableCpuCount(), CPU_COUNT(&all));
  for (int cpus : {1, 2}) {
    if (cpus > CPU_COUNT(&all)) continue;
    OnThreadWithCpus(cpus, [cpus] { EXPECT_EQ(UsableCpuCount(), cpus); });
  }
}

TEST(Threads, SignalStackLivesForItsScope) {
  std::thread plain([] {
    // A bare thread has none, except under a sanitizer runtime, which gives every thread one;
    // a stack already in place is kept.
    const bool preexisting = HasSignalStack();
    {
      const ThreadSignalStack stack;
      EXPECT_EQ(stack.Installed(), !preexisting);
      EXPECT_TRUE(HasSignalStack());
      const ThreadSignalStack nested;  // the first one stays
      EXPECT_FALSE(nested.Installed());
      EXPECT_TRUE(HasSignalStack());
    }
    EXPECT_EQ(HasSignalStack(), preexisting);
  });
  plain.join();
}

TEST(Threads, StartedThreadsAndHelpersHaveASignalStack) {
  std::atomic<int> seen{-1};
  std::thread started = StartThread([&] { seen = HasSignalStack() ? 1 : 0; });
  started.join();
  EXPECT_EQ(seen, 1);

  for (int threads : {1, 3}) {
    std::atomic<int> runs{0}, withStack{0};
    const std::thread::id caller = std::this_thread::get_id();
    RunOnThreads(threads, [&] {
      ++runs;
      // The caller keeps whatever it has; every helper gets one.
      if (std::this_thread::get_id() == caller || HasSignalStack()) ++withStack;
    });
    EXPECT_EQ(runs, threads);
    EXPECT_EQ(withStack, threads);
  }
}

// With no room left for another helper's stack (ulimit -v) the helpers made are joined (they
// use the caller's frame) before the failure reaches the caller, as std::system_error.
TEST(Threads, AHelperThatCannotBeMadeFailsOnceTheOthersAreJoined) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's runtime stops the process before std::thread throws";
#endif
  EXPECT_EXIT(
      {
        if (!LimitAddressSpaceToCurrentPlus(std::size_t{64} << 20)) std::_Exit(2);
        std::atomic<int> runs{0};
        try {
          RunOnThreads(1000, [&] { ++runs; });
        } catch (const std::system_error&) {
          std::_Exit(runs > 0 ? 0 : 3);
        }
        std::_Exit(4);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Threads, MessageThreadsHaveASignalStack) {
  ThreadMessageBus bus;
  InstallMessageBus(&bus);
  std::atomic<int> seen{-1};
  MessageThread worker("stack-check");
  const ThreadId id = worker.Start([&](const ThreadMessage&) { seen = HasSignalStack() ? 1 : 0; });
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(PostThreadMessage(id, UM_RESLICE_AXIAL, 0, 0));
  worker.Stop();
  InstallMessageBus(nullptr);
  EXPECT_EQ(seen.load(), 1);
}

// A thread started by hand has no signal stack: the crash handler would not run after a stack
// overflow on it. The planning subsystems start theirs through the platform's start function
// (or put a ThreadSignalStack first in the body).
TEST(Threads, ThePlanningSubsystemsStartNoThreadWithoutASignalStack) {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::filesystem::path root(source);
  // A thread made from a callable, a thread-launching async, and helpers put into a vector of
  // threads by emplace_back (the callable goes straight into a std::thread).
  const std::regex made(R"(std::thread\s*(\w+\s*)?[({]|std::async\s*\(\s*std::launch::async)");
  const std::regex vectors(R"(std::vector<std::thread>\s+(\w+))");
  std::vector<std::string> found;
  int scanned = 0;
  for (const char* folder : {"implant", "measure", "print", "panorama", "data"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".cxx" && ext != ".h")) continue;
      ++scanned;
      std::ifstream in(entry.path());
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::string where = entry.path().lexically_relative(root).string();
      if (text.find("ThreadSignalStack") != std::string::npos) continue;  // installs its own
      for (std::sregex_iterator it(text.begin(), text.end(), made), end; it != end; ++it)
        found.push_back(where + ": " + it->str());
      for (std::sregex_iterator it(text.begin(), text.end(), vectors), end; it != end; ++it) {
        const std::regex emplaced((*it)[1].str() + R"(\.emplace_back\()");
        if (std::regex_search(text, emplaced)) found.push_back(where + ": " + (*it)[1].str());
      }
    }
  }
  EXPECT_GT(scanned, 100) << "the sources were read";
  EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

}  // namespace
