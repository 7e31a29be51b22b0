// The control kits clicked and dragged for real: bitmap tool button, range slider, colour
// picker, IP address control.
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/PrivateMessages.h"
#include "platform/core/RegisteredMessages.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CIPAddressCtrl.h"
#include "platform/ui/CRangeSlider.h"
#include "platform/ui/CXColourPicker.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/MenuTemplate.h"
#include "platform/ui/Window.h"

namespace plat {
namespace {

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

/// A parent window that records what its controls send it.
class RecordingParent : public Window {
 public:
  // Only the listed messages are recorded, in order of arrival; each handler keeps its own copy of
  // the message number because the loop variable is gone when it runs.
  explicit RecordingParent(std::vector<UINT> messages) {
    for (UINT message : messages)
      MapMessage(message, [this, message](WPARAM wParam, LPARAM lParam) {
        received.push_back({message, wParam, lParam});
        return LRESULT{0};
      });
    resize(400, 300);
  }
  std::vector<Received> received;
};

// sendEvent delivers before it returns, so the widget has handled the event by then and the event
// can live on the stack. buttons is the state after the event: the left button while pressing and
// moving, none on release.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

/// Press at from, move in steps to to, release.
void Drag(QWidget* widget, QPoint from, QPoint to, int steps = 4) {
  SendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
  // Multiplying before dividing makes the last move land exactly on to: 20 pixels in 4 steps give
  // 5, 10, 15 and 20.
  for (int i = 1; i <= steps; ++i)
    SendMouse(widget, QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

TEST(CButtonST, MagentaIsTransparentAndCheckBoxesToggleOnClicks) {
  RecordingParent parent({WM_COMMAND});
  // The control is declared after its parent, so it is destroyed first; a parent destroyed first
  // would delete a child that lives on the stack.
  CButtonST button(&parent, 1022);
  QImage icon(24, 24, QImage::Format_RGB32);
  icon.fill(QColor(255, 0, 255));
  icon.setPixel(3, 4, qRgb(10, 20, 30));
  button.SetBitmaps(icon, RGB(255, 0, 255));
  EXPECT_EQ(qAlpha(button.GetShownBitmap().pixel(0, 0)), 0);
  EXPECT_EQ(button.GetShownBitmap().pixel(3, 4), qRgb(10, 20, 30));
  EXPECT_EQ(button.iconSize(), QSize(24, 24));

  button.SetCheckBox(true);
  parent.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(button.GetCheck(), BST_CHECKED);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(button.GetCheck(), BST_UNCHECKED);
  ASSERT_EQ(parent.received.size(), 2u);
  EXPECT_EQ(LOWORD(parent.received[0].wParam), 1022);
  EXPECT_EQ(HIWORD(parent.received[0].wParam), BN_CLICKED);

  // Setting the check is silent.
  button.SetCheck(BST_CHECKED);
  EXPECT_EQ(button.GetCheck(), BST_CHECKED);
  EXPECT_EQ(parent.received.size(), 2u);

  // A push button has no check.
  CButtonST push(&parent, 1049);
  push.SetCheck(BST_CHECKED);
  EXPECT_EQ(push.GetCheck(), BST_UNCHECKED);
}

TEST(CButtonST, DropDownMenuOpensOnClickAndSendsItsCommandToTheOwner) {
  RegisterMenuResource(9140, {{0, L"popup", MF_POPUP, {{32797, L"Polyline"}, {32798, L"Curve"}}}});
  RecordingParent parent({WM_COMMAND});
  CButtonST button(&parent, 1028);
  EXPECT_TRUE(button.GetMenu().IsNull());
  EXPECT_FALSE(button.SetMenu(9999, parent.GetSafeHwnd()));
  ASSERT_TRUE(button.SetMenu(9140, parent.GetSafeHwnd()));
  ASSERT_FALSE(button.GetMenu().IsNull());
  EXPECT_EQ(button.GetMenu().GetMenuItemID(1), 32798u);
  EXPECT_NE(button.GetMenu().CheckMenuItem(32797, MF_BYCOMMAND | MF_CHECKED), MENU_ITEM_NOT_FOUND);

  parent.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  QMenu* menu = button.GetMenu().GetQMenu();
  // The popup and its command may need turns of the event loop, hence the waits. The click lands
  // on the centre of Curve, the action at position 1, whose id 32798 must arrive second.
  ASSERT_TRUE(test::WaitUntil([&] { return menu->isVisible(); }));
  QAction* curve = menu->actions().at(1);
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(curve).center());
  ASSERT_TRUE(test::WaitUntil([&] { return parent.received.size() >= 2; }));
  EXPECT_EQ(LOWORD(parent.received[0].wParam), 1028);  // the click first
  EXPECT_EQ(LOWORD(parent.received[1].wParam), 32798);
  EXPECT_FALSE(menu->isVisible());
}

class RangeSliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The length without the two thumbs is 200 pixels for bounds 0 to 200, so a drag of one pixel
    // changes a value by one. Bounds and interval are passed in reverse, which
    // BoundsAndIntervalAreOrdered relies on.
    slider_.setGeometry(10, 10, 200 + 2 * CRangeSlider::kThumb, 20);
    slider_.SetMinMax(200, 0);
    slider_.SetRange(150, 50);
    parent_.show();
    test::PumpEventsFor(20);
    // Setting up may notify too; draining and clearing leaves each test only its own messages.
    parent_.received.clear();
  }
  /// Processes events until the 10 ms notification has arrived (a loaded machine may run the
  /// timer late), then a little longer so a second, wrong notification would show too.
  void Settle() {
    // The bound counts requested milliseconds, at most 200 calls of 10. A test that expects
    // silence runs through all of them, since nothing ends the loop early.
    for (int waited = 0; parent_.received.empty() && waited < 2000; waited += 10)
      test::PumpEventsFor(10);
    test::PumpEventsFor(30);
  }

  RecordingParent parent_{{CRangeSlider::RangeChangedMessage()}};
  CRangeSlider slider_{&parent_, 1089};
};

TEST_F(RangeSliderTest, BoundsAndIntervalAreOrdered) {
  double a = 0, b = 0;
  slider_.GetMinMax(a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 200);
  slider_.GetRange(a, b);
  EXPECT_EQ(a, 50);
  EXPECT_EQ(b, 150);
  slider_.SetVisualMinMax(180, 20);
  slider_.GetVisualMinMax(a, b);
  EXPECT_EQ(a, 20);
  EXPECT_EQ(b, 180);
  EXPECT_NE(CRangeSlider::RangeChangedMessage(), 0u);
  EXPECT_EQ(
      CRangeSlider::RangeChangedMessage(),
      RegisterWindowMessage(L"RANGE_CHANGED{2E7439A4-12DB-42a2-BB95-3462B3EC39CE}CRangeSlider"));
}

TEST_F(RangeSliderTest, DragsPostOnceAfterTheLastMoveWithTheSlider) {
  const auto hwnd = static_cast<LPARAM>(slider_.GetSafeHwnd());
  // The cases build on each other: 50..150 becomes 70..150, then 70..120, then 150..200 with the
  // width of 50 kept, then 0..200. The start pixels are all computed before the first drag, yet
  // still fit, as the bounds stay fixed: four pixels below a value grips the lower thumb, four
  // above it the upper one, and 100 lies inside 70..120.
  struct {
    int from;  // pixel along the bar
    int by;
    WPARAM part;
    double lower, upper;
  } cases[] = {
      {slider_.ValueToPixel(50) - 4, 20, 0, 70, 150},    // lower thumb
      {slider_.ValueToPixel(150) + 4, -30, 1, 70, 120},  // upper thumb
      {slider_.ValueToPixel(100), 500, 2, 150, 200},     // whole interval, stopped at the bound
      {slider_.ValueToPixel(150) - 4, -500, 0, 0, 200},  // lower thumb to the bound
  };
  for (const auto& c : cases) {
    parent_.received.clear();
    Drag(&slider_, QPoint(c.from, 10), QPoint(c.from + c.by, 10));
    EXPECT_TRUE(parent_.received.empty());  // nothing before the event loop runs the timer
    Settle();
    // Four moves and a release must end in one message; wParam tells the part moved: 0 lower, 1
    // upper, 2 both.
    ASSERT_EQ(parent_.received.size(), 1u) << c.part;
    EXPECT_EQ(parent_.received[0].wParam, c.part);
    EXPECT_EQ(parent_.received[0].lParam, hwnd);
    double lower = 0, upper = 0;
    slider_.GetRange(lower, upper);
    EXPECT_DOUBLE_EQ(lower, c.lower) << c.part;
    EXPECT_DOUBLE_EQ(upper, c.upper) << c.part;
  }
}

TEST_F(RangeSliderTest, VerticalSlidersDragAlongY) {
  slider_.SetVerticalMode(true);
  // The long side now runs along y, again with 200 pixels besides the thumbs. Values grow
  // downwards, so 40 pixels down take the upper end from 150 to 190 and leave 50 alone.
  slider_.setGeometry(10, 10, 16, 200 + 2 * CRangeSlider::kThumb);
  const int from = slider_.ValueToPixel(150) + 4;
  Drag(&slider_, QPoint(8, from), QPoint(8, from + 40));
  Settle();
  ASSERT_EQ(parent_.received.size(), 1u);
  EXPECT_EQ(parent_.received[0].wParam, 1u);
  double lower = 0, upper = 0;
  slider_.GetRange(lower, upper);
  EXPECT_DOUBLE_EQ(lower, 50);
  EXPECT_DOUBLE_EQ(upper, 190);
}

TEST_F(RangeSliderTest, ClampingNotifiesWithoutTheSliderAndKeysWithIt) {
  // The new bounds cut 50..150 to 60..100. Both ends change, so the part is 2, and lParam is 0
  // because no user action on the slider caused it.
  slider_.SetMinMax(60, 100);
  Settle();
  ASSERT_EQ(parent_.received.size(), 1u);
  EXPECT_EQ(parent_.received[0].wParam, 2u);
  EXPECT_EQ(parent_.received[0].lParam, 0);
  double lower = 0, upper = 0;
  slider_.GetRange(lower, upper);
  EXPECT_EQ(lower, 60);
  EXPECT_EQ(upper, 100);
  // Within the bounds: silent.
  parent_.received.clear();
  slider_.SetRange(70, 80);
  Settle();
  EXPECT_TRUE(parent_.received.empty());
  // A key moves the whole interval by a hundredth of the bounds and tells at once, naming the
  // slider as a drag does: its parent acts only on a slider it knows.
  QTest::keyClick(&slider_, Qt::Key_Right);
  Settle();
  ASSERT_EQ(parent_.received.size(), 1u);
  EXPECT_EQ(parent_.received[0].wParam, 2u);
  EXPECT_EQ(parent_.received[0].lParam, static_cast<LPARAM>(slider_.GetSafeHwnd()));
  slider_.GetRange(lower, upper);
  // The bounds span 40, so one key step is 0.4: 70..80 becomes 70.4..80.4.
  EXPECT_DOUBLE_EQ(lower, 70.4);
  EXPECT_DOUBLE_EQ(upper, 80.4);
}

TEST(CXColourPicker, APickSendsTheColourAndTheId) {
  RecordingParent parent({UM_COLOUR_CHANGED});
  CXColourPicker picker(&parent, 1156);
  picker.setGeometry(10, 10, 60, 24);
  picker.SetColour(RGB(1, 2, 3));
  EXPECT_EQ(picker.GetColour(), RGB(1, 2, 3));
  parent.show();
  EXPECT_TRUE(parent.received.empty());

  QTest::mouseClick(&picker, Qt::LeftButton);
  QFrame* popup = nullptr;
  // The condition also stores the popup it finds, so popup is set once the wait succeeds.
  ASSERT_TRUE(test::WaitUntil([&] { return (popup = picker.GetPopup()) != nullptr; }));
  auto* cell = FindControl(popup, 13);
  ASSERT_NE(cell, nullptr);
  QTest::mouseClick(cell, Qt::LeftButton);
  // Cell ids start at 1 and palette indices at 0: cell 13 stands for entry 12.
  const COLORREF expected = CXColourPicker::PaletteColours()[12];
  ASSERT_EQ(parent.received.size(), 1u);
  EXPECT_EQ(parent.received[0].wParam, expected);
  EXPECT_EQ(parent.received[0].lParam, 1156);
  EXPECT_EQ(picker.GetColour(), expected);
  EXPECT_EQ(picker.GetPopup(), nullptr);
}

TEST(IpAddressFromText, SplitsAtDotsAndBlanks) {
  // Missing parts are 0 and a fifth is dropped. Empty parts do not count, so the doubled dot adds
  // no zero of its own. A part over 255 becomes 255, and 12a is read up to the letter as 12.
  struct {
    const wchar_t* text;
    IpAddressBytes bytes;
  } cases[] = {
      {L"192.168.1.20", {192, 168, 1, 20}},
      {L"192.168.1", {192, 168, 1, 0}},
      {L"1 2 3 4 5", {1, 2, 3, 4}},
      {L"", {0, 0, 0, 0}},
      {L" 10..0 7 ", {10, 0, 7, 0}},
      {L"300.1.2.3", {255, 1, 2, 3}},
      {L"12a.5", {12, 5, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IpAddressFromText(c.text), c.bytes) << std::wstring(c.text).size();
}

TEST(CIPAddressCtrl, FourFieldsOfOneByte) {
  RecordingParent parent({});
  CIPAddressCtrl control(&parent, 1346);
  control.setGeometry(10, 10, 160, 22);
  parent.show();
  EXPECT_TRUE(control.IsBlank());
  control.SetAddress(IpAddressFromText(L"127.0.0.1"));
  // The 9s differ from the expected bytes, so a byte left unwritten would show.
  BYTE a = 9, b = 9, c = 9, d = 9;
  EXPECT_EQ(control.GetAddress(a, b, c, d), 4);
  EXPECT_EQ(IpAddressBytes({a, b, c, d}), IpAddressBytes({127, 0, 0, 1}));

  control.ClearAddress();
  QTest::keyClicks(control.Field(0), "10");
  QTest::keyClicks(control.Field(2), "999");  // above a byte: 255
  QTest::keyClicks(control.Field(3), "7.");   // a dot in the last field is dropped
  // GetAddress returns how many fields are filled: field 1 was left blank, so the count is 3 and
  // its byte reads 0.
  EXPECT_EQ(control.GetAddress(a, b, c, d), 3);
  EXPECT_EQ(IpAddressBytes({a, b, c, d}), IpAddressBytes({10, 0, 255, 7}));
}

}  // namespace
}  // namespace plat
