// The tooth outline on a window where one world unit is one pixel: corners, rectangle and
// labels of a drag in either direction, and a second click without a move.
#include <gtest/gtest.h>

#include <vtkPolyData.h>
#include <vtkTextActor.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ContourTestScene.h"
#include "widgets/vtkZeDrawTheethRepresentation2D.h"
#include "widgets/vtkZeDrawTheethWidget.h"
#include "widgets/vtkZeWidgetEvents.h"

namespace {

using contourtest::PixelWorldWindow;

// Values copied out of one drag. Draw's widget is gone when it returns, so nothing here points
// into the widget or its representation.
struct Outline {
  std::array<double, 3> p1, p2;
  std::string width, height;
  std::vector<std::array<double, 2>> rectangle;
  std::vector<unsigned long> events;
};

class DrawTheethTest : public ::testing::Test {
 protected:
  // GTEST_SKIP in SetUp also keeps the test body from running, so window_ may stay null on a
  // machine without a display.
  void SetUp() override {
    if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs a display";
    // Made after the check: its window needs the display.
    window_ = std::make_unique<PixelWorldWindow>();
    // With no style set, presses and moves cannot also turn or pan the camera, which would break
    // the match between world units and pixels.
    window_->Interactor->SetInteractorStyle(nullptr);
    window_->Render();
  }
  /// Clicks at `from`, moves through `moves`, clicks at `to`.
  Outline Draw(std::array<double, 2> from, std::vector<std::array<double, 2>> moves,
               std::array<double, 2> to) {
    // Each call makes its own widget, so two drags in one test share the window but no corner or
    // label.
    vtkNew<vtkZeDrawTheethWidget> widget;
    widget->CreateDefaultRepresentation();
    widget->SetInteractor(window_->Interactor);
    widget->SetEnabled(1);
    testsupport::EventLog log(widget, {vtkCommand::EndInteractionEvent,
                                       vtkZeWidgetEvents::MeasureCompletedEvent});
    const auto click = [this](std::array<double, 2> at) {
      window_->Move(PixelWorldWindow::X(at[0]), PixelWorldWindow::Y(at[1]));
      window_->LeftPress(PixelWorldWindow::X(at[0]), PixelWorldWindow::Y(at[1]));
      window_->LeftRelease(PixelWorldWindow::X(at[0]), PixelWorldWindow::Y(at[1]));
    };
    click(from);
    for (const auto& m : moves) window_->Move(PixelWorldWindow::X(m[0]), PixelWorldWindow::Y(m[1]));
    // Unlike click, the closing press sends no move first, so a `to` that differs from the last
    // move shows which of the two sets the second corner.
    window_->LeftPress(PixelWorldWindow::X(to[0]), PixelWorldWindow::Y(to[1]));
    window_->LeftRelease(PixelWorldWindow::X(to[0]), PixelWorldWindow::Y(to[1]));
    auto* rep = vtkZeDrawTheethRepresentation2D::SafeDownCast(widget->GetRepresentation());
    Outline out;
    rep->GetPoint1WorldPosition(out.p1.data());
    rep->GetPoint2WorldPosition(out.p2.data());
    // GetInput may return null for a text that was never set, and a std::string must not be built
    // from null; such a label becomes "".
    const char* width = rep->GetWidthTextActor()->GetInput();
    const char* height = rep->GetHeightTextActor()->GetInput();
    out.width = width ? width : "";
    out.height = height ? height : "";
    vtkPolyData* outline = rep->GetOutlinePolyData();
    for (vtkIdType i = 0; i < outline->GetNumberOfPoints(); ++i)
      out.rectangle.push_back({outline->GetPoint(i)[0], outline->GetPoint(i)[1]});
    out.events = log.Events;
    // Switched off before the next Draw on the same window, so that this widget no longer reacts
    // to its clicks.
    widget->SetEnabled(0);
    return out;
  }

  std::unique_ptr<PixelWorldWindow> window_;
};

TEST_F(DrawTheethTest, ASecondClickWithoutMoveGivesEqualCorners) {
  const Outline outline = Draw({-20, 10}, {}, {-20, 10});
  EXPECT_EQ(outline.p1, outline.p2);
  EXPECT_NEAR(outline.p1[0], -20, 1e-6);
  EXPECT_NEAR(outline.p1[1], 10, 1e-6);
  EXPECT_EQ(outline.width, "") << "never drawn";
  EXPECT_EQ(outline.events, (std::vector<unsigned long>{vtkCommand::EndInteractionEvent}))
      << "ended, never completed as a measurement";
}

TEST_F(DrawTheethTest, EitherDragDirectionGivesTheSameRectangleAndLabels) {
  // Width is 40 - (-50) = 90 and height 60 - (-30) = 90; the second drag swaps only the end
  // points.
  const Outline down = Draw({-50, 60}, {{0, 20}, {40, -30}}, {40, -30});
  const Outline up = Draw({40, -30}, {{0, 20}, {-50, 60}}, {-50, 60});
  EXPECT_EQ(down.width, "90.00");
  EXPECT_EQ(down.height, "90.00");
  EXPECT_EQ(up.width, down.width);
  EXPECT_EQ(up.height, down.height);
  EXPECT_EQ(up.rectangle, down.rectangle);
  ASSERT_EQ(down.rectangle.size(), 5u);
  EXPECT_EQ(down.rectangle.front(), down.rectangle.back()) << "closed";
  // World (0, 0) lies at pixel (200, 150), so the lower left corner (-50, -30) is drawn at (150,
  // 120) and the opposite one, (40, 60), at (240, 210).
  EXPECT_EQ(down.rectangle[0], (std::array<double, 2>{150, 120})) << "display pixels";
  EXPECT_EQ(down.rectangle[2], (std::array<double, 2>{240, 210}));
  // Only the rectangle is put in order; the second point stays the corner where the drag ended.
  EXPECT_NEAR(down.p2[0], 40, 1e-6);
}

TEST_F(DrawTheethTest, TheSecondCornerIsWhereTheLastMoveLeftIt) {
  // The last move is at (30, 40) and the closing click at (80, 80). Unequal sides also tell the
  // width label from the height label.
  const Outline outline = Draw({0, 0}, {{30, 40}}, {80, 80});
  EXPECT_NEAR(outline.p2[0], 30, 1e-6);
  EXPECT_NEAR(outline.p2[1], 40, 1e-6);
  EXPECT_EQ(outline.width, "30.00");
  EXPECT_EQ(outline.height, "40.00");
}

}  // namespace
