/*
 * Runs a worker thread that hands the messages posted to its thread id to a handler. Start returns
 * that id, or 0 when refused, and Stop lets what is already queued run before the thread ends. The
 * tests post first and stop next, so the results they read afterwards are complete. A bus is
 * installed just where the worker sends to a target owned by the test's thread.
 */
#include "platform/core/MessageThread.h"

#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/ThreadMessageBus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

using namespace plat;

// Filled on the worker thread and read on the test's thread, hence the lock and the copy that Get
// returns.
struct Received {
  std::mutex mutex;
  std::vector<UINT> messages;
  void Add(UINT message) {
    std::lock_guard lock(mutex);
    messages.push_back(message);
  }
  std::vector<UINT> Get() {
    std::lock_guard lock(mutex);
    return messages;
  }
};

TEST(MessageThread, QueueExistsBeforeTheIdIsPublished) {
  // Messages posted the moment Start returns are never lost.
  for (int round = 0; round < 50; ++round) {
    Received received;
    MessageThread worker("test-worker");
    const ThreadId id = worker.Start([&](const ThreadMessage& m) { received.Add(m.message); });
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(PostThreadMessage(id, UM_RESLICE_AXIAL, 0, 0));
    worker.Stop();
    ASSERT_EQ(received.Get(), std::vector<UINT>{UM_RESLICE_AXIAL}) << "round " << round;
  }
}

TEST(MessageThread, LoopSurvivesUnknownMessagesAndWmQuitAndEndsOnThreadQuit) {
  Received received;
  MessageThread worker("test-worker");
  const ThreadId id = worker.Start([&](const ThreadMessage& m) {
    if (m.message == UM_RESLICE_AXIAL || m.message == UM_WINDOW_LEVEL) received.Add(m.message);
  });
  EXPECT_TRUE(PostThreadMessage(id, WM_USER + 9999, 0, 0));  // unknown: dropped
  EXPECT_TRUE(PostThreadMessage(id, WM_QUIT, 0, 0));         // does not end this loop
  EXPECT_TRUE(PostThreadMessage(id, UM_RESLICE_AXIAL, 0, 0));
  EXPECT_TRUE(PostThreadMessage(id, UM_WINDOW_LEVEL, 400, 40));
  // Queued behind the two wanted messages, so both are handled before the loop ends. Stop must
  // then cope with a loop that has already been told to quit.
  EXPECT_TRUE(PostThreadMessage(id, UM_THREAD_QUIT, 0, 0));
  worker.Stop();
  EXPECT_FALSE(worker.Running());
  EXPECT_EQ(received.Get(), (std::vector<UINT>{UM_RESLICE_AXIAL, UM_WINDOW_LEVEL}));
  EXPECT_FALSE(PostThreadMessage(id, UM_RESLICE_AXIAL, 0, 0)) << "the ended thread has no queue";
}

TEST(MessageThread, PostToAnUnknownThreadFails) {
  EXPECT_FALSE(PostThreadMessage(0, UM_RESLICE_AXIAL, 0, 0));
  EXPECT_FALSE(PostThreadMessage(0x7FFFFFF0u, UM_RESLICE_AXIAL, 0, 0));
}

// Answers with its wParam, so the worker can tell a handled send from a dropped one, which returns
// 0.
class Page : public MessageTarget {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override {
    if (message == UM_SLICE_UPDATED) {
      ++updates;
      return static_cast<LRESULT>(wParam);
    }
    return 0;
  }
  std::atomic<int> updates{0};
};

// The shape of a slice worker: it reslices on a thread message and sends the
// result to the page, which is served while the owner waits in Stop.
TEST(MessageThread, WorkerSendsToThePageEvenWhileThePageStopsIt) {
  ThreadMessageBus bus;
  InstallMessageBus(&bus);
  Page page;
  const HWND pageHandle = page.GetSafeHwnd();
  // Starts at -1 to tell a send that was not made from one answered with 0.
  std::atomic<LRESULT> answer{-1};
  MessageThread worker("test-reslice");
  const ThreadId id = worker.Start([&](const ThreadMessage& m) {
    if (m.message == UM_RESLICE_AXIAL) answer = SendMessage(pageHandle, UM_SLICE_UPDATED, 3048, 0);
  });
  ASSERT_TRUE(PostThreadMessage(id, UM_RESLICE_AXIAL, 0, 0));
  worker.Stop();  // would deadlock if the page did not answer while waiting
  EXPECT_EQ(answer.load(), 3048);
  EXPECT_EQ(page.updates.load(), 1);
  InstallMessageBus(nullptr);
}

TEST(MessageThread, DestructorStopsAndStartTwiceIsRefused) {
  std::atomic<int> handled{0};
  ThreadId id = 0;
  {
    MessageThread worker("test-worker");
    id = worker.Start([&](const ThreadMessage&) { ++handled; });
    // The refused call leaves the first handler and id in place: the message posted below is
    // counted by the first lambda, and the destructor lets it run before the thread ends.
    EXPECT_EQ(worker.Start([](const ThreadMessage&) {}), 0u);
    EXPECT_EQ(worker.Id(), id);
    PostThreadMessage(id, UM_WINDOW_LEVEL, 0, 0);
  }
  EXPECT_EQ(handled.load(), 1);
  EXPECT_FALSE(PostThreadMessage(id, UM_WINDOW_LEVEL, 0, 0));
}

}  // namespace
