/*
 * Drives a progress bar with text through its range, position and window text, then checks the
 * text shown, the bar's width in pixels and the painted colours. The fixture makes the control 390
 * pixels wide, and the expected widths rest on that number.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "app/ui/CTextProgressCtrl.h"
#include "platform/ui/GuiTestApp.h"

namespace {

class TextProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control_.resize(390, 20);
    control_.show();
    plat::test::PumpEventsFor(20);
  }
  CTextProgressCtrl control_{nullptr, 1014};
};

TEST_F(TextProgressTest, CounterTextAndBarWidth) {
  control_.SetRange(1, 40);
  EXPECT_EQ(control_.SetPos(10), 0);
  EXPECT_EQ(control_.DisplayText(), "Reading Slices:10/40");
  // Position 10 is 9 steps above the lower bound of 1, out of 39 steps: 9 * 390 / 39 is 90 pixels.
  EXPECT_EQ(control_.BarWidth(), 9 * 390 / 39);
  int lower = 0, upper = 0;
  control_.GetRange(lower, upper);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 40);
  EXPECT_EQ(control_.SetPos(40), 10);
  EXPECT_EQ(control_.BarWidth(), 390);
}

TEST_F(TextProgressTest, PaintsTheBarAndTheRestInTheirColours) {
  control_.SetRange(0, 100);
  control_.SetPos(25);
  const QImage image = control_.grab().toImage();
  const QColor bar = control_.palette().color(QPalette::Highlight);
  const QColor background = control_.palette().color(QPalette::Base);
  EXPECT_EQ(image.pixelColor(2, 0), bar);
  // A quarter of 390 is 97.5, so pixels 95 and 100 lie on either side of the bar's end however it
  // is rounded.
  EXPECT_EQ(image.pixelColor(95, 0), bar);
  EXPECT_EQ(image.pixelColor(100, 0), background);
  EXPECT_EQ(image.pixelColor(385, 19), background);
}

TEST_F(TextProgressTest, WindowTextReplacesTheCounter) {
  control_.SetRange(0, 10);
  control_.SetPos(3);
  control_.SetWindowTextAnsi("Please waiting ...");
  EXPECT_EQ(control_.DisplayText(), "Please waiting ...");
  EXPECT_EQ(control_.GetText(), "Please waiting ...");
  control_.SetWindowTextAnsi(nullptr);
  EXPECT_EQ(control_.DisplayText(), "Reading Slices:3/10");
}

TEST_F(TextProgressTest, PositionsOutsideTheBoundsStayWithinTheControl) {
  struct {
    int lower, upper, position, width;
  } cases[] = {{0, 1, 2000000000, 390},
               {-2000000000, 2000000000, 2000000000, 390},
               {10, 20, -2000000000, 0},
               {10, 20, 5, 0}};
  // The second range spans 4000000000, more than a 32-bit int holds, so the width needs wider
  // arithmetic.
  for (auto c : cases) {
    control_.SetRange(c.lower, c.upper);
    control_.SetPos(c.position);
    EXPECT_EQ(control_.BarWidth(), c.width) << c.position;
  }
}

TEST_F(TextProgressTest, EmptyBoundsHaveNoBar) {
  // An empty and a reversed range give no span to divide by.
  for (auto bounds : {std::pair{0, 0}, std::pair{5, 2}}) {
    control_.SetRange(bounds.first, bounds.second);
    control_.SetPos(1);
    EXPECT_EQ(control_.BarWidth(), 0);
  }
}

}  // namespace
