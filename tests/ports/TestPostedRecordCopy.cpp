#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "ports/PostedRecordCopy.h"
#include "platform/core/ThreadMessageBus.h"
#include "platform/core/ThreadQueue.h"

namespace {

struct PickRecord {
  double world[3] = {0, 0, 0};
  int viewId = 0;
};

class PickReceiver final : public plat::MessageTarget {
 public:
  PickRecord seen;
  LRESULT WindowProc(UINT, WPARAM wParam, LPARAM) override {
    seen = *TakeRecordCopy<PickRecord>(wParam);
    return 0;
  }
};

TEST(PostedRecordCopy, ReceiverSeesTheRecordAsItWasPosted) {
  plat::ThreadMessageBus bus;
  plat::InstallMessageBus(&bus);
  PickReceiver receiver;
  PickRecord record{{1, 2, 0}, 3048};
  ASSERT_TRUE(PostRecordCopy(receiver.GetSafeHwnd(), 2082, record, 0));
  record.world[0] = 99;  // the view fills its record again before the message is handled
  record.viewId = 3050;
  plat::PumpMessages();
  EXPECT_EQ(receiver.seen.world[0], 1);
  EXPECT_EQ(receiver.seen.viewId, 3048);
  plat::InstallMessageBus(nullptr);
}

TEST(PostedRecordCopy, FailedPostKeepsNothing) {
  plat::ThreadMessageBus bus;
  plat::InstallMessageBus(&bus);
  // A dead handle: the copy is freed by the sender (LeakSanitizer would report it).
  EXPECT_FALSE(PostRecordCopy(HWND{0}, 2082, PickRecord{}, 0));
  EXPECT_EQ(TakeRecordCopy<PickRecord>(0), nullptr);
  plat::InstallMessageBus(nullptr);
}

/// Counts its live instances.
struct CountedRecord {
  static inline std::atomic<int> live{0};
  CountedRecord() { ++live; }
  CountedRecord(const CountedRecord&) { ++live; }
  ~CountedRecord() { --live; }
};

constexpr UINT kCountedMessage = 2083;

class SilentTarget final : public plat::MessageTarget {
 public:
  LRESULT WindowProc(UINT, WPARAM, LPARAM) override { return 0; }
};

// A copy queued for a window that goes before the message is handled is dropped with it.
TEST(PostedRecordCopy, CopyForAWindowThatWentIsDropped) {
  plat::ThreadMessageBus bus;
  plat::InstallMessageBus(&bus);
  const int before = CountedRecord::live;
  auto target = std::make_unique<SilentTarget>();
  for (int i = 0; i < 100; ++i)
    ASSERT_TRUE(PostRecordCopy(target->GetSafeHwnd(), kCountedMessage, CountedRecord{}, 0));
  EXPECT_EQ(CountedRecord::live, before + 100);
  target.reset();
  plat::PumpMessages();
  EXPECT_EQ(CountedRecord::live, before);
  plat::InstallMessageBus(nullptr);
}

// A thread that ends with copies still queued for its window drops them with its queue.
TEST(PostedRecordCopy, CopiesInTheQueueOfAnEndedThreadAreDropped) {
  plat::ThreadMessageBus bus;
  plat::InstallMessageBus(&bus);
  const int before = CountedRecord::live;
  std::mutex mutex;
  std::condition_variable changed;
  HWND handle = 0;
  bool posted = false;
  std::thread owner([&] {
    plat::CurrentThreadQueue();
    SilentTarget target;
    std::unique_lock lock(mutex);
    handle = target.GetSafeHwnd();
    changed.notify_all();
    changed.wait(lock, [&] { return posted; });
    // The target goes first (its messages stay queued), then the thread and its queue.
  });
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return handle != 0; });
    for (int i = 0; i < 10; ++i)
      EXPECT_TRUE(PostRecordCopy(handle, kCountedMessage, CountedRecord{}, 0));
    posted = true;
  }
  changed.notify_all();
  owner.join();
  EXPECT_EQ(CountedRecord::live, before);
  plat::InstallMessageBus(nullptr);
}

}  // namespace
