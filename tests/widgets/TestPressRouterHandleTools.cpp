// The press router between two section handles in one slice view: an upper one (priority 1.0,
// as an implant's section) and a smaller lower one inside it (0.5, a handle of a tool).
// A handle tool in use takes a press on its handle before the upper widget; beside it, and
// with the tool not in use or gone, the VTK priorities decide.
#include <gtest/gtest.h>

#include <vtkNew.h>

#include <memory>
#include <optional>

#include "basics/AppGlobals.h"
#include "tests/widgets/SliceViewFixture.h"
#include "widgets/PressRouter.h"
#include "widgets/vtkRoundSource.h"
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"
#include "widgets/vtkZeSectionHandleWidget.h"

namespace {

using testsupport::EventLog;
using widgettests::SliceWindow;

constexpr unsigned long kStart = vtkCommand::StartInteractionEvent;

// The upper disc: radius 5 at the origin; the lower: radius 1.5 at (3, 0), inside the upper.
constexpr int kOnLowerX = 209, kOnLowerY = 150;
constexpr int kUpperOnlyX = 191, kUpperOnlyY = 150;

class PressRouterHandleTools : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no X display";
    CurrentTool = 0;
    window = std::make_unique<SliceWindow>();
    Place(upper, upperRep, 5, 0, 1.0f);
    Place(lower, lowerRep, 1.5, 3, 0.5f);
    pressrouter::SetPressOwner(lower, &toolOwner);
    window->Render();
  }
  void TearDown() override { CurrentTool = 0; }

  void Place(vtkZeSectionHandleWidget* widget, vtkZePolygonalHandleRepresentation3D* rep,
             double radius, double x, float priority) {
    vtkNew<vtkRoundSource> disc;
    disc->SetRadius(radius);
    disc->SetCenter(x, 0, 0);
    disc->PolyingOn();
    disc->Update();
    rep->SetHandle(disc->GetOutput());
    rep->SetRenderer(window->Renderer);
    widget->SetPriority(priority);
    widget->SetInteractor(window->Interactor);
    widget->SetRepresentation(rep);
    widget->SetEnabled(1);
  }

  /// A left press and release at (x, y): 1 when the upper widget took it, 2 the lower, 0 none.
  int Taker(int x, int y) {
    EventLog upperLog(upper, {kStart});
    EventLog lowerLog(lower, {kStart});
    window->Move(x, y);
    window->LeftPress(x, y);
    window->LeftRelease(x, y);
    return upperLog.Count(kStart) ? 1 : lowerLog.Count(kStart) ? 2 : 0;
  }

  std::unique_ptr<SliceWindow> window;
  vtkNew<vtkZePolygonalHandleRepresentation3D> upperRep, lowerRep;
  vtkNew<vtkZeSectionHandleWidget> upper, lower;
  int toolOwner = 0;
  bool toolInUse = false;
};

}  // namespace

TEST_F(PressRouterHandleTools, AHandleToolInUseTakesAPressOnItsHandleBeforeTheWidgetAbove) {
  ASSERT_EQ(Taker(kOnLowerX, kOnLowerY), 1) << "without a handle tool the priorities decide";
  {
    pressrouter::HandleTool tool(&toolOwner, [this] { return toolInUse; });
    EXPECT_EQ(Taker(kOnLowerX, kOnLowerY), 1) << "the tool is not in use";
    toolInUse = true;
    EXPECT_EQ(Taker(kOnLowerX, kOnLowerY), 2) << "the tool in use owns its handle";
    EXPECT_EQ(Taker(kUpperOnlyX, kUpperOnlyY), 1) << "beside its handle the widget above";
    // A tool that takes every press comes first: neither widget is its own.
    CurrentTool = 1031;
    EXPECT_EQ(Taker(kOnLowerX, kOnLowerY), 0);
    CurrentTool = 0;
    // A disabled handle takes nothing: the press goes on by the priorities.
    lower->SetEnabled(0);
    EXPECT_EQ(Taker(kOnLowerX, kOnLowerY), 1);
    lower->SetEnabled(1);
  }
  EXPECT_EQ(Taker(kOnLowerX, kOnLowerY), 1) << "the tool is gone";
}

TEST_F(PressRouterHandleTools, AClaimEndsWithItsHolder) {
  std::optional<pressrouter::PressClaim> claim;
  pressrouter::HoldClaim(claim, true, &toolOwner, window->Interactor);
  EXPECT_EQ(Taker(kOnLowerX, kOnLowerY), 2) << "only the claiming tool's widget";
  EXPECT_EQ(Taker(kUpperOnlyX, kUpperOnlyY), 0);
  pressrouter::HoldClaim(claim, false, &toolOwner, window->Interactor);
  EXPECT_FALSE(pressrouter::Claimed(window->Interactor));
  EXPECT_EQ(Taker(kOnLowerX, kOnLowerY), 1);
}

TEST_F(PressRouterHandleTools, BetweenTheHandlesOfTwoToolsInUseThePrioritiesDecide) {
  int otherOwner = 0;
  pressrouter::SetPressOwner(upper, &otherOwner);
  toolInUse = true;
  pressrouter::HandleTool tool(&toolOwner, [this] { return toolInUse; });
  pressrouter::HandleTool other(&otherOwner, [] { return true; });
  EXPECT_EQ(Taker(kOnLowerX, kOnLowerY), 1) << "each tool's handle refused the other's press";
}

// A view mode (a suspending claim) holds every tool in use: the claiming tool's widget and a
// handle tool's handle take nothing while it lasts, and take presses again when it ends.
TEST_F(PressRouterHandleTools, AViewModeHoldsTheToolsInUseUntilItEnds) {
  int modeOwner = 0;
  std::optional<pressrouter::PressClaim> claim, mode;
  pressrouter::HoldClaim(claim, true, &toolOwner, window->Interactor);
  pressrouter::HoldClaim(mode, true, &modeOwner, nullptr, pressrouter::ClaimKind::Suspending);
  EXPECT_EQ(Taker(kOnLowerX, kOnLowerY), 0) << "the claiming tool's widget took the mode's press";
  pressrouter::HoldClaim(mode, false, &modeOwner);
  EXPECT_EQ(Taker(kOnLowerX, kOnLowerY), 2) << "the tool did not go on after the mode";
  pressrouter::HoldClaim(claim, false, &toolOwner);

  toolInUse = true;
  pressrouter::HandleTool tool(&toolOwner, [this] { return toolInUse; });
  pressrouter::HoldClaim(mode, true, &modeOwner, nullptr, pressrouter::ClaimKind::Suspending);
  EXPECT_EQ(Taker(kOnLowerX, kOnLowerY), 0) << "a handle took the mode's press";
  pressrouter::HoldClaim(mode, false, &modeOwner);
  EXPECT_EQ(Taker(kOnLowerX, kOnLowerY), 2);
}

// A control of the view itself lying under the press takes it alone: the widget above it
// takes nothing, with or without a tool in use.
TEST_F(PressRouterHandleTools, AViewControlUnderThePressIsItsOnlyTaker) {
  int otherOwner = 0;
  pressrouter::SetPressOwner(upper, &otherOwner);
  pressrouter::SetViewControl(lower);
  EXPECT_EQ(Taker(kOnLowerX, kOnLowerY), 2) << "the widget above took the control's press";
  EXPECT_EQ(Taker(kUpperOnlyX, kUpperOnlyY), 1) << "beside the control the widget above";
  std::optional<pressrouter::PressClaim> claim;
  pressrouter::HoldClaim(claim, true, &otherOwner, window->Interactor);
  EXPECT_EQ(Taker(kOnLowerX, kOnLowerY), 2) << "the claiming tool's widget took the press";
  pressrouter::HoldClaim(claim, false, &otherOwner);
}
