// The scale bar: defaults and clamps, the right bar's placement and centimetre range, the
// views' settings, the legend title.
#include <gtest/gtest.h>

#include <vtkAxisActor2D.h>
#include <vtkCamera.h>
#include <vtkCoordinate.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "views/ScaleBarSettings.h"
#include "views/vtkZeScaleAxis2D.h"
#include "views/vtkZeLegendScaleActor.h"

namespace {

class InspectableScaleBar : public vtkZeLegendScaleActor {
 public:
  static InspectableScaleBar* New() {
    auto* bar = new InspectableScaleBar;
    bar->InitializeObjectBase();
    return bar;
  }
  std::string Title() const {
    return LabelMappers[5]->GetInput() ? LabelMappers[5]->GetInput() : "";
  }
  std::string LabelText(int i) const { return LabelMappers[i]->GetInput(); }
  vtkMTimeType LegendTime() const { return Legend->GetMTime(); }
};

// A parallel-projection view of w x h pixels showing parallelScale mm above and below the
// centre, so one pixel is 2 * parallelScale / h mm.
class ScaleScene {
 public:
  ScaleScene(int w, int h, double parallelScale) {
    window->SetSize(w, h);
    window->AddRenderer(renderer);
    vtkCamera* camera = renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetPosition(0, 0, 100);
    camera->SetFocalPoint(0, 0, 0);
    camera->SetParallelScale(parallelScale);
  }
  vtkNew<vtkRenderWindow> window;
  vtkNew<vtkRenderer> renderer;
};

double AxisLengthPixels(vtkAxisActor2D* axis) {
  const double* a = axis->GetPositionCoordinate()->GetValue();
  const double* b = axis->GetPosition2Coordinate()->GetValue();
  return std::hypot(b[0] - a[0], b[1] - a[1]);
}

}  // namespace

TEST(ScaleBar, DefaultsAndClamps) {
  vtkNew<vtkZeLegendScaleActor> bar;
  EXPECT_STREQ(bar->GetClassName(), "vtkZeLegendScaleActor");
  EXPECT_EQ(bar->GetLabelMode(), 0);
  EXPECT_EQ(bar->GetRightBorderOffset(), 50);
  EXPECT_EQ(bar->GetTopBorderOffset(), 30);
  EXPECT_EQ(bar->GetLeftBorderOffset(), 50);
  EXPECT_EQ(bar->GetBottomBorderOffset(), 30);
  EXPECT_EQ(bar->GetLegendVisibility(), 1);
  EXPECT_EQ(bar->GetRightAxisVisibility(), 1);
  EXPECT_EQ(bar->GetRightAxis()->GetNumberOfLabels(), 5);
  EXPECT_DOUBLE_EQ(bar->GetRightAxis()->GetFontFactor(), 0.6);
  EXPECT_EQ(bar->GetRightAxis()->GetAdjustLabels(), 0);
  EXPECT_EQ(bar->GetLegendTitleProperty()->GetFontSize(), 10);
  EXPECT_EQ(bar->GetLegendLabelProperty()->GetFontSize(), 8);
  EXPECT_EQ(bar->GetLegendTitleProperty()->GetVerticalJustification(), VTK_TEXT_BOTTOM);
  EXPECT_EQ(bar->GetLegendLabelProperty()->GetVerticalJustification(), VTK_TEXT_TOP);
  EXPECT_STREQ(bar->GetLegendLabelProperty()->GetFontFamilyAsString(), "Arial");

  struct {
    int in, out;
  } offsets[] = {{-4, 5}, {0, 5}, {5, 5}, {6, 6}, {60, 60}};
  for (auto c : offsets) {
    bar->SetRightBorderOffset(c.in);
    bar->SetBottomBorderOffset(c.in);
    EXPECT_EQ(bar->GetRightBorderOffset(), c.out) << c.in;
    EXPECT_EQ(bar->GetBottomBorderOffset(), c.out) << c.in;
  }
  EXPECT_EQ(bar->GetRightBorderOffsetMinValue(), 5);
  EXPECT_EQ(bar->GetRightBorderOffsetMaxValue(), 2147483647);
  bar->SetLabelMode(7);
  EXPECT_EQ(bar->GetLabelMode(), 1);
  bar->SetLabelMode(-1);
  EXPECT_EQ(bar->GetLabelMode(), 0);

  vtkNew<vtkPropCollection> actors;
  bar->GetActors2D(actors);
  EXPECT_EQ(actors->GetNumberOfItems(), 4);
}

TEST(ScaleBar, RightBarKeepsItsLengthOnResizeAndCountsCentimetres) {
  vtkNew<vtkZeLegendScaleActor> bar;
  ApplyViewScaleBarSettings(bar, nullptr);
  for (auto [w, h] : {std::pair{400, 300}, std::pair{800, 640}}) {
    const double parallelScale = 50.0;
    ScaleScene scene(w, h, parallelScale);
    bar->BuildRepresentation(scene.renderer);
    vtkAxisActor2D* axis = bar->GetRightAxis();
    EXPECT_NEAR(AxisLengthPixels(axis), 76.8, 1e-9);
    const double* first = axis->GetPositionCoordinate()->GetValue();
    const double* second = axis->GetPosition2Coordinate()->GetValue();
    // At the border offset, or further in when its labels would pass the edge.
    EXPECT_LE(first[0], w - 60);
    EXPECT_GE(first[0], w - 160);
    EXPECT_DOUBLE_EQ((first[1] + second[1]) / 2, h / 2.0);
    EXPECT_LT(first[1], second[1]);
    const double mmPerPixel = 2 * parallelScale / h;
    EXPECT_DOUBLE_EQ(axis->GetRange()[0], 0.0);
    EXPECT_NEAR(axis->GetRange()[1], 76.8 * mmPerPixel / 10.0, 1e-6) << w << "x" << h;
  }
}

// The labels ("1.9   cm") are wider than the border offset: the bar moves in so the unit is not
// cut by the view's right edge, in a small pane and a maximised one. The text is drawn where
// VTK's layout puts it: its last lit column lies just inside that right end.
TEST(ScaleBar, LabelsStayInsideTheView) {
  for (auto [w, h] : {std::pair{640, 480}, std::pair{1700, 1000}}) {
    vtkNew<vtkZeLegendScaleActor> bar;
    ScaleScene scene(w, h, 80.0);
    ApplyViewScaleBarSettings(bar, scene.renderer);
    scene.window->Render();
    auto* axis = vtkZeScaleAxis2D::SafeDownCast(bar->GetRightAxis());
    ASSERT_NE(axis, nullptr);
    const double labelsEnd = axis->LabelsRightEdge(scene.renderer);
    EXPECT_LE(labelsEnd, w - 2) << w << "x" << h;

    vtkNew<vtkUnsignedCharArray> pixels;
    scene.window->GetPixelData(0, 0, w - 1, h - 1, 0, pixels);
    const int barX = static_cast<int>(axis->GetPositionCoordinate()->GetValue()[0]);
    int lastLit = -1;
    for (int y = 0; y < h; ++y)
      for (int x = barX + 4; x < w; ++x)
        if (pixels->GetValue(3 * (y * w + x)) > 40) lastLit = std::max(lastLit, x);
    EXPECT_GT(lastLit, labelsEnd - 25) << w << "x" << h;
    EXPECT_LT(lastLit, w - 1) << w << "x" << h;
  }
}

// Where the bar stands follows the labels of the zoom shown, not those of frames before: a
// view first drawn at another zoom (its set-up frame, before the data) places its bar as a view
// drawn at this zoom only.
TEST(ScaleBar, ThePlaceFollowsTheZoomShownNotTheFramesBefore) {
  const int w = 856, h = 500;
  const double shownScale = 80.0;
  const auto barX = [](vtkZeLegendScaleActor* bar) {
    return bar->GetRightAxis()->GetPositionCoordinate()->GetValue()[0];
  };
  vtkNew<vtkZeLegendScaleActor> fresh;
  ScaleScene freshScene(w, h, shownScale);
  ApplyViewScaleBarSettings(fresh, freshScene.renderer);
  freshScene.window->Render();

  // Long labels first ("8.1e-05cm" at a tiny zoom, "1.2e+02cm" at a wide one), short ones too.
  for (double before : {0.0004, 6000.0, 10.0}) {
    vtkNew<vtkZeLegendScaleActor> bar;
    ScaleScene scene(w, h, before);
    ApplyViewScaleBarSettings(bar, scene.renderer);
    scene.window->Render();
    scene.renderer->GetActiveCamera()->SetParallelScale(shownScale);
    scene.window->Render();
    EXPECT_EQ(barX(bar), barX(fresh)) << "first drawn at " << before;
    EXPECT_EQ(bar->GetRightAxis()->GetRange()[1], fresh->GetRightAxis()->GetRange()[1]);
    // Drawn again unchanged, it stays.
    scene.window->Render();
    EXPECT_EQ(barX(bar), barX(fresh)) << "first drawn at " << before;
  }
}

TEST(ScaleBar, TwofoldZoomHalvesTheUpperLabel) {
  vtkNew<vtkZeLegendScaleActor> bar;
  ScaleScene scene(500, 500, 80.0);
  ApplyViewScaleBarSettings(bar, scene.renderer);
  EXPECT_TRUE(scene.renderer->HasViewProp(bar));
  scene.window->Render();
  const double before = bar->GetRightAxis()->GetRange()[1];
  scene.renderer->GetActiveCamera()->Zoom(2.0);
  scene.window->Render();
  EXPECT_DOUBLE_EQ(bar->GetRightAxis()->GetRange()[0], 0.0);
  EXPECT_NEAR(bar->GetRightAxis()->GetRange()[1], before / 2, 1e-9 * before);
}

TEST(ScaleBar, ViewSettings) {
  vtkNew<vtkZeLegendScaleActor> bar;
  ApplyViewScaleBarSettings(bar, nullptr);
  EXPECT_EQ(bar->GetLeftAxisVisibility(), 0);
  EXPECT_EQ(bar->GetTopAxisVisibility(), 0);
  EXPECT_EQ(bar->GetBottomAxisVisibility(), 0);
  EXPECT_EQ(bar->GetLegendVisibility(), 0);
  EXPECT_EQ(bar->GetRightAxisVisibility(), 1);
  EXPECT_EQ(bar->GetRightBorderOffset(), 60);
  EXPECT_EQ(bar->GetTopBorderOffset(), 30);
  vtkAxisActor2D* axis = bar->GetRightAxis();
  EXPECT_EQ(axis->GetNumberOfLabels(), 2);
  EXPECT_EQ(axis->GetNumberOfMinorTicks(), 4);
  EXPECT_DOUBLE_EQ(axis->GetLabelFactor(), 0.7);
  EXPECT_STREQ(axis->GetLabelFormat(), "%-#6.2gcm");
  EXPECT_DOUBLE_EQ(axis->GetFontFactor(), 1.0);
  EXPECT_EQ(axis->GetSizeFontRelativeToAxis(), 0);
  EXPECT_EQ(axis->GetLabelTextProperty()->GetFontSize(), 28);
}

TEST(ScaleBar, ShortOffsetsTurnTheBarOver) {
  vtkNew<vtkZeLegendScaleActor> bar;
  bar->SetTopBorderOffset(5);
  bar->SetBottomBorderOffset(5);
  ScaleScene scene(300, 300, 50.0);
  bar->BuildRepresentation(scene.renderer);
  EXPECT_GT(bar->GetRightAxis()->GetPositionCoordinate()->GetValue()[1],
            bar->GetRightAxis()->GetPosition2Coordinate()->GetValue()[1]);
}

TEST(ScaleBar, XYModeLabelsWorldY) {
  vtkNew<vtkZeLegendScaleActor> bar;
  bar->SetLabelMode(vtkZeLegendScaleActor::XY_COORDINATES);
  ScaleScene scene(400, 400, 100.0);  // 0.5 mm per pixel, world y 0 at mid-height
  bar->BuildRepresentation(scene.renderer);
  const double* range = bar->GetRightAxis()->GetRange();
  EXPECT_NEAR(range[0], (-60 + 21.6) * 0.5, 1e-6);
  EXPECT_NEAR(range[1], (60 - 21.6) * 0.5, 1e-6);
}

TEST(ScaleBar, LegendTitleAndBottomAxis) {
  vtkNew<InspectableScaleBar> bar;
  const int size = 300;
  // Make the two sample points (a third of the width apart) 25 mm apart.
  const double sampleGapPixels = (0.66667 - 0.33333) * size;
  ScaleScene scene(size, size, 25.0 / sampleGapPixels * size / 2);
  bar->BuildRepresentation(scene.renderer);
  EXPECT_EQ(bar->Title(), "Scale 1 : 25");
  EXPECT_EQ(bar->LabelText(2), "1/2");
  EXPECT_DOUBLE_EQ(bar->GetBottomAxis()->GetPositionCoordinate()->GetValue()[1], 60);
  bar->LegendVisibilityOff();
  bar->BuildRepresentation(scene.renderer);
  EXPECT_DOUBLE_EQ(bar->GetBottomAxis()->GetPositionCoordinate()->GetValue()[1], 30);
  scene.renderer->AddViewProp(bar);
  bar->LegendVisibilityOn();
  scene.window->Render();  // every part renders without complaint
}

TEST(ScaleBar, FramesWithoutChangeRebuildNoBar) {
  vtkNew<InspectableScaleBar> bar;
  ScaleScene scene(300, 300, 40.0);
  scene.renderer->AddViewProp(bar);
  scene.window->Render();
  const vtkMTimeType legend = bar->LegendTime();
  const vtkMTimeType axis = bar->GetRightAxis()->GetMTime();
  for (int frame = 0; frame < 3; ++frame) scene.window->Render();
  EXPECT_EQ(bar->LegendTime(), legend);
  EXPECT_EQ(bar->GetRightAxis()->GetMTime(), axis);
  // A zoom is a new scale: the title and the right bar's range follow.
  const std::string before = bar->Title();
  scene.renderer->GetActiveCamera()->Zoom(2.0);
  scene.window->Render();
  EXPECT_NE(bar->Title(), before);
  EXPECT_GT(bar->GetRightAxis()->GetMTime(), axis);
  EXPECT_EQ(bar->LegendTime(), legend) << "same width, same bar";
}
