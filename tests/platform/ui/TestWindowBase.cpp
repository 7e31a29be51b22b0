// The window part: message and command maps, timers, control lookup, the page
// and main window accessors, close requests.
#include "platform/ui/GuiTestApp.h"

#include "platform/ui/ControlId.h"
#include "platform/ui/Window.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace plat {
namespace {

class TimerWindow : public Window {
 public:
  std::map<UINT, int> ticks;

 protected:
  void OnTimer(UINT timerId) override { ++ticks[timerId]; }
};

TEST(WindowBase, MappedMessagesAnswerAndUnknownOnesGiveZero) {
  Window window;
  window.MapMessage(WM_USER + 5, [](WPARAM wParam, LPARAM lParam) {
    return static_cast<LRESULT>(wParam) + lParam;
  });
  int commands = 0;
  window.MapCommand(32890, [&] { ++commands; });
  EXPECT_EQ(window.WindowProc(WM_USER + 5, 40, 2), 42);
  EXPECT_EQ(window.WindowProc(WM_USER + 6, 40, 2), 0);
  window.WindowProc(WM_COMMAND, MAKEWPARAM(32890, 0), 0);
  window.WindowProc(WM_COMMAND, MAKEWPARAM(32891, 0), 0);  // unmapped: ignored
  EXPECT_EQ(commands, 1);
  // A handler may rebind its own message while it runs.
  window.MapMessage(WM_USER + 7, [&](WPARAM, LPARAM) {
    window.MapMessage(WM_USER + 7, [](WPARAM, LPARAM) { return LRESULT{2}; });
    return LRESULT{1};
  });
  EXPECT_EQ(window.WindowProc(WM_USER + 7, 0, 0), 1);
  EXPECT_EQ(window.WindowProc(WM_USER + 7, 0, 0), 2);
}

TEST(WindowBase, SetTimerWithTheSameIdReplacesTheTimer) {
  TimerWindow window;
  EXPECT_EQ(window.SetTimer(12345, 10), 12345u);
  EXPECT_EQ(window.SetTimer(12345, 60000), 12345u);  // replaces the 10 ms timer
  EXPECT_EQ(window.SetTimer(100, 10), 100u);
  ASSERT_TRUE(test::WaitUntil([&] { return window.ticks[100] >= 3; }));
  EXPECT_EQ(window.ticks[12345], 0);
  EXPECT_TRUE(window.KillTimer(100));
  const int ticksAtKill = window.ticks[100];
  test::PumpEventsFor(60);
  EXPECT_EQ(window.ticks[100], ticksAtKill);
  EXPECT_FALSE(window.KillTimer(100));
  EXPECT_TRUE(window.KillTimer(12345));
  EXPECT_EQ(window.SetTimer(0, 10), 0u);
}

TEST(WindowBase, ATimerCanKillItselfOnItsFirstTick) {
  TimerWindow window;
  int firstTicks = 0;
  window.MapMessage(WM_TIMER, [&](WPARAM timerId, LPARAM) {
    ++firstTicks;
    window.KillTimer(static_cast<UINT>(timerId));
    return LRESULT{0};
  });
  window.SetTimer(12345, 5);
  test::PumpEventsFor(80);
  EXPECT_EQ(firstTicks, 1);
  EXPECT_TRUE(window.ticks.empty());  // the mapped WM_TIMER replaced OnTimer
}

TEST(WindowBase, ControlsAreFoundByIdAtAnyDepth) {
  Window window;
  auto* group = new QGroupBox("Group", &window);
  auto* label = new QLabel("Question?", group);
  auto* edit = new QLineEdit(&window);
  auto* child = new Window(&window, 1014);
  SetControlId(group, 1080);
  SetControlId(label, 1402);
  SetControlId(edit, 1354);
  EXPECT_EQ(window.GetDlgItem(1402), label);
  EXPECT_EQ(window.GetDlgItem(1354), edit);
  EXPECT_EQ(window.GetDlgWindow(1014), child);
  EXPECT_EQ(window.GetDlgWindow(1402), nullptr);  // a control, not a window
  EXPECT_EQ(window.GetDlgItem(9999), nullptr);
  EXPECT_EQ(child->GetDlgCtrlID(), 1014);

  EXPECT_TRUE(window.SetDlgItemText(1402, "Save?"));
  EXPECT_TRUE(window.SetDlgItemText(1354, "secret"));
  EXPECT_TRUE(window.SetDlgItemText(1080, "Tools"));
  EXPECT_FALSE(window.SetDlgItemText(9999, "none"));
  EXPECT_EQ(label->text(), "Save?");
  EXPECT_EQ(window.GetDlgItemText(1354), "secret");
  EXPECT_EQ(group->title(), "Tools");
}

// Ids are unique per window only: a child pane made first may hold a control with
// the same id as one of the window's own buttons (1335 in both, for example).
TEST(WindowBase, TheNearestControlWinsOverANamesakeInAChildWindow) {
  Window window;
  auto* pane = new Window(&window, 1014);
  auto* paneCheck = new QLabel("Show", pane);
  auto* button = new QLabel("Magnifier", &window);
  SetControlId(paneCheck, 1335);
  SetControlId(button, 1335);
  EXPECT_EQ(window.GetDlgItem(1335), button);
  EXPECT_EQ(pane->GetDlgItem(1335), paneCheck);
}

TEST(WindowBase, PageAndMainWindowAreFoundThroughATabWidget) {
  auto main = std::make_unique<Window>();
  main->SetRole(WindowRole::Main);
  auto* tabs = new QTabWidget(main.get());
  auto* page = new Window(main.get(), 135);
  page->SetRole(WindowRole::Page);
  tabs->addTab(page, "View");  // Qt moves the page into the tab's stacked widget
  auto* pane = new Window(page);
  auto* splitterCell = new Window(pane);
  auto* view = new Window(splitterCell, 3048);

  EXPECT_NE(page->parentWidget(), tabs);
  EXPECT_EQ(view->GetPage(), page);
  EXPECT_EQ(view->GetMainWindow(), main.get());
  EXPECT_EQ(page->GetPage(), page);
  EXPECT_EQ(main->GetPage(), nullptr);

  // A window outside the chain still finds the process's main window, until it is gone.
  Window loose;
  EXPECT_EQ(loose.GetMainWindow(), main.get());
  main.reset();
  EXPECT_EQ(loose.GetMainWindow(), nullptr);
}

TEST(WindowBase, CloseRequestsBecomeWmClose) {
  class GuardedWindow : public Window {
   public:
    int closeRequests = 0;

   protected:
    void OnClose() override { ++closeRequests; }
  };
  GuardedWindow guarded;
  guarded.show();
  EXPECT_FALSE(guarded.close());
  EXPECT_EQ(guarded.closeRequests, 1);
  EXPECT_TRUE(guarded.isVisible());

  Window plain;
  plain.show();
  plain.close();  // the default WM_CLOSE hides the window
  EXPECT_FALSE(plain.isVisible());
}

TEST(WindowBase, ButtonClicksArriveAsCommands) {
  Window window;
  auto* button = new QPushButton("Restore", &window);
  window.BindButton(1109, button);
  WPARAM received = 0;
  window.MapMessage(WM_COMMAND, [&](WPARAM wParam, LPARAM) {
    received = wParam;
    return LRESULT{0};
  });
  button->click();
  EXPECT_EQ(LOWORD(received), 1109);
  EXPECT_EQ(HIWORD(received), BN_CLICKED);
}

}  // namespace
}  // namespace plat
