// The splash of a data read, driven from the reading thread: the reader never waits for the UI
// thread, and the window still shows what the reader asked for, in its order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>

#include "app/mainwindow/ReadSplash.h"
#include "app/ui/CSimpleSplashWnd.h"
#include "platform/ui/GuiTestApp.h"

namespace {

CSimpleSplashWnd* ShownSplash() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* splash = dynamic_cast<CSimpleSplashWnd*>(widget); splash && splash->isVisible())
      return splash;
  return nullptr;
}

TEST(ReadSplashTest, TheReaderGoesOnWhileTheUiThreadIsBusy) {
  QWidget owner;
  owner.show();
  auto splash = std::make_unique<ReadSplash>(&owner);
  std::atomic<bool> readerDone{false};
  // The UI thread does not serve events until the reader is through: a reader that waited
  // for the window would never finish.
  std::thread reader([&] {
    splash->Create();
    splash->SetText(L"Reading data, please waiting ...");
    readerDone = true;
  });
  reader.join();
  EXPECT_TRUE(readerDone.load());
  EXPECT_EQ(ShownSplash(), nullptr) << "nothing runs before the UI thread turns";

  ASSERT_TRUE(plat::test::WaitUntil([] { return ShownSplash() != nullptr; }));
  EXPECT_TRUE(plat::test::WaitUntil(
      [] { return ShownSplash() && ShownSplash()->GetText() == L"Reading data, please waiting ..."; }));

  std::thread ender([&] {
    splash->Hide();
    splash->Destroy();
  });
  ender.join();
  EXPECT_TRUE(plat::test::WaitUntil([] { return ShownSplash() == nullptr; }));
}

TEST(ReadSplashTest, WorkStillQueuedWhenTheSplashGoesIsDropped) {
  QWidget owner;
  owner.show();
  auto splash = std::make_unique<ReadSplash>(&owner);
  std::thread reader([&] {
    splash->Create();
    splash->SetText(L"late");
  });
  reader.join();
  splash.reset();  // the window goes away before the UI thread ran the queued work
  plat::test::PumpEventsFor(50);
  EXPECT_EQ(ShownSplash(), nullptr);
}

/// Counts the splash windows shown anywhere in the application.
class SplashShows : public QObject {
 public:
  SplashShows() { qApp->installEventFilter(this); }
  ~SplashShows() override { qApp->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && dynamic_cast<CSimpleSplashWnd*>(watched)) ++count;
    return false;
  }
};

TEST(ReadSplashTest, AReadThatEndedBeforeTheUiThreadCameShowsNoWindow) {
  QWidget owner;
  owner.show();
  SplashShows shows;
  ReadSplash splash(&owner);
  std::thread reader([&] {
    splash.Create();
    splash.SetText(L"Reading data, please waiting ...");
    splash.Hide();
    splash.Destroy();
  });
  reader.join();
  // A later read shows its window again.
  std::thread second([&] {
    splash.Create();
    splash.SetText(L"second");
  });
  second.join();
  ASSERT_TRUE(plat::test::WaitUntil([] { return ShownSplash() != nullptr; }));
  EXPECT_EQ(shows.count, 1) << "only the second read's window";
  EXPECT_TRUE(plat::test::WaitUntil([] { return ShownSplash() && ShownSplash()->GetText() == L"second"; }));
}

}  // namespace
