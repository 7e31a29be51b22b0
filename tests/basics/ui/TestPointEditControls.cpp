// The registration point edit and the pixel-block button, clicked and painted for real.
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

#include "basics/ui/CZeAlignEdit.h"
#include "basics/ui/CZeDrawSomeThingBtn.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"

namespace {

// Follows one click from the edit to its parent: the edit marks itself as picked, turns green and
// sends UM_ALIGN_EDIT_CLICK with its control id as wParam and 0 as lParam. The page records each
// message, so a missing or doubled one shows in the count.
TEST(CZeAlignEdit, ClickTurnsItGreenAndSendsItsId) {
  plat::Window page;
  page.resize(300, 100);
  std::vector<std::pair<WPARAM, LPARAM>> clicks;
  page.MapMessage(UM_ALIGN_EDIT_CLICK, [&](WPARAM wParam, LPARAM lParam) {
    clicks.emplace_back(wParam, lParam);
    return LRESULT{0};
  });
  // Declared after the page, so it is destroyed first and the page does not try to delete a child
  // that lives on the stack.
  CZeAlignEdit edit(&page, 1203);
  edit.setGeometry(10, 10, 120, 24);
  page.show();
  plat::test::PumpEventsFor(20);
  EXPECT_FALSE(edit.IsPicked());
  EXPECT_EQ(edit.grab().toImage().pixelColor(60, 12), QColor(0, 0, 0));

  QTest::mouseClick(&edit, Qt::LeftButton);
  EXPECT_TRUE(edit.IsPicked());
  EXPECT_EQ(edit.BackgroundColour(), 0x00FF00u);
  EXPECT_EQ(edit.grab().toImage().pixelColor(60, 12), QColor(0, 255, 0));
  // An assert, because the lines below index the first entry.
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].first, 1203u);
  EXPECT_EQ(clicks[0].second, 0);
  EXPECT_EQ(page.focusWidget(), &edit);

  // Clearing the mark from code changes the colour but sends nothing: the count checked at the end
  // is still 1.
  edit.SetPicked(false);
  EXPECT_EQ(edit.grab().toImage().pixelColor(60, 12), QColor(0, 0, 0));
  // Other buttons neither mark nor send.
  QTest::mouseClick(&edit, Qt::RightButton);
  EXPECT_FALSE(edit.IsPicked());
  EXPECT_EQ(clicks.size(), 1u);
}

// Green while it picks, white once it holds a point, black without one.
TEST(CZeAlignEdit, BackgroundFollowsPickAndValue) {
  plat::Window page;
  page.resize(300, 100);
  CZeAlignEdit edit(&page, 1365);
  edit.setGeometry(10, 10, 120, 24);
  page.show();
  plat::test::PumpEventsFor(20);
  // All four combinations of the two flags; a pick wins over a held point, so green shows in both
  // picked rows.
  struct {
    bool picked, hasValue;
    QColor shown;
  } cases[] = {{true, false, QColor(0, 255, 0)},
               {true, true, QColor(0, 255, 0)},
               {false, true, QColor(255, 255, 255)},
               {false, false, QColor(0, 0, 0)}};
  for (const auto& c : cases) {
    edit.SetPicked(c.picked);
    edit.SetHasValue(c.hasValue);
    EXPECT_EQ(edit.HasValue(), c.hasValue);
    EXPECT_EQ(edit.grab().toImage().pixelColor(60, 12), c.shown) << c.picked << c.hasValue;
  }
}

TEST(CZeDrawSomeThingBtn, DoubledBlockCentredAcrossAtTheTop) {
  CZeDrawSomeThingBtn button(nullptr, 1500);
  std::vector<uint32_t> pixels(100 * 60, 0);
  button.SetBitmapData(pixels.data(), 100, 60);
  struct {
    int width, height;
    QRect drawn;
  } cases[] = {{150, 130, QRect(0, 0, 150, 120)},
               {300, 130, QRect(50, 0, 200, 120)},
               {300, 100, QRect(50, 0, 200, 100)}};
  for (const auto& c : cases) EXPECT_EQ(button.DrawRect(c.width, c.height), c.drawn) << c.width;
  // A null pointer keeps the block.
  button.SetBitmapData(nullptr, 5, 5);
  // The size 5 by 5 passed with the null pointer is ignored too, or the rectangle would be 10 by
  // 10.
  EXPECT_EQ(button.DrawRect(300, 130), QRect(50, 0, 200, 120));
}

TEST(CZeDrawSomeThingBtn, PaintsTheOwnersPixelsOrBlack) {
  plat::Window owner;
  owner.resize(320, 300);
  // B, G, R, A bytes: left half red, right half blue.
  std::vector<uint32_t> pixels(100 * 60);
  // On a little-endian machine 0xFFFF0000 is stored as the bytes 00 00 FF FF, which is blue 0,
  // green 0, red 255, alpha 255.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x)
      pixels[static_cast<size_t>(y) * 100 + x] = x < 50 ? 0xFFFF0000u : 0xFF0000FFu;
  CZeDrawSomeThingBtn drawn(&owner, 1500);
  drawn.setGeometry(0, 0, 300, 130);
  drawn.SetBitmapData(pixels.data(), 100, 60);
  // Gets a block size but no pixels, so it has an area to fill with black.
  CZeDrawSomeThingBtn empty(&owner, 1501, 100, 60);
  empty.setGeometry(0, 140, 300, 130);
  owner.show();
  plat::test::PumpEventsFor(20);

  const QImage image = drawn.grab().toImage();
  // The drawn block covers columns 50 to 249, red up to 149 and blue from 150, so these two points
  // fall in different halves.
  EXPECT_EQ(image.pixelColor(60, 10), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(240, 110), QColor(0, 0, 255));
  EXPECT_NE(image.pixelColor(20, 10), QColor(255, 0, 0));  // outside the block

  const QImage black = empty.grab().toImage();
  // Two points just inside opposite corners of the block and one in its middle, to show that the
  // whole area is filled.
  for (QPoint at : {QPoint(51, 1), QPoint(150, 60), QPoint(248, 118)})
    EXPECT_EQ(black.pixelColor(at), QColor(0, 0, 0)) << at.x();
  EXPECT_NE(black.pixelColor(20, 10), QColor(0, 0, 0));
}

}  // namespace
