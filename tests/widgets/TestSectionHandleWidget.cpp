// The section handle widget driven by synthetic interactor events: CurrentTool during drags,
// presses during a drag, the right button without AllowHandleResize, and the rotation change
// taken at every release.
#include <gtest/gtest.h>

#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "basics/AppGlobals.h"
#include "tests/widgets/SliceViewFixture.h"
#include "widgets/vtkRoundSource.h"
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"
#include "widgets/vtkZeSectionHandleWidget.h"

namespace {

using testsupport::EventLog;
using widgettests::SliceWindow;

// Sends button and move events to a section handle widget over a small disc and follows three
// pieces of state: the global CurrentTool, the widget's RotateMode and its RotationAngleChange. A
// press that hits the disc starts a drag and negates CurrentTool, moves leave it negative, and the
// release that ends the drag negates it back. The tests therefore set the tool before the press
// and read it at each stage, with an EventLog to show whether a drag really began and ended. The
// fixture builds window, disc and widget afresh for each test.
constexpr unsigned long kStart = vtkCommand::StartInteractionEvent;
constexpr unsigned long kStep = vtkCommand::InteractionEvent;
constexpr unsigned long kEnd = vtkCommand::EndInteractionEvent;

// A disc of radius 5 units (15 pixels) at the world origin, display (200, 150).
constexpr int kOnX = 209, kOnY = 150;
// About 141 pixels from the disc's centre, far outside its 15.
constexpr int kOffX = 300, kOffY = 250;

// Angle of a display point about the disc's centre, counter-clockwise from +x and between -180 and
// 180. For (226, 165) it is atan2(15, 26), or 29.98 degrees.
double DegreesOf(int x, int y) { return std::atan2(y - 150.0, x - 200.0) * 180.0 / M_PI; }

// CurrentTool is global and outlives a test, so it is cleared on both sides; a test that fails in
// the middle of a drag would otherwise hand a negative tool to the next.
class SectionHandleWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no X display";
    CurrentTool = 0;
    window = std::make_unique<SliceWindow>();
    vtkNew<vtkRoundSource> disc;
    disc->SetRadius(5);
    disc->PolyingOn();
    // SetHandle is given the data itself and no pipeline connection, so the disc must be computed
    // before it is passed on.
    disc->Update();
    rep->SetHandle(disc->GetOutput());
    rep->SetRenderer(window->Renderer);
    widget->SetInteractor(window->Interactor);
    widget->SetRepresentation(rep);
    widget->SetEnabled(1);
    ASSERT_EQ(widget->GetEnabled(), 1);
    window->Render();
  }
  void TearDown() override { CurrentTool = 0; }

  // Members are destroyed in reverse order, so the widget lets go before the representation and
  // the window it is attached to.
  std::unique_ptr<SliceWindow> window;
  vtkNew<vtkZePolygonalHandleRepresentation3D> rep;
  vtkNew<vtkZeSectionHandleWidget> widget;
};

}  // namespace

TEST_F(SectionHandleWidget, CurrentToolIsHeldNegativeDuringDrags) {
  struct {
    const char* what;
    int before;
    bool right;
    int during, after;
  } cases[] = {
      {"left drag", 2247, false, -2247, 2247},
      {"right drag", 2247, true, -2247, 2247},
      {"no tool", 0, false, 0, 0},
  };
  // Negation leaves 0 at 0, so without a tool a drag still runs and sends its events but
  // CurrentTool shows nothing of it.
  for (const auto& c : cases) {
    CurrentTool = c.before;
    EventLog log(widget, {kStart, kStep, kEnd});
    if (c.right) {
      window->RightPress(kOnX, kOnY);
    } else {
      window->LeftPress(kOnX, kOnY);
    }
    EXPECT_EQ(widget->GetWidgetState(), 1) << c.what;
    EXPECT_EQ(widget->RotateMode, c.right) << c.what;
    EXPECT_EQ(CurrentTool, c.during) << c.what;
    window->Move(kOnX + 3, kOnY + 3);
    EXPECT_EQ(CurrentTool, c.during) << c.what;
    if (c.right) {
      window->RightRelease(kOnX + 3, kOnY + 3);
    } else {
      window->LeftRelease(kOnX + 3, kOnY + 3);
    }
    EXPECT_EQ(CurrentTool, c.after) << c.what;
    EXPECT_EQ(log.Events, (std::vector<unsigned long>{kStart, kStep, kEnd})) << c.what;
    EXPECT_EQ(widget->RotateMode, c.right) << c.what;  // kept for the owner after the release
    rep->ResetActor();
  }
}

TEST_F(SectionHandleWidget, AMissStartsNothing) {
  CurrentTool = 2247;
  EventLog log(widget, {kStart, kStep, kEnd});
  // Set beforehand so that the clearing by the left press can be seen; the right press further
  // down has to set it again.
  widget->RotateMode = true;
  window->LeftPress(kOffX, kOffY);
  EXPECT_FALSE(widget->RotateMode);  // a left press clears it all the same
  EXPECT_EQ(widget->GetWidgetState(), 0);
  EXPECT_EQ(CurrentTool, 2247);
  window->LeftRelease(kOffX, kOffY);
  window->RightPress(kOffX, kOffY);
  EXPECT_TRUE(widget->RotateMode);
  window->RightRelease(kOffX, kOffY);
  window->MiddlePress(kOffX, kOffY);
  window->MiddleRelease(kOffX, kOffY);
  EXPECT_EQ(CurrentTool, 2247);
  EXPECT_TRUE(log.Events.empty());
}

TEST_F(SectionHandleWidget, APressDuringADragIsIgnored) {
  CurrentTool = 2247;
  EventLog log(widget, {kStart, kStep, kEnd});
  window->LeftPress(kOnX, kOnY);
  window->MiddlePress(kOnX, kOnY);  // would have flipped the tool back
  EXPECT_EQ(CurrentTool, -2247);
  window->RightPress(kOnX, kOnY);
  EXPECT_EQ(CurrentTool, -2247);
  EXPECT_FALSE(widget->RotateMode);  // still the left drag
  EXPECT_EQ(rep->GetInteractionState(), vtkZeHandleRepresentation::Selecting);
  window->LeftRelease(kOnX, kOnY);
  EXPECT_EQ(CurrentTool, 2247);
  // A release that negated the tool without a drag to end would leave -2247 here.
  window->MiddleRelease(kOnX, kOnY);  // no drag left to end
  window->RightRelease(kOnX, kOnY);
  EXPECT_EQ(CurrentTool, 2247);
  EXPECT_EQ(log.Count(kStart), 1);
  EXPECT_EQ(log.Count(kEnd), 1);
}

TEST_F(SectionHandleWidget, MiddleDragTranslatesWithoutTouchingRotateMode) {
  widget->RotateMode = true;
  window->MiddlePress(kOnX, kOnY);
  EXPECT_EQ(widget->GetWidgetState(), 1);
  EXPECT_EQ(rep->GetInteractionState(), vtkZeHandleRepresentation::Translating);
  window->Move(kOnX + 6, kOnY);
  window->MiddleRelease(kOnX + 6, kOnY);
  EXPECT_TRUE(widget->RotateMode);
  // The disc's 5 units cover 15 pixels, so 6 pixels make 2 units.
  EXPECT_NEAR(rep->HandleCenter[0] - rep->StartHandleCenter[0], 2.0, 1e-6);
  EXPECT_EQ(widget->RotationAngleChange, 0.0);
}

TEST_F(SectionHandleWidget, RightPressWithoutHandleResizeOnlySetsRotateMode) {
  widget->AllowHandleResizeOff();
  CurrentTool = 2247;
  EventLog log(widget, {kStart, kStep, kEnd});
  window->RightPress(kOnX, kOnY);
  EXPECT_TRUE(widget->RotateMode);
  EXPECT_EQ(widget->GetWidgetState(), 0);
  EXPECT_EQ(CurrentTool, 2247);
  window->Move(kOnX + 10, kOnY + 10);
  window->RightRelease(kOnX + 10, kOnY + 10);
  EXPECT_TRUE(log.Events.empty());
  EXPECT_EQ(rep->RotationAngle, 0.0);
}

TEST_F(SectionHandleWidget, RotationChangeIsTakenAtEveryRelease) {
  // No real angle change has this value, so it would still be here if the callback had not run.
  double seenAtEnd = 1e9;
  vtkNew<vtkCallbackCommand> onEnd;
  onEnd->SetClientData(&seenAtEnd);
  // VTK takes a plain function pointer, so the lambda can capture nothing and gets at the local
  // through the client data.
  onEnd->SetCallback([](vtkObject* caller, unsigned long, void* client, void*) {
    *static_cast<double*>(client) =
        static_cast<vtkZeSectionHandleWidget*>(caller)->RotationAngleChange;
  });
  widget->AddObserver(vtkCommand::EndInteractionEvent, onEnd);

  // First right drag: the first step arms the turn, the second turns by about +30.
  window->RightPress(kOnX, kOnY);
  window->Move(230, 150);
  window->Move(226, 165);
  window->RightRelease(226, 165);
  EXPECT_NEAR(widget->RotationAngleChange, DegreesOf(226, 165), 1e-6);
  // The press and the first step both lie at 0 degrees, so the change is the angle of the release
  // point itself.
  EXPECT_NEAR(widget->RotationAngleChange, 30, 0.05);
  EXPECT_EQ(seenAtEnd, widget->RotationAngleChange);  // before EndInteractionEvent

  // Second right drag: back by about 10.
  window->RightPress(212, 157);
  // The press lies at 30.26 degrees and this point at 20.22. The change counts from the release
  // before and is not a running total, so about -10 is expected and not 20.
  window->Move(219, 157);
  window->RightRelease(219, 157);
  EXPECT_NEAR(widget->RotationAngleChange, DegreesOf(219, 157) - DegreesOf(212, 157), 1e-6);
  EXPECT_NEAR(widget->RotationAngleChange, -10, 0.1);

  // A release alone still takes the change, without any event.
  EventLog log(widget, {kStart, kStep, kEnd});
  rep->RotationAngle += 15;  // an owner turned the handle itself
  window->RightRelease(kOffX, kOffY);
  EXPECT_NEAR(widget->RotationAngleChange, 15, 1e-9);
  // The release before has already taken the 15 degrees and nothing has turned since, so this one
  // finds 0.
  window->LeftRelease(kOffX, kOffY);
  EXPECT_EQ(widget->RotationAngleChange, 0.0);
  EXPECT_TRUE(log.Events.empty());
}

// GoogleTest does not let TEST and TEST_F share a suite name, hence the separate one. This test
// opens no window and so runs without a display.
TEST(SectionHandleWidgetDefaults, DefaultsAndPrint) {
  vtkNew<vtkZeSectionHandleWidget> widget;
  EXPECT_EQ(widget->GetWidgetState(), 0);
  EXPECT_EQ(widget->GetEnableAxisConstraint(), 1);
  EXPECT_EQ(widget->GetAllowHandleResize(), 1);
  EXPECT_EQ(widget->OwnerIndex, 0);
  EXPECT_FALSE(widget->RotateMode);
  widget->CreateDefaultRepresentation();
  EXPECT_TRUE(vtkZePolygonalHandleRepresentation3D::SafeDownCast(widget->GetRepresentation()));
  std::ostringstream os;
  widget->AllowHandleResizeOff();
  widget->Print(os);
  EXPECT_NE(os.str().find("Allow Handle Resize: Off\n"), std::string::npos);
  EXPECT_NE(os.str().find("Enable Axis Constraint: On\n"), std::string::npos);
}
