#include "platform/core/SpareThreads.h"

#include "platform/core/MessageBus.h"
#include "platform/core/MessageThread.h"
#include "platform/core/PrivateMessages.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

namespace {

using namespace plat;

// Posts one message to a started thread and waits until its handler saw it (a deadline, not a
// count of turns: a loaded machine may not run the thread for a while).
bool Answers(MessageThread& worker, std::atomic<int>& seen) {
  const int before = seen.load();
  if (!PostThreadMessage(worker.Id(), UM_RESLICE_AXIAL, 0, 0)) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (seen.load() == before && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return seen.load() > before;
}

TEST(SpareThreads, MessageThreadsRunOnSparesUntilNoneIsLeft) {
  std::atomic<int> seen{0};
  const auto handler = [&seen](const ThreadMessage& message) {
    if (message.message == UM_RESLICE_AXIAL) ++seen;
  };
  SpareThreads spares(2);
  EXPECT_EQ(spares.Left(), 2);
  MessageThread first("spare-first"), second("spare-second"), third("own-third");
  ASSERT_NE(first.Start(handler), 0u);
  EXPECT_EQ(spares.Left(), 1);
  ASSERT_NE(second.Start(handler), 0u);
  EXPECT_EQ(spares.Left(), 0);
  ASSERT_NE(third.Start(handler), 0u);  // a thread of its own
  for (MessageThread* worker : {&first, &second, &third}) {
    EXPECT_TRUE(Answers(*worker, seen));
    worker->Stop();
    EXPECT_FALSE(worker->Running());
  }
}

TEST(SpareThreads, SparesNotTakenEndWithTheirSet) {
  { SpareThreads spares(3); }  // joins its three threads
  EXPECT_FALSE(RunOnSpareThread([] {}).joinable());

  // A spare runs its body and is handed over joinable.
  SpareThreads spares(1);
  std::atomic<bool> ran{false};
  std::thread taken = RunOnSpareThread([&ran] { ran = true; });
  ASSERT_TRUE(taken.joinable());
  taken.join();
  EXPECT_TRUE(ran.load());
  EXPECT_EQ(spares.Left(), 0);
  EXPECT_FALSE(RunOnSpareThread([] {}).joinable());
}

// Loads a library whose constructor holds the loader's lock until Release (or the end).
class LoaderLockHeld {
 public:
  LoaderLockHeld() {
    if (pipe(entered_) != 0 || pipe(release_) != 0) return;
    setenv("LOADER_LOCK_HOLDER_ENTERED_FD", std::to_string(entered_[1]).c_str(), 1);
    setenv("LOADER_LOCK_HOLDER_RELEASE_FD", std::to_string(release_[0]).c_str(), 1);
    loader_ = std::thread([this] { handle_ = dlopen(LOADER_LOCK_HOLDER, RTLD_NOW | RTLD_LOCAL); });
    char byte = 0;
    held_ = read(entered_[0], &byte, 1) == 1;
  }
  ~LoaderLockHeld() {
    Release();
    if (handle_) dlclose(handle_);
    for (int fd : {entered_[0], entered_[1], release_[0], release_[1]})
      if (fd >= 0) close(fd);
  }
  bool Held() const { return held_; }
  void Release() {
    if (!loader_.joinable()) return;
    const char byte = 1;
    if (write(release_[1], &byte, 1) != 1) ADD_FAILURE() << "the library was not released";
    loader_.join();
  }

 private:
  int entered_[2] = {-1, -1};
  int release_[2] = {-1, -1};
  std::thread loader_;
  void* handle_ = nullptr;
  bool held_ = false;
};

TEST(SpareThreads, MessageThreadStartsWhileALibraryLoadHoldsTheLoaderLock) {
  // Without a spare, the new thread's queue (a thread-local with a destructor, registered with
  // the loader) waits for the load to end: this fixture shows that first.
  {
    LoaderLockHeld load;
    ASSERT_TRUE(load.Held());
    MessageThread worker("own-thread");
    auto started = std::async(std::launch::async, [&worker] { return worker.Start({}); });
    EXPECT_EQ(started.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    load.Release();
    EXPECT_NE(started.get(), 0u);
    worker.Stop();
  }
  // A spare made before the load starts at once.
  SpareThreads spares(1);
  LoaderLockHeld load;
  ASSERT_TRUE(load.Held());
  MessageThread worker("spare-thread");
  auto started = std::async(std::launch::async, [&worker] { return worker.Start({}); });
  EXPECT_EQ(started.wait_for(std::chrono::seconds(60)), std::future_status::ready)
      << "the spare waited for the library load";
  load.Release();
  EXPECT_NE(started.get(), 0u);
  worker.Stop();
}

}  // namespace
