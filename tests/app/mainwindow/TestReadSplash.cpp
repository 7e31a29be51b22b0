// The splash of a data read, driven from the reading thread: the reader never waits for the UI
// thread, and the window still shows what the reader asked for, in its order.
#include <gtest/gtest.h>

#include <QApplication>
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

}  // namespace
