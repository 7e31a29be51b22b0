/*
 * Checks a progress bar that draws its own text, on a control fixed at 390 by 20 pixels so that
 * bar widths can be worked out by hand. A range and a position give both the counter text and the
 * bar width, while a window text takes the counter's place until it is cleared. Colours are read
 * back from a grabbed image, and an event filter counts paints to tell the immediate way of
 * setting a position from the one that waits for the event loop.
 */
#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QObject>

#include "basics/ui/CTextProgressCtrl.h"
#include "platform/ui/GuiTestApp.h"

namespace {

class TextProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control_.resize(390, 20);
    control_.show();
    // Lets the paints caused by showing the control happen now, so that they are not counted by a
    // test that installs a paint counter later.
    plat::test::PumpEventsFor(20);
  }
  CTextProgressCtrl control_{nullptr, 1014};
};

TEST_F(TextProgressTest, CounterTextAndBarWidth) {
  control_.SetRange(1, 40);
  // The return value is the position before the call. It is still 0 here although the range starts
  // at 1, so SetRange has not pulled it up to the lower bound.
  EXPECT_EQ(control_.SetPos(10), 0);
  EXPECT_EQ(control_.DisplayText(), "Reading Slices:10/40");
  // The width is the share of the range already covered: (10 - 1) * 390 / (40 - 1) = 90 pixels.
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
  // A quarter of 390 is 97.5, so column 95 is still bar and column 100 is already background.
  EXPECT_EQ(image.pixelColor(2, 0), bar);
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
  // A null text brings the counter back, with the position set before the text was shown.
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
  for (auto c : cases) {
    control_.SetRange(c.lower, c.upper);
    control_.SetPos(c.position);
    EXPECT_EQ(control_.BarWidth(), c.width) << c.position;
  }
}

TEST_F(TextProgressTest, EmptyBoundsHaveNoBar) {
  // One range has no length, which would make the divisor zero, and the other has its upper bound
  // below the lower one.
  for (auto bounds : {std::pair{0, 0}, std::pair{5, 2}}) {
    control_.SetRange(bounds.first, bounds.second);
    control_.SetPos(1);
    EXPECT_EQ(control_.BarWidth(), 0);
  }
}

TEST_F(TextProgressTest, ReaderProgressIsPaintedOncePerFrameAtItsLastPosition) {
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      // False passes the event on, so the control still paints while it is being counted.
      return false;
    }
  } counter;
  control_.installEventFilter(&counter);
  control_.SetRange(0, 390);
  // Every position widens the bar by a pixel: each would be a paint of its own at once.
  for (int position = 1; position <= 200; ++position)
    EXPECT_EQ(control_.SetPosCoalesced(position), position - 1);
  // No events have run since the filter was installed, so neither the new range nor the 200
  // positions painted at once.
  EXPECT_EQ(counter.paints, 0);
  plat::test::PumpEventsFor(20);
  EXPECT_GE(counter.paints, 1);
  EXPECT_LE(counter.paints, 3);
  EXPECT_EQ(control_.DisplayText(), "Reading Slices:200/390");
  const QImage image = control_.grab().toImage();
  // At one pixel per position the bar ends at column 200, between the two sampled columns.
  EXPECT_EQ(image.pixelColor(110, 0), control_.palette().color(QPalette::Highlight));
  EXPECT_EQ(image.pixelColor(280, 0), control_.palette().color(QPalette::Base));
  control_.removeEventFilter(&counter);

  // The immediate form paints before it returns.
  counter.paints = 0;
  control_.installEventFilter(&counter);
  control_.SetPos(300);
  EXPECT_EQ(counter.paints, 1);
  control_.removeEventFilter(&counter);
}

}  // namespace
