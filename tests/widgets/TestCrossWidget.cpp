// The cross marker widget driven by synthetic interactor events on a real render window:
// move and turn drags, their events, CurrentTool during a drag, cursors and colours.
#include <gtest/gtest.h>

#include <vtkCallbackCommand.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkUnsignedCharArray.h>

#include <cmath>
#include <memory>
#include <vector>

#include "basics/AppGlobals.h"
#include "tests/widgets/SliceViewFixture.h"
#include "widgets/vtkZeCrossEvents.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeCrossWidget.h"
#include "widgets/vtkZeCursorShapes.h"

namespace {

using testsupport::EventLog;
using widgettests::SliceWindow;

constexpr unsigned long kStart = vtkCommand::StartInteractionEvent;
constexpr unsigned long kStep = vtkCommand::InteractionEvent;
constexpr unsigned long kEnd = vtkCommand::EndInteractionEvent;
constexpr unsigned long kRotated = vtkZeCrossEvents::CrossRotatedEvent;

// Press points (display pixels) on the cross at the world origin.
constexpr int kInnerX = 224, kInnerY = 150;  // world (8, 0): inner ring, cell 0
constexpr int kArmX = 290, kArmY = 150;      // world (30, 0): middle ring, cell 4
constexpr int kMissX = 350, kMissY = 280;    // world (50, 43): no segment near

double DegreesOf(int x, int y) { return std::atan2(y - 150.0, x - 200.0) * 180.0 / M_PI; }

// Counts the left presses that reach the observers below the widget (the style's place).
struct PressCounter {
  int presses = 0;
  vtkNew<vtkCallbackCommand> command;
  explicit PressCounter(vtkRenderWindowInteractor* interactor) {
    command->SetClientData(this);
    command->SetCallback([](vtkObject*, unsigned long, void* self, void*) {
      ++static_cast<PressCounter*>(self)->presses;
    });
    interactor->AddObserver(vtkCommand::LeftButtonPressEvent, command, 0.0f);
  }
};

class CrossWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no X display";
    CurrentTool = 0;
    window = std::make_unique<SliceWindow>();
    rep->ViewId = 3048;
    widget->SetInteractor(window->Interactor);
    widget->SetCurrentRenderer(window->Renderer);
    widget->SetRepresentation(rep);
    widget->SetPriority(0.01f);
    widget->SetEnabled(1);
    window->Render();
  }
  void TearDown() override { CurrentTool = 0; }

  std::unique_ptr<SliceWindow> window;
  vtkNew<vtkZeCrossRepresentation> rep;
  vtkNew<vtkZeCrossWidget> widget;
};

}  // namespace

TEST_F(CrossWidget, InnerRingDragMovesTheCross) {
  EventLog log(widget, {kStart, kStep, kRotated, kEnd});
  window->Move(kInnerX, kInnerY);
  window->LeftPress(kInnerX, kInnerY);
  EXPECT_EQ(widget->GetWidgetState(), 1);
  EXPECT_EQ(rep->GetInteractionState(), vtkHandleRepresentation::Selecting);
  EXPECT_EQ(rep->PickMode, 1);
  EXPECT_EQ(rep->MoveAxis, -1);
  ASSERT_EQ(log.Events, std::vector<unsigned long>{kStart});

  log.Events.clear();
  window->Move(kInnerX + 6, kInnerY + 9);  // by (2, 3) world units
  EXPECT_EQ(log.Events, (std::vector<unsigned long>{kStep, kStart}));
  double centre[3];
  rep->GetHandleCenter(centre);
  EXPECT_NEAR(centre[0], 2.0, 0.02);
  EXPECT_NEAR(centre[1], 3.0, 0.02);
  EXPECT_NEAR(centre[2], 0.0001, 1e-6);

  log.Events.clear();
  window->Move(kInnerX + 12, kInnerY - 3);
  window->LeftRelease(kInnerX + 12, kInnerY - 3);
  EXPECT_EQ(log.Events, (std::vector<unsigned long>{kStep, kStart, kEnd}));
  EXPECT_EQ(widget->GetWidgetState(), 0);
  rep->GetHandleCenter(centre);
  EXPECT_NEAR(centre[0], 4.0, 0.02);
  EXPECT_NEAR(centre[1], -1.0, 0.02);
  // Moving never turns.
  EXPECT_NEAR(rep->GetHandleTransformMatrix()->GetElement(0, 0), 1.0, 1e-12);
}

TEST_F(CrossWidget, AMovedCrossIsDrawnAndPickedWhereItIs) {
  // Whether the frame has a segment's colour within a pixel of (x, y).
  const auto lit = [&](int x, int y) {
    window->Render();
    vtkNew<vtkUnsignedCharArray> rgb;
    window->Window->GetPixelData(x - 1, y - 1, x + 1, y + 1, 0, rgb);
    bool any = false;
    for (vtkIdType i = 0; i < rgb->GetNumberOfValues(); ++i) any = any || rgb->GetValue(i) != 0;
    return any;
  };
  ASSERT_TRUE(lit(kInnerX, kInnerY));
  for (const double x : {20.0, -35.0}) {
    double p[3] = {x, 10, 0};
    rep->SetWorldPosition(p);
    // The inner ring's +x segment runs from 2 to 15 units right of the centre.
    const int armX = SliceWindow::DisplayX(x + 8), armY = SliceWindow::DisplayY(10);
    EXPECT_TRUE(lit(armX, armY)) << x;
    EXPECT_FALSE(lit(kInnerX, kInnerY)) << x;
    window->Move(armX, armY);
    window->LeftPress(armX, armY);
    EXPECT_EQ(widget->GetWidgetState(), 1) << x;
    window->LeftRelease(armX, armY);
  }
}

TEST_F(CrossWidget, ArmDragTurnsAndReportsEachStep) {
  EventLog log(widget, {kStart, kStep, kRotated, kEnd});
  window->Move(kArmX, kArmY);
  window->LeftPress(kArmX, kArmY);
  EXPECT_EQ(rep->GetInteractionState(), vtkHandleRepresentation::Scaling);
  EXPECT_EQ(rep->PickMode, 3);

  // A quarter turn in steps, the pointer on a circle around the centre.
  struct {
    int x, y;
  } path[] = {{278, 195}, {245, 228}, {200, 240}};
  double sum = 0;
  for (const auto& p : path) {
    log.Events.clear();
    window->Move(p.x, p.y);
    EXPECT_EQ(log.Events, (std::vector<unsigned long>{kStep, kRotated, kStart}));
    sum += rep->GetdAngle();
  }
  EXPECT_NEAR(sum, DegreesOf(200, 240), 1e-6);
  window->LeftRelease(200, 240);
  EXPECT_NEAR(sum, 90.0, 1e-6);
  double centre[3];
  rep->GetHandleCenter(centre);  // turning keeps the crossing point
  EXPECT_NEAR(centre[0], 0.0, 1e-4);
  EXPECT_NEAR(centre[1], 0.0, 1e-4);
  EXPECT_NEAR(rep->GetHandleTransformMatrix()->GetElement(1, 0), 1.0, 1e-6);
}

TEST_F(CrossWidget, ATurnKeepsTurningAcrossTheCentre) {
  window->LeftPress(kArmX, kArmY);
  double sum = 0;
  for (auto [x, y] : {std::pair{205, 152}, std::pair{110, 155}}) {
    window->Move(x, y);
    EXPECT_EQ(rep->GetInteractionState(), vtkHandleRepresentation::Scaling) << x;
    sum += rep->GetdAngle();
  }
  window->LeftRelease(110, 155);
  EXPECT_NEAR(sum, DegreesOf(110, 155), 1e-6);
}

TEST_F(CrossWidget, AMissGoesOnToTheStyleAndKeepsTheTool) {
  PressCounter below(window->Interactor);
  EventLog log(widget, {kStart, kStep, kRotated, kEnd});
  CurrentTool = 2247;  // nerve editing acts through its handles, not on a press
  window->LeftPress(kMissX, kMissY);
  EXPECT_EQ(below.presses, 1);
  EXPECT_EQ(CurrentTool, 2247);
  EXPECT_EQ(widget->GetWidgetState(), 0);
  EXPECT_EQ(rep->PickMode, 0);
  window->LeftRelease(kMissX, kMissY);
  EXPECT_TRUE(log.Events.empty());

  window->LeftPress(kInnerX, kInnerY);  // a hit is the widget's alone
  EXPECT_EQ(below.presses, 1);
  window->LeftRelease(kInnerX, kInnerY);
}

// A tool that acts on a press takes it, on the cross line too, with either button.
TEST_F(CrossWidget, ThePressOfAToolInUseGoesOnFromAHit) {
  PressCounter below(window->Interactor);
  int presses = 0;
  for (int tool : {1031, 32797, 2279, 2245}) {
    EventLog log(widget, {kStart, kStep, kRotated, kEnd});
    CurrentTool = tool;
    window->LeftPress(kInnerX, kInnerY);
    window->Move(kInnerX + 5, kInnerY);
    window->LeftRelease(kInnerX + 5, kInnerY);
    EXPECT_EQ(below.presses, ++presses) << tool;
    EXPECT_EQ(CurrentTool, tool);
    EXPECT_TRUE(log.Events.empty()) << tool;
    rep->ResetHandle();
  }
  CurrentTool = 0;
}

TEST_F(CrossWidget, CurrentToolDuringADrag) {
  struct {
    int before, during, changedTo, after;
  } cases[] = {
      {2247, -2247, 0, 2247},     // held negative, restored
      {0, 0, 0, 0},               // no tool
      {-1031, -1031, 0, -1031},   // a suspended tool's negative value stays
      {2247, -2247, 1048, 1048},  // a tool chosen during the drag stays chosen
      {2247, -2247, -1, 0},       // cleared during the drag: stays cleared
  };
  for (const auto& c : cases) {
    CurrentTool = c.before;
    window->LeftPress(kInnerX, kInnerY);
    EXPECT_EQ(CurrentTool, c.during) << c.before;
    if (c.changedTo != 0) CurrentTool = c.changedTo < 0 ? 0 : c.changedTo;
    window->LeftPress(kInnerX, kInnerY);  // a doubled press changes nothing
    window->Move(kInnerX + 3, kInnerY);
    window->LeftRelease(kInnerX + 3, kInnerY);
    window->LeftRelease(kInnerX + 3, kInnerY);  // nor does a doubled release
    EXPECT_EQ(CurrentTool, c.after) << c.before << " -> " << c.changedTo;
    rep->ResetHandle();
  }
}

TEST_F(CrossWidget, CursorsFollowThePickMode) {
  vtkRenderWindow* rw = window->Window;
  window->Move(kInnerX, kInnerY);
  EXPECT_EQ(rw->GetCurrentCursor(), vtkZeCursorShapes::CrossMove);
  window->Move(kArmX, kArmY);
  EXPECT_EQ(rw->GetCurrentCursor(), vtkZeCursorShapes::CrossTurn);
  window->Move(kMissX, kMissY);
  EXPECT_EQ(rw->GetCurrentCursor(), VTK_CURSOR_DEFAULT);
  widget->SetManagesCursor(0);
  window->Move(kArmX, kArmY);
  EXPECT_EQ(rw->GetCurrentCursor(), VTK_CURSOR_DEFAULT);
}

TEST_F(CrossWidget, ResetHandlePutsTheCrossBackUnturned) {
  window->LeftPress(kArmX, kArmY);
  window->Move(245, 228);
  window->LeftRelease(245, 228);
  double p[3] = {12, -4, 0};
  rep->SetWorldPosition(p);
  rep->ResetHandle();
  double centre[3];
  rep->GetHandleCenter(centre);
  EXPECT_NEAR(centre[0], 0.0, 1e-9);
  EXPECT_NEAR(centre[1], 0.0, 1e-9);
  EXPECT_NEAR(centre[2], 0.0001, 1e-9);
  double world[3];
  rep->GetWorldPosition(world);
  EXPECT_EQ(world[0], 0.0);
  EXPECT_EQ(world[1], 0.0);
  vtkNew<vtkMatrix4x4> identity;
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(rep->GetHandleTransformMatrix()->GetData()[i], identity->GetData()[i]) << i;
  }
}

TEST(CrossRepresentation, ColoursOfANewRepresentationAndOfEachView) {
  struct Rgb {
    double r, g, b;
  };
  struct {
    int viewId;
    Rgb x, y;
  } cases[] = {
      {0, {0, 255, 0}, {255, 0, 0}},  // a new representation: axial
      {3048, {0, 255, 0}, {255, 0, 0}},
      {3049, {0, 0, 255}, {0, 255, 0}},
      {3050, {0, 0, 255}, {255, 0, 0}},
  };
  for (const auto& c : cases) {
    vtkNew<vtkZeCrossRepresentation> rep;
    if (c.viewId) rep->SetViewColors(c.viewId);
    vtkDataArray* scalars = rep->GetHandle()->GetCellData()->GetScalars();
    ASSERT_NE(scalars, nullptr);
    ASSERT_EQ(scalars->GetNumberOfTuples(), 12);
    ASSERT_EQ(scalars->GetNumberOfComponents(), 3);
    for (int cell = 0; cell < 12; ++cell) {
      const Rgb& want = cell % 4 < 2 ? c.x : c.y;
      double got[3];
      scalars->GetTuple(cell, got);
      EXPECT_EQ(got[0], want.r) << c.viewId << " cell " << cell;
      EXPECT_EQ(got[1], want.g) << c.viewId << " cell " << cell;
      EXPECT_EQ(got[2], want.b) << c.viewId << " cell " << cell;
    }
  }
  vtkNew<vtkZeCrossRepresentation> other;
  other->SetViewColors(6052);  // no such slice view: still one colour per cell
  EXPECT_EQ(other->GetHandle()->GetCellData()->GetScalars()->GetNumberOfTuples(), 12);
  EXPECT_EQ(other->PickMode, 0);
  EXPECT_EQ(other->MoveAxis, -1);
  EXPECT_DOUBLE_EQ(other->GetProperty()->GetLineWidth(), 1.0);
  EXPECT_DOUBLE_EQ(other->GetSelectedProperty()->GetLineWidth(), 2.0);
}
