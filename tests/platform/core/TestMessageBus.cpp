/*
 * Passes messages between threads through a ThreadMessageBus that the fixture installs around each
 * test. A target belongs to the thread that creates it, and what other threads post or send to its
 * handle is handled there when that thread pumps, either directly or while it waits in a send of
 * its own. The tests therefore create a target, let a second thread act on its handle, and pump or
 * block on the owner's side. What the target recorded, or the result of the send, shows whether
 * and where the handler ran.
 */
#include "platform/core/MessageBus.h"
#include "platform/core/ThreadMessageBus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace plat;

// Records what it is handed under a mutex, so a test can poll Messages() whichever thread
// delivers.
class RecordingTarget : public MessageTarget {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    std::lock_guard lock(mutex);
    messages.push_back(message);
    params.push_back(wParam);
    handledOn = GetCurrentThreadId();
    // Mixes both parameters into the answer, so a swapped or lost one shows: wParam 4 and lParam 2
    // give 42.
    return static_cast<LRESULT>(wParam) * 10 + lParam;
  }
  std::vector<UINT> Messages() {
    std::lock_guard lock(mutex);
    return messages;
  }
  std::mutex mutex;
  std::vector<UINT> messages;
  std::vector<WPARAM> params;
  std::atomic<ThreadId> handledOn{0};
};

class MessageBusTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallMessageBus(&bus); }
  // Runs before the fixture's bus member is destroyed, so no destroyed bus stays installed.
  void TearDown() override { InstallMessageBus(nullptr); }
  ThreadMessageBus bus;
};

TEST_F(MessageBusTest, PostedMessagesKeepTheirOrderAndRunOnTheOwnerThread) {
  RecordingTarget target;
  const HWND handle = target.GetSafeHwnd();
  ASSERT_NE(handle, 0u);
  constexpr int kCount = 2000;
  std::thread worker([&] {
    for (int i = 0; i < kCount; ++i) ASSERT_TRUE(PostMessage(handle, WM_USER + 1, i, 0));
  });
  // Pumps this thread until the count is reached; the second argument bounds the wait so a lost
  // message fails the test instead of hanging it.
  EXPECT_TRUE(RunUntil([&] { return target.Messages().size() == kCount; }, 10000));
  worker.join();
  // params is read without the lock: the worker has joined and this thread, which runs the
  // handler, is no longer pumping.
  ASSERT_EQ(target.params.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(target.params[i], static_cast<WPARAM>(i));
  EXPECT_EQ(target.handledOn.load(), GetCurrentThreadId());
}

TEST_F(MessageBusTest, PostOnTheOwnerThreadWaitsForThePump) {
  RecordingTarget target;
  EXPECT_TRUE(PostMessage(target.GetSafeHwnd(), WM_USER + 2, 0, 0));
  EXPECT_TRUE(target.Messages().empty());
  EXPECT_EQ(PumpMessages(), 1);
  EXPECT_EQ(target.Messages(), std::vector<UINT>{WM_USER + 2});
}

TEST_F(MessageBusTest, SendFromAWorkerBlocksAndReturnsTheHandlersResult) {
  RecordingTarget target;
  const HWND handle = target.GetSafeHwnd();
  std::atomic<bool> sendReturned{false};
  std::promise<LRESULT> result;
  std::thread worker([&] {
    result.set_value(SendMessage(handle, WM_USER + 3, 4, 2));
    sendReturned = true;
  });
  // Unserved, the send cannot have returned.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(sendReturned.load());
  EXPECT_TRUE(RunUntil([&] { return sendReturned.load(); }, 10000));
  worker.join();
  EXPECT_EQ(result.get_future().get(), 42);
  EXPECT_EQ(target.handledOn.load(), GetCurrentThreadId());
}

TEST_F(MessageBusTest, SendOnTheOwnerThreadIsADirectCall) {
  RecordingTarget target;
  // 1 * 10 + 5 = 15. The handler has run by the time the send returns, and the pump below finds
  // nothing queued.
  EXPECT_EQ(SendMessage(target.GetSafeHwnd(), WM_USER + 4, 1, 5), 15);
  EXPECT_EQ(target.Messages().size(), 1u);
  EXPECT_EQ(PumpMessages(), 0);
}

TEST_F(MessageBusTest, NullAndDeadHandlesDropTheMessage) {
  HWND dead = 0;
  {
    RecordingTarget target;
    dead = target.GetSafeHwnd();
    EXPECT_TRUE(PostMessage(dead, WM_USER + 5, 0, 0));  // queued, then its target dies
  }
  EXPECT_EQ(PumpMessages(), 1);  // taken and dropped without a call
  EXPECT_FALSE(PostMessage(dead, WM_USER + 5, 0, 0));
  // A live target would answer 1 * 10 + 1 = 11, so 0 shows that no handler ran.
  EXPECT_EQ(SendMessage(dead, WM_USER + 5, 1, 1), 0);
  EXPECT_FALSE(PostMessage(0, WM_USER + 5, 0, 0));
  EXPECT_EQ(SendMessage(0, WM_USER + 5, 1, 1), 0);
  EXPECT_EQ(LookupTarget(dead), nullptr);
  EXPECT_EQ(TargetThread(dead), 0u);

  RecordingTarget next;
  EXPECT_NE(next.GetSafeHwnd(), dead) << "a handle is never reused";
}

TEST_F(MessageBusTest, NoBusInstalledDropsTheMessage) {
  RecordingTarget target;
  InstallMessageBus(nullptr);
  EXPECT_FALSE(PostMessage(target.GetSafeHwnd(), WM_USER, 0, 0));
  EXPECT_EQ(SendMessage(target.GetSafeHwnd(), WM_USER, 1, 0), 0);
  EXPECT_TRUE(target.Messages().empty());
}

TEST_F(MessageBusTest, SendToAThreadThatEndsUnservedReturnsZero) {
  std::promise<HWND> created;
  std::promise<void> sendQueued;
  std::thread owner([&] {
    RecordingTarget target;
    created.set_value(target.GetSafeHwnd());
    sendQueued.get_future().wait();
    // Ends without pumping: the waiting sender must be released.
  });
  const HWND handle = created.get_future().get();
  std::thread sender([&] {
    // The main thread is blocked in its send, so this helper lets the owner end. The delay gives
    // the send time to be queued; should it come later, it meets a dead handle and still returns
    // 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sendQueued.set_value();
  });
  EXPECT_EQ(SendMessage(handle, WM_USER + 6, 9, 9), 0);
  sender.join();
  owner.join();
}

// Two threads that send to each other's targets: each answers the other's send
// while it waits for its own, as a Windows thread does.
TEST_F(MessageBusTest, CrossedSendsDoNotDeadlock) {
  class Forwarder : public MessageTarget {
   public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override {
      if (wParam == 0) return 7;
      // wParam counts down the hops left, so the exchange ends at 0.
      return SendMessage(peer, message, wParam - 1, 0) + 1;
    }
    HWND peer = 0;
  };
  Forwarder mine;
  std::promise<HWND> theirs;
  std::atomic<bool> done{false};
  std::thread other([&] {
    Forwarder target;
    target.peer = mine.GetSafeHwnd();
    theirs.set_value(target.GetSafeHwnd());
    RunUntil([&] { return done.load(); }, 10000);
  });
  // Set before the first send, because the other thread reaches mine only in answer to it.
  mine.peer = theirs.get_future().get();
  // theirs(3) -> mine(2) -> theirs(1) -> mine(0) = 7, plus one on each way back.
  EXPECT_EQ(SendMessage(mine.peer, WM_USER + 7, 3, 0), 10);
  // Lets the other thread leave RunUntil; until then it has to keep serving the sends made to its
  // target.
  done = true;
  other.join();
}

}  // namespace
