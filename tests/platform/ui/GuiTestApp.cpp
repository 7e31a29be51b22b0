#include "platform/ui/GuiTestApp.h"

#include "platform/core/ThreadMessageBus.h"
#include "platform/ui/QtMessageBus.h"
#include "platform/ui/SurfaceFormat.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace plat::test {

namespace {

class GuiTestEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    // Without an X display the widget tests still run; the render tests skip.
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("QT_QPA_PLATFORM")) {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    SetDefaultSurfaceFormat();
    SetImmediateWidgetUpdates();
    app_ = std::make_unique<QApplication>(argc_, argv_);
    bus_ = std::make_unique<QtMessageBus>(&threadBus_);
    InstallMessageBus(bus_.get());
  }
  void TearDown() override {
    InstallMessageBus(nullptr);
    bus_.reset();
    app_.reset();
  }

 private:
  int argc_ = 1;
  char programName_[16] = "gui-test";
  char* argv_[2] = {programName_, nullptr};
  std::unique_ptr<QApplication> app_;
  ThreadMessageBus threadBus_;
  std::unique_ptr<QtMessageBus> bus_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment);

}  // namespace

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

void WaitFor(const std::function<bool()>& done, const char* what) {
  for (int minutes = 1; !WaitUntil(done, 60000); ++minutes)
    std::fprintf(stderr, "still waiting after %d min for %s\n", minutes, what);
}

void PumpEventsFor(int ms) {
  // Rounds, not only time: a loaded machine may not run this thread for the whole span, and a
  // message handled in one round may post the next one.
  constexpr int kMinimumRounds = 5;
  QElapsedTimer clock;
  clock.start();
  for (int round = 0; round < kMinimumRounds || clock.elapsed() < ms; ++round) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
}

bool RendersThroughX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace plat::test
