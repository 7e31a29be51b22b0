// Posted record copies on the UI thread's bus: whoever does not take a copy drops it, so
// nothing leaks however the message ends.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "ports/PostedRecordCopy.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"

namespace {

constexpr UINT kPickMessage = WM_USER + 4000;

/// Counts its live instances.
struct CountedRecord {
  static inline std::atomic<int> live{0};
  int value = 0;
  explicit CountedRecord(int v = 0) : value(v) { ++live; }
  CountedRecord(const CountedRecord& other) : value(other.value) { ++live; }
  ~CountedRecord() { --live; }
};

enum class Receiver { Takes, Ignores, GoneBeforeDelivery };

class PostedRecordDrop : public ::testing::TestWithParam<Receiver> {};

TEST_P(PostedRecordDrop, NoCopyOutlivesItsMessage) {
  const int before = CountedRecord::live;
  auto window = std::make_unique<plat::Window>();
  int taken = 0;
  if (GetParam() == Receiver::Takes) {
    window->MapMessage(kPickMessage, [&](WPARAM w, LPARAM) -> LRESULT {
      taken = TakeRecordCopy<CountedRecord>(w)->value;
      return 1;
    });
  }
  // A window that maps nothing leaves the message to DefWindowProc.
  bool handled = false;
  window->MapMessage(kPickMessage + 1, [&](WPARAM, LPARAM) -> LRESULT {
    handled = true;
    return 0;
  });
  for (int i = 1; i <= 100; ++i)
    ASSERT_TRUE(PostRecordCopy(window->GetSafeHwnd(), kPickMessage, CountedRecord(i), 0));
  EXPECT_EQ(CountedRecord::live, before + 100);
  if (GetParam() == Receiver::GoneBeforeDelivery) window.reset();
  // The marker behind them: every copy has reached its end once it is handled.
  if (window) {
    plat::PostMessage(window->GetSafeHwnd(), kPickMessage + 1, 0, 0);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return handled; }));
  } else {
    ASSERT_TRUE(plat::test::WaitUntil([&] { return CountedRecord::live == before; }));
  }
  EXPECT_EQ(CountedRecord::live, before);
  EXPECT_EQ(taken, GetParam() == Receiver::Takes ? 100 : 0);
}

INSTANTIATE_TEST_SUITE_P(Receivers, PostedRecordDrop,
                         ::testing::Values(Receiver::Takes, Receiver::Ignores,
                                           Receiver::GoneBeforeDelivery));

TEST(PostedRecordType, AMessageCarriesOneRecordType) {
  struct Other {
    int value = 0;
  };
  plat::Window window;
  bool handled = false;
  window.MapMessage(kPickMessage + 3, [&](WPARAM, LPARAM) -> LRESULT {
    handled = true;
    return 0;
  });
  const int before = CountedRecord::live;
  ASSERT_TRUE(PostRecordCopy(window.GetSafeHwnd(), kPickMessage + 2, CountedRecord(1), 0));
  // Dropping this message as a CountedRecord would free the wrong type: refused.
  EXPECT_FALSE(PostRecordCopy(window.GetSafeHwnd(), kPickMessage + 2, Other{}, 0));
  plat::PostMessage(window.GetSafeHwnd(), kPickMessage + 3, 0, 0);
  ASSERT_TRUE(plat::test::WaitUntil([&] { return handled; }));
  EXPECT_EQ(CountedRecord::live, before);
}

}  // namespace
