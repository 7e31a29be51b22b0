#include <gtest/gtest.h>

#include "app/ports/PostedRecordCopy.h"
#include "platform/core/ThreadMessageBus.h"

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

}  // namespace
