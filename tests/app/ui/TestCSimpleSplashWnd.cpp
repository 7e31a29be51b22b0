/*
 * Creates real splash windows and checks their ownership, size, text and painting. Most tests look
 * at the window directly; those about painting use a subclass that counts paint events and notes
 * their thread. SetText is the centre of it: a new text on a visible window is painted before the
 * call returns, even from a worker thread, while a repeated text or a hidden window causes no
 * paint. The tests pump events first so that paints from opening the window are not counted.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QWindow>

#include <atomic>
#include <thread>

#include "app/ui/CSimpleSplashWnd.h"
#include "platform/ui/GuiTestApp.h"

namespace {

/// Counts the paints and remembers on which thread they ran.
class CountingSplash : public CSimpleSplashWnd {
 public:
  CountingSplash() : CSimpleSplashWnd(nullptr, kSplashBitmap) {}
  int paints = 0;
  std::thread::id paintThread;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    paintThread = std::this_thread::get_id();
    CSimpleSplashWnd::paintEvent(event);
  }
};

// The splash belongs to its owner's window (on top of it only), never on top of every
// application; the owner does not take the object.
TEST(CSimpleSplashWnd, OwnedByTheParentsWindowAndNotOnTopOfEverything) {
  QWidget owner;
  owner.resize(300, 200);
  owner.show();
  QWidget child(&owner);
  {
    // The given parent is an inner widget, but window stacking works between top-level windows, so
    // the splash has to find the window that contains it.
    CSimpleSplashWnd splash(&child, CSimpleSplashWnd::kSplashBitmap);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_FALSE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_TRUE(splash.windowHandle());
    EXPECT_EQ(splash.windowHandle()->transientParent(), owner.windowHandle());
    // Without a parent widget, deleting the owner does not delete the splash, so its lifetime
    // stays with the code that made it.
    EXPECT_EQ(splash.parentWidget(), nullptr);
  }
  CSimpleSplashWnd orphan(nullptr, CSimpleSplashWnd::kSplashBitmap);
  EXPECT_FALSE(orphan.windowFlags() & Qt::WindowStaysOnTopHint);
  ASSERT_TRUE(orphan.windowHandle());
  EXPECT_EQ(orphan.windowHandle()->transientParent(), nullptr);
}

TEST(CSimpleSplashWnd, ShowsAtOnceWithThePicturesSize) {
  CSimpleSplashWnd splash(nullptr, CSimpleSplashWnd::kSplashBitmap);
  EXPECT_TRUE(splash.isVisible());
  EXPECT_EQ(splash.size(), QSize(200, 83));
  EXPECT_EQ(splash.GetText(), L"Initializing ...");
  EXPECT_EQ(splash.windowTitle(), "Quellon initizlizing ...");
}

TEST(CSimpleSplashWnd, TextFromAWorkerIsPaintedBeforeSetTextReturns) {
  CountingSplash splash;
  plat::test::PumpEventsFor(50);
  const int before = splash.paints;
  std::atomic<bool> painted{false};
  std::thread worker([&] {
    splash.SetText(L"Reading data, please waiting ...");
    painted = splash.paints > before;  // read after the UI thread has answered
  });
  // The event loop has to run while the worker waits in SetText for the paint. Joining the thread
  // first would leave both threads waiting for each other.
  ASSERT_TRUE(plat::test::WaitUntil([&] { return painted.load(); }));
  worker.join();
  EXPECT_EQ(splash.paintThread, std::this_thread::get_id());
  EXPECT_EQ(splash.GetText(), L"Reading data, please waiting ...");
}

TEST(CSimpleSplashWnd, SameTextOrHiddenWindowDoesNotPaint) {
  CountingSplash splash;
  plat::test::PumpEventsFor(50);
  splash.SetText(L"step");
  const int afterFirst = splash.paints;
  splash.SetText(L"step");
  EXPECT_EQ(splash.paints, afterFirst);
  splash.DestroyWindow();
  EXPECT_FALSE(splash.isVisible());
  splash.SetText(L"stored only");
  EXPECT_EQ(splash.paints, afterFirst);
  EXPECT_EQ(splash.GetText(), L"stored only");
  // A null text is stored as an empty one.
  splash.SetText(nullptr);
  EXPECT_EQ(splash.GetText(), L"");
}

TEST(CSimpleSplashWnd, CloseRequestsAreIgnored) {
  CSimpleSplashWnd splash(nullptr, CSimpleSplashWnd::kSplashBitmap);
  // close() returns false when the window refuses the close event.
  EXPECT_FALSE(splash.close());
  EXPECT_TRUE(splash.isVisible());
}

TEST(CSimpleSplashWnd, UnknownPictureMakesNoWindow) {
  CSimpleSplashWnd splash(nullptr, 1);
  EXPECT_FALSE(splash.isVisible());
  splash.SetText(L"ignored");
  EXPECT_EQ(splash.GetText(), L"ignored");
}

}  // namespace
