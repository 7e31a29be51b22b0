// The usable CPU count follows the affinity mask, and every thread the platform layer starts
// has an alternate signal stack of its own (the crash handler runs on it after a stack
// overflow).
#include "platform/core/Threads.h"

#include "platform/core/MessageBus.h"
#include "platform/core/MessageThread.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/ThreadMessageBus.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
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

}  // namespace
