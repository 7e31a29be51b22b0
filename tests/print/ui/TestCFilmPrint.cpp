/*
 * Drives the film control with real mouse clicks and timed repaints inside a shown parent window.
 * The fixture lays a 2 x 2 grid on a 2800 x 3400 page and records each paint step through
 * OnPaintStep; the tests then compare the control's model and the recorded steps with what a
 * click, a preview or a new layout should give. Paints arrive through the event loop, so the tests
 * wait for them instead of counting at once.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include <vector>

#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"
#include "print/ui/CFilmPrint.h"

namespace {

// The parent is declared before the film, so the film, its child, is destroyed first.
class CFilmPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent.resize(700, 800);
    parent.show();
    ASSERT_TRUE(film.Create(QRect(10, 10, 540, 720), &parent, CFilmPrint::kControlId));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    ASSERT_TRUE(film.CreatePage(2800, 3400, 200));
    ASSERT_TRUE(film.ApplyGridLayout(2, 2, false));
    film.OnPaintStep = [this](const FilmPaintStep& step) { steps.push_back(step); };
    // Let the paints of showing and applying happen before a test counts paints.
    ASSERT_TRUE(plat::test::WaitUntil([this] { return !steps.empty(); }));
    steps.clear();
  }
  // Screen cells are measured from the page's corner and clicks from the control's, so the page's
  // offset is added, 32 rows here.
  QPoint CellCentre(int cell) const {
    const FilmRect r = film.Model().ScreenCells()[cell];
    const FilmRect page = film.Model().PageRect();
    return QPoint(page.left + (r.left + r.right) / 2, page.top + (r.top + r.bottom) / 2);
  }
  void Click(Qt::MouseButton button, QPoint at) { QTest::mouseClick(&film, button, {}, at); }
  bool PaintedAfter(std::size_t count) {
    return plat::test::WaitUntil([&] { return steps.size() > count; });
  }

  plat::Window parent;
  CFilmPrint film;
  std::vector<FilmPaintStep> steps;
};

}  // namespace

TEST_F(CFilmPrintTest, IsTheParentsChildControl) {
  EXPECT_EQ(film.GetDlgCtrlID(), 2000);
  EXPECT_EQ(film.GetParentWindow(), &parent);
  EXPECT_EQ(parent.GetDlgWindow(2000), &film);
  EXPECT_TRUE(film.isVisible());
  // 540 / 2800 is the tighter scale, and 3400 rows at it give 656. The 720 - 656 = 64 rows left
  // over are halved, so the page runs from 32 to 688.
  EXPECT_EQ(film.Model().PageRect(), (FilmRect{0, 32, 540, 688}));
}

TEST_F(CFilmPrintTest, ClicksSelectAndClearCells) {
  Click(Qt::LeftButton, CellCentre(3));
  EXPECT_EQ(film.Model().SelectedCell(), 3u);
  ASSERT_TRUE(PaintedAfter(0));
  Click(Qt::LeftButton, QPoint(5, 5));  // above the page: nothing changes
  EXPECT_EQ(film.Model().SelectedCell(), 3u);

  // Fill cell 1 white, then right clicks: the first selects it, the second clears it.
  const FilmRect cell = film.Model().FilmCells()[1];
  const std::vector<std::int16_t> white(static_cast<std::size_t>(cell.Width()) * cell.Height(), 4096);
  ASSERT_TRUE(film.PlaceImage(cell, FilmImageItem(white.data(), 4096, 2048, cell.Width(), cell.Height())));
  // Makes cell 1 the pan base, so that the right clicks have a link to drop.
  film.Model().PanBaseCell = 1;
  Click(Qt::RightButton, CellCentre(1));
  EXPECT_EQ(film.Model().SelectedCell(), 1u);
  EXPECT_TRUE(film.Model().PanBaseCellCleared);
  // Page pixels lie row by row, 2800 to a row. The sample is 10 pixels in from the cell's corner
  // and still white after the first right click.
  EXPECT_EQ(film.Model().Page()[static_cast<std::size_t>(cell.top + 10) * 2800 + cell.left + 10], 4096);
  // Reset by hand, because the first right click has already set it and the second must be seen to
  // set it too.
  film.Model().PanBaseCellCleared = false;
  Click(Qt::RightButton, CellCentre(1));
  EXPECT_EQ(film.Model().Page()[static_cast<std::size_t>(cell.top + 10) * 2800 + cell.left + 10], 0);
  EXPECT_TRUE(film.Model().PanBaseCellCleared);

  film.SelectCell(4);  // the number of cells: ignored
  EXPECT_EQ(film.Model().SelectedCell(), 1u);
  film.SelectCell(2);
  EXPECT_EQ(film.Model().SelectedCell(), 2u);
}

TEST_F(CFilmPrintTest, LayoutPreviewFlashesThenShowsTheCellsAgain) {
  ASSERT_TRUE(film.ApplyGridLayout(3, 3, true));
  // Six steps are still to come: three times the preview frames, each followed by the cells.
  EXPECT_EQ(film.Model().FlashCounter(), 6);
  ASSERT_TRUE(plat::test::WaitUntil(
      [&] { return !steps.empty() && steps.back().flashCounter == 0; }, 20000));
  ASSERT_GE(steps.size(), 6u);
  const int counters[] = {5, 4, 3, 2, 1, 0};
  const int intervals[] = {900, 200, 900, 200, 900, 0};
  // Odd counters show the frames for 900 ms, even ones the cells for 200 ms. At 0 the interval is
  // 0 and the flashing ends.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(steps[i].flashCounter, counters[i]) << i;
    EXPECT_EQ(steps[i].nextIntervalMs, intervals[i]) << i;
    EXPECT_EQ(steps[i].previewFrames, counters[i] % 2 == 1) << i;
  }
  // The preview changed neither the cells nor the selection.
  EXPECT_EQ(film.Model().FilmCells().size(), 4u);
  EXPECT_EQ(film.Model().PreviewRects().size(), 9u);

  // Applying stops a running preview at once.
  steps.clear();
  // Applied while the counter still runs, so the new cells must arrive together with a counter of
  // 0.
  ASSERT_TRUE(film.ApplyGridLayout(3, 3, true));
  ASSERT_TRUE(film.ApplyGridLayout(3, 3, false));
  EXPECT_EQ(film.Model().FlashCounter(), 0);
  EXPECT_EQ(film.Model().FilmCells().size(), 9u);
}
