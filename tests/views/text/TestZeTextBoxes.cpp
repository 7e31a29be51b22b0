// Border and text representations and widgets without drawing: defaults, clamps, hit tests,
// highlight, text, window locations.
#include <gtest/gtest.h>

#include "ErrorRecorder.h"
#include "FontTestSupport.h"
#include "views/text/vtkZeBorderRepresentation.h"
#include "views/text/vtkZeBorderWidget.h"
#include "views/text/vtkZeTextActorChinese.h"
#include "views/text/vtkZeTextRepresentation.h"
#include "views/text/vtkZeTextWidget.h"

#include "vtkActor2D.h"
#include "vtkAlgorithm.h"
#include "vtkMapper2D.h"
#include "vtkPolyData.h"
#include "vtkFreeTypeTools.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkProperty2D.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkStdString.h"
#include "vtkTextProperty.h"

namespace {

/// A render window that only counts the renders asked of it.
class CountingRenderWindow : public vtkRenderWindow {
 public:
  static CountingRenderWindow* New();
  vtkTypeMacro(CountingRenderWindow, vtkRenderWindow);
  // The base class is not called, so a render opens no window and draws nothing; the counter is
  // the only effect.
  void Render() override { ++this->Renders; }
  int Renders = 0;
};
// Defines the New() that vtkNew calls. Without one of its own the class would inherit
// vtkRenderWindow::New, which makes the platform's window instead.
vtkStandardNewMacro(CountingRenderWindow);

/// Opens the protected steps of the text representation to the tests.
class ProbedTextRepresentation : public vtkZeTextRepresentation {
 public:
  static ProbedTextRepresentation* New();
  vtkTypeMacro(ProbedTextRepresentation, vtkZeTextRepresentation);
  using vtkZeTextRepresentation::CheckTextBoundary;
  using vtkZeTextRepresentation::UpdateWindowLocation;
};
// Likewise gives vtkNew the probing subclass and not a plain text representation, whose two steps
// stay protected.
vtkStandardNewMacro(ProbedTextRepresentation);

}  // namespace

TEST(BorderRepresentation, DefaultsAndClamps) {
  vtkNew<vtkZeBorderRepresentation> rep;
  EXPECT_DOUBLE_EQ(rep->GetPosition()[0], 0.08);
  EXPECT_DOUBLE_EQ(rep->GetPosition()[1], 0.08);
  EXPECT_DOUBLE_EQ(rep->GetPosition2()[0], 0.1);
  EXPECT_DOUBLE_EQ(rep->GetPosition2()[1], 0.1);
  EXPECT_EQ(rep->GetShowBorder(), vtkZeBorderRepresentation::BORDER_ON);
  EXPECT_EQ(rep->GetProportionalResize(), 0);
  EXPECT_EQ(rep->GetTolerance(), 3);
  EXPECT_EQ(rep->GetMoving(), 0);
  EXPECT_EQ(rep->GetMinimumSize()[0], 1);
  EXPECT_EQ(rep->GetMaximumSize()[1], 100000);
  EXPECT_STREQ(rep->GetClassName(), "vtkZeBorderRepresentation");

  struct {
    int in, out;
  } tolerances[] = {{0, 1}, {1, 1}, {7, 7}, {10, 10}, {11, 10}};
  // The tolerance is held to 1..10 pixels, so 0 becomes 1 and 11 becomes 10; it can never be
  // switched off.
  for (auto t : tolerances) {
    rep->SetTolerance(t.in);
    EXPECT_EQ(rep->GetTolerance(), t.out) << t.in;
  }
  struct {
    int in, out;
  } borders[] = {{-1, 0}, {2, 2}, {3, 2}};
  for (auto b : borders) {
    rep->SetShowBorder(b.in);
    EXPECT_EQ(rep->GetShowBorder(), b.out) << b.in;
  }
}

TEST(BorderRepresentation, HitTestFindsCornersEdgesAndInsideWithinTolerance) {
  Viewport view(400, 400);
  vtkNew<vtkZeBorderRepresentation> rep;
  rep->SetRenderer(view.Renderer);
  rep->SetPosition(0.25, 0.25);
  rep->SetPosition2(0.5, 0.25);  // display box x 100..300, y 100..200
  using R = vtkZeBorderRepresentation;
  // Corners P0 to P3 run counter-clockwise from the lower left, edges E0 to E3 from the bottom. A
  // corner wins over the two edges meeting there: (100, 100) gives P0. With the default tolerance
  // of 3, x = 97 still counts as the left edge at 100 and x = 96 is outside; at the top edge, y =
  // 203 and 204 part in the same way.
  struct {
    int x, y, state;
  } cases[] = {
      {200, 150, R::Inside},      {100, 100, R::AdjustingP0}, {300, 100, R::AdjustingP1},
      {300, 200, R::AdjustingP2}, {100, 200, R::AdjustingP3}, {200, 100, R::AdjustingE0},
      {300, 150, R::AdjustingE1}, {200, 200, R::AdjustingE2}, {100, 150, R::AdjustingE3},
      {97, 150, R::AdjustingE3},  {96, 150, R::Outside},      {200, 203, R::AdjustingE2},
      {200, 204, R::Outside},     {10, 10, R::Outside},
  };
  for (auto c : cases) {
    EXPECT_EQ(rep->ComputeInteractionState(c.x, c.y), c.state) << c.x << "," << c.y;
  }
}

// The outline is rebuilt when a position coordinate changes: the representation's time counts
// both coordinates.
TEST(BorderRepresentation, OutlineFollowsPositionAndPosition2) {
  Viewport view(400, 400);
  vtkNew<vtkZeBorderRepresentation> rep;
  rep->SetRenderer(view.Renderer);
  // Rebuilds the outline and returns its left and right ends in display pixels. They are read from
  // the filter feeding the border's mapper, and that filter has to be updated by hand because a
  // VTK pipeline runs only on demand and nothing is rendered here.
  const auto outlineX = [&rep] {
    rep->BuildRepresentation();
    vtkAlgorithm* transform = rep->GetBorderActor()->GetMapper()->GetInputAlgorithm();
    transform->Update();
    double bounds[6];
    vtkPolyData::SafeDownCast(transform->GetOutputDataObject(0))->GetBounds(bounds);
    return std::pair<double, double>(bounds[0], bounds[1]);
  };
  rep->SetPosition(0.25, 0.25);
  rep->SetPosition2(0.5, 0.25);
  EXPECT_EQ(outlineX(), (std::pair<double, double>(100, 300)));
  const vtkMTimeType before = rep->GetMTime();
  // Only the size changes: 0.25 of 400 pixels is 100, so the right end moves from 300 to 200 and
  // the left end stays at 100.
  rep->SetPosition2(0.25, 0.25);
  EXPECT_GT(rep->GetMTime(), before);
  EXPECT_EQ(outlineX(), (std::pair<double, double>(100, 200)));
  // Position2 is a size relative to Position, so moving the corner to 0.5 carries the whole box
  // along: 200..300, still 100 wide.
  rep->SetPosition(0.5, 0.25);
  EXPECT_EQ(outlineX(), (std::pair<double, double>(200, 300)));
}

TEST(BorderRepresentation, OutlineFollowsThePointerByShowBorder) {
  Viewport view(400, 400);
  struct {
    int showBorder;
    bool inside, outside;
  } cases[] = {
      {vtkZeBorderRepresentation::BORDER_OFF, false, false},
      {vtkZeBorderRepresentation::BORDER_ON, true, true},
      {vtkZeBorderRepresentation::BORDER_ACTIVE, true, false},
  };
  for (auto c : cases) {
    vtkNew<vtkZeBorderRepresentation> rep;
    rep->SetRenderer(view.Renderer);
    rep->SetPosition(0.25, 0.25);
    rep->SetPosition2(0.5, 0.25);
    rep->SetShowBorder(c.showBorder);
    // The starting visibility is set by hand: shown for BORDER_ON, hidden for the other two.
    // BORDER_ACTIVE thus has to switch the outline on for the pointer inside and off again
    // outside.
    rep->GetBorderActor()->SetVisibility(c.showBorder == vtkZeBorderRepresentation::BORDER_ON);
    rep->ComputeInteractionState(200, 150);
    EXPECT_EQ(rep->GetBorderActor()->GetVisibility() != 0, c.inside) << c.showBorder;
    rep->ComputeInteractionState(10, 10);
    EXPECT_EQ(rep->GetBorderActor()->GetVisibility() != 0, c.outside) << c.showBorder;
  }
}

TEST(BorderRepresentation, HighlightShowsARedOutlineAndRendersAtOnce) {
  vtkNew<CountingRenderWindow> window;
  window->SetSize(400, 400);
  vtkNew<vtkRenderer> renderer;
  window->AddRenderer(renderer);
  vtkNew<vtkZeBorderRepresentation> rep;
  rep->SetRenderer(renderer);
  rep->SetPosition(0.25, 0.25);
  rep->SetPosition2(0.5, 0.25);
  // The outline starts hidden in the mode that never shows it for the pointer, so its appearing
  // below is the work of Highlight alone.
  rep->SetShowBorder(vtkZeBorderRepresentation::BORDER_OFF);
  rep->GetBorderActor()->VisibilityOff();

  rep->Highlight(1);
  EXPECT_TRUE(rep->GetBorderActor()->GetVisibility());
  // GetColor returns a pointer into the property, not a copy, so red has to be checked before the
  // colour is changed further down.
  const double* red = rep->GetBorderProperty()->GetColor();
  EXPECT_DOUBLE_EQ(red[0], 1.0);
  EXPECT_DOUBLE_EQ(red[1], 0.0);
  EXPECT_DOUBLE_EQ(red[2], 0.0);
  // One render for each call: Highlight draws at once and does not wait for the caller to render.
  EXPECT_EQ(window->Renders, 1);

  // A colour set later gives way to the constructor's colour at the next un-highlight.
  rep->GetBorderProperty()->SetColor(0.0, 0.0, 1.0);
  rep->Highlight(0);
  const double* normal = rep->GetBorderProperty()->GetColor();
  EXPECT_DOUBLE_EQ(normal[0], 1.0);
  EXPECT_DOUBLE_EQ(normal[1], 1.0);
  EXPECT_DOUBLE_EQ(normal[2], 1.0);
  // Un-highlighting restores the colour but does not hide the outline, even with BORDER_OFF.
  EXPECT_TRUE(rep->GetBorderActor()->GetVisibility());
  EXPECT_EQ(window->Renders, 2);

  // With BORDER_ACTIVE the next pointer move outside hides the outline again.
  rep->SetShowBorder(vtkZeBorderRepresentation::BORDER_ACTIVE);
  // The box covers 100..300 by 100..200 pixels, so (5, 5) is well outside.
  rep->ComputeInteractionState(5, 5);
  EXPECT_FALSE(rep->GetBorderActor()->GetVisibility());
}

TEST(BorderRepresentation, HighlightWithoutARendererOrWindowDoesNothing) {
  vtkNew<vtkRenderer> lonelyRenderer;
  // Two ways of having nothing to draw on: no renderer, and a renderer that belongs to no window.
  vtkRenderer* renderers[] = {nullptr, lonelyRenderer};
  for (vtkRenderer* renderer : renderers) {
    vtkNew<vtkZeBorderRepresentation> rep;
    rep->SetRenderer(renderer);
    rep->GetBorderActor()->VisibilityOff();
    rep->Highlight(1);
    EXPECT_FALSE(rep->GetBorderActor()->GetVisibility());
    // Green tells the colours apart: it is 1 in the normal white and 0 in the highlight's red.
    EXPECT_DOUBLE_EQ(rep->GetBorderProperty()->GetColor()[1], 1.0);
  }
}

TEST(TextRepresentation, DefaultsAndText) {
  vtkNew<vtkZeTextRepresentation> rep;
  // Differs from the plain border representation, which starts with BORDER_ON. The outline is
  // hidden at first and appears once the pointer is inside the box.
  EXPECT_EQ(rep->GetShowBorder(), vtkZeBorderRepresentation::BORDER_ACTIVE);
  EXPECT_FALSE(rep->GetBorderActor()->GetVisibility());
  EXPECT_EQ(rep->GetWindowLocation(), vtkZeTextRepresentation::AnyLocation);
  double size[2];
  rep->GetSize(size);
  EXPECT_DOUBLE_EQ(size[0], 2.0);
  EXPECT_DOUBLE_EQ(size[1], 2.0);
  EXPECT_STREQ(rep->GetClassName(), "vtkZeTextRepresentation");

  vtkZeTextActorChinese* actor = rep->GetTextActor();
  ASSERT_NE(actor, nullptr);
  // In this mode the box decides the font size, which is why the actor's minimum size is 1 here
  // and not its own default of 10: small boxes are to be fitted as they are.
  EXPECT_EQ(actor->GetTextScaleMode(), vtkZeTextActorChinese::TEXT_SCALE_MODE_PROP);
  EXPECT_EQ(actor->GetMinimumSize()[0], 1);
  EXPECT_TRUE(actor->GetUseBorderAlign());
  EXPECT_EQ(actor->GetTextProperty()->GetJustification(), VTK_TEXT_CENTERED);
  EXPECT_EQ(actor->GetTextProperty()->GetVerticalJustification(), VTK_TEXT_CENTERED);
  EXPECT_EQ(actor->GetPositionCoordinate()->GetCoordinateSystem(), VTK_DISPLAY);

  // Before the first SetText the text is null, not empty, so callers have to check before building
  // a string from it.
  EXPECT_EQ(rep->GetText(), nullptr);
  rep->SetText(u"MPR");
  ASSERT_NE(rep->GetText(), nullptr);
  EXPECT_EQ(std::u16string(rep->GetText()), u"MPR");
  rep->SetText(std::wstring(L"\u4E2D\u6587"));
  EXPECT_EQ(std::u16string(rep->GetText()), u"\u4E2D\u6587");
}

TEST(TextRepresentation, SetPositionOnlyModifiesOnAChange) {
  vtkNew<vtkZeTextRepresentation> rep;
  // The first call moves the box away from its default place; only the repeat has nothing to
  // change.
  rep->SetPosition(0.9, 0.9);
  const vtkMTimeType stamped = rep->GetMTime();
  rep->SetPosition(0.9, 0.9);
  EXPECT_EQ(rep->GetMTime(), stamped);
  // One differing coordinate is enough to count as a change.
  rep->SetPosition(0.9, 0.86);
  EXPECT_GT(rep->GetMTime(), stamped);
}

TEST(TextRepresentation, WindowLocationsPlaceTheBoxNearTheEdges) {
  using T = vtkZeTextRepresentation;
  // With a box of 0.1 x 0.05 and a margin of 0.01, the right places start at 1 - 0.1 - 0.01 = 0.89
  // and the upper ones at 1 - 0.05 - 0.01 = 0.94. Centred ones start at (1 - 0.1) / 2 = 0.45.
  struct {
    int location;
    double x, y;
  } cases[] = {
      {T::LowerLeftCorner, 0.01, 0.01},  {T::LowerRightCorner, 0.89, 0.01},
      {T::LowerCenter, 0.45, 0.01},      {T::UpperLeftCorner, 0.01, 0.94},
      {T::UpperRightCorner, 0.89, 0.94}, {T::UpperCenter, 0.45, 0.94},
  };
  for (auto c : cases) {
    vtkNew<ProbedTextRepresentation> rep;
    rep->SetPosition2(0.1, 0.05);
    rep->SetWindowLocation(c.location);
    EXPECT_EQ(rep->GetWindowLocation(), c.location);
    // Nothing is drawn in this test, so the placing step is called directly.
    rep->UpdateWindowLocation();
    // The place comes from sums of decimal fractions that have no exact binary form, so it is
    // compared within a tiny margin.
    EXPECT_NEAR(rep->GetPosition()[0], c.x, 1e-12) << c.location;
    EXPECT_NEAR(rep->GetPosition()[1], c.y, 1e-12) << c.location;

    const vtkMTimeType stamped = rep->GetMTime();
    // Setting the same location again must leave the time alone, or each repeat would look like a
    // change.
    rep->SetWindowLocation(c.location);
    EXPECT_EQ(rep->GetMTime(), stamped);
  }
}

TEST(TextRepresentation, OutsideTheFittedModeTheBoxIsSizedByTheLegacyCodePageBytes) {
  Viewport view(400, 200);
  vtkNew<ProbedTextRepresentation> rep;
  rep->SetRenderer(view.Renderer);
  rep->GetTextActor()->GetTextProperty()->SetFontFamilyToTimes();
  rep->GetTextActor()->GetTextProperty()->SetFontSize(20);
  rep->SetText(u"\u4E2D");  // two bytes in code page 936: D6 D0
  rep->SetPosition2(0.5, 0.5);

  // Scale mode 1 leaves the box alone.
  rep->CheckTextBoundary();
  EXPECT_DOUBLE_EQ(rep->GetPosition2()[0], 0.5);

  rep->GetTextActor()->SetTextScaleMode(vtkZeTextActorChinese::TEXT_SCALE_MODE_NONE);
  rep->CheckTextBoundary();
  vtkNew<vtkTextProperty> times;
  // The scaled property is what the text is drawn with, so the expected size is measured with a
  // copy of it.
  times->ShallowCopy(rep->GetTextActor()->GetScaledTextProperty());
  int bbox[4];
  // Each of the two bytes is measured as a character of its own: D6 and D0 become U+00D6 and
  // U+00D0, which are C3 96 and C3 90 in UTF-8. The expected box is thus that of two Latin letters
  // and not of the one Han character.
  ASSERT_TRUE(vtkFreeTypeTools::GetInstance()->GetBoundingBox(
      times, vtkStdString("\xC3\x96\xC3\x90"), 72, bbox));  // U+00D6 U+00D0
  // Position2 is a fraction of the 400 x 200 view, so it is scaled back to pixels. The bounding
  // box has inclusive ends, hence the + 1.
  EXPECT_NEAR(rep->GetPosition2()[0] * 400, bbox[1] - bbox[0] + 1, 1e-6);
  EXPECT_NEAR(rep->GetPosition2()[1] * 200, bbox[3] - bbox[2] + 1, 1e-6);
}

TEST(TextWidget, DefaultsRepresentationAndMeasurementFields) {
  vtkNew<vtkZeTextWidget> widget;
  // The counter starts at -1, not 0, so code that reads it must not take the start value for a
  // number of clicks.
  EXPECT_EQ(widget->ClickCount, -1);
  EXPECT_EQ(widget->GetSelectable(), 1);
  EXPECT_EQ(widget->GetResizable(), 0);
  EXPECT_EQ(widget->GetWidgetState(), vtkZeBorderWidget::Start);
  EXPECT_STREQ(widget->GetClassName(), "vtkZeTextWidget");
  widget->CreateDefaultRepresentation();
  EXPECT_NE(widget->GetTextRepresentation(), nullptr);

  // Yields the widget's own fields and not a copy: the type code and name written through this
  // pointer are read back from the widget.
  vtkZeMeasurementFields* fields = MeasurementFieldsOf(widget);
  ASSERT_NE(fields, nullptr);
  fields->MeasurementTypeCode = 7;
  fields->SetName("note");
  EXPECT_EQ(widget->MeasurementTypeCode, 7);
  EXPECT_EQ(widget->GetName(), "note");

  vtkNew<vtkZeBorderWidget> border;
  border->CreateDefaultRepresentation();
  EXPECT_NE(border->GetBorderRepresentation(), nullptr);
  // The plain border widget makes a plain border representation, so the cast to the text one gives
  // null.
  EXPECT_EQ(vtkZeTextRepresentation::SafeDownCast(border->GetRepresentation()), nullptr);
}
