// The panorama layout of the CT page under Xvfb: a curve drawn with synthetic events on the
// axial view becomes a panoramic curve record, its 24 mm panorama and the panorama layout; the
// drawing flag, stops without a curve, deletion, adjustment and the across line; the slab,
// window/level, inverse video, magnifier, reset and image filter of the panorama views.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>

#include <cmath>
#include <memory>
#include <vector>

#include <vtkCamera.h>
#include <vtkCollection.h>
#include <vtkContourRepresentation.h>
#include <vtkDataArray.h>
#include <vtkHandleWidget.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageMapper3D.h>
#include <vtkImageReslice.h>
#include <vtkInteractorObserver.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProp.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkWindowLevelLookupTable.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "data/CurrentVolume.h"
#include "panorama/PanCurveModel.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/VtkViewHost.h"
#include "platform/ui/Window.h"
#include "tests/support/VtkEventWindow.h"
#include "tests/workspaces/ct/CtPageFixture.h"
#include "tests/workspaces/ct/RampVolume.h"
#include "views/ViewIds.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/vtkMFCWindowCW.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeFinalPointActionContourWidget.h"
#include "widgets/vtkZePanAcrossLineRepresentation.h"
#include "workspaces/ct/PanHandleGeometry.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/View3DWindow.h"

namespace {

// Counts VTK's error output: the page's pipelines must never report one.
class CountingOutput : public vtkOutputWindow {
 public:
  static CountingOutput* New();
  vtkTypeMacro(CountingOutput, vtkOutputWindow);
  void DisplayErrorText(const char* text) override {
    ++errors;
    vtkOutputWindow::DisplayErrorText(text);
  }
  int errors = 0;
};
vtkStandardNewMacro(CountingOutput);

struct Point2 {
  double x, y;
};
// An arch across the axial view (scene mm).
const std::vector<Point2> kArch = {{-7, -4}, {-4, 3}, {0, 5}, {4, 3}, {7, -4}};

class CtPagePanoramaTest : public ctpagetest::CtPageFixture {
 protected:
  void BeforePageOpens() override {
    previousOutput_ = vtkOutputWindow::GetInstance();
    vtkOutputWindow::SetInstance(output_);
    StudyInfo.Settings.CROSS_WINDOW_COL = 5;
    StudyInfo.Settings.SLICE_LENGTH = 30;
    StudyInfo.Settings.SLICE_SPACEBETWEEN = 4;
    StudyInfo.Settings.PAN_CURVE_SURFACE_COLOR = 0x00336699;
    StudyInfo.Settings.PAN_PROCESSED = false;
    StudyInfo.Settings.EXACT_MOVE_PAN = 0;
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = 1.0;
    width_ = 1000;
    height_ = 800;
  }
  void MapMainMessages(plat::Window& main) override {
    main.MapMessage(UM_PAN_DRAW_DONE, [this](WPARAM, LPARAM) {
      ++drawDone_;
      return 0;
    });
  }
  bool ExtraViewsSetUp() const override {
    vtkMFCWindowZE* panorama = page_->GetViewWindow(IDC_VIEW_PANORAMA);
    return panorama && panorama->IsSetupDone();
  }
  void TearDown() override {
    CtPageFixture::TearDown();
    if (previousOutput_) {
      EXPECT_EQ(output_->errors, 0) << "VTK reported errors";
      vtkOutputWindow::SetInstance(previousOutput_);
    }
  }

  PanCurveModel& Model() { return *page_->GetPanCurveModel(); }
  vtkMFCWindowZE* View(int id) { return page_->GetViewWindow(id); }
  void Send(UINT message, WPARAM w = 0) { plat::SendMessage(page_->GetSafeHwnd(), message, w, 0); }
  void Settle() { plat::test::PumpEventsFor(100); }

  /// Mouse event at a scene point of the axial view.
  void Mouse(unsigned long event, Point2 p) {
    vtkMFCWindowZE* axial = View(IDC_VIEW_AXIAL);
    double d[4];
    vtkInteractorObserver::ComputeWorldToDisplay(axial->GetRenderer(), p.x, p.y, 0, d);
    testsupport::SendMouse(axial->GetInteractor(), event, static_cast<int>(std::lround(d[0])),
                           static_cast<int>(std::lround(d[1])));
  }
  /// Clicks the points of the arch on the axial view; rightClick ends the curve there.
  void DrawArch(size_t points, bool rightClick) {
    for (size_t i = 0; i < points; ++i) {
      Mouse(vtkCommand::MouseMoveEvent, kArch[i]);
      Mouse(vtkCommand::LeftButtonPressEvent, kArch[i]);
      Mouse(vtkCommand::LeftButtonReleaseEvent, kArch[i]);
    }
    if (rightClick) {
      Mouse(vtkCommand::RightButtonPressEvent, kArch[points - 1]);
      Mouse(vtkCommand::RightButtonReleaseEvent, kArch[points - 1]);
    }
  }
  /// A whole curve: start, the arch, the right click, then the main window's stop of the
  /// released button.
  void NewCurve() {
    Send(UM_PAN_DRAW_START);
    DrawArch(kArch.size(), true);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return !page_->IsDrawingCurve(); }));
    Send(UM_PAN_DRAW_STOP, 0);
  }
  bool CurveWidgetOn(int i) { return page_->GetCurveWidget(i)->GetEnabled() != 0; }
  int PaneKind(int pane) { return page_->GetPane(pane)->GetPaneKind(); }

  int drawDone_ = 0;
  vtkNew<CountingOutput> output_;
  vtkSmartPointer<vtkOutputWindow> previousOutput_;
};

TEST_F(CtPagePanoramaTest, PipelinesAndWidgetsAfterTheLoad) {
  for (int i = 0; i < 4; ++i) {
    vtkZeFinalPointActionContourWidget* widget = page_->GetCurveWidget(i);
    ASSERT_NE(widget, nullptr) << i;
    EXPECT_EQ(widget->GetEnabled(), 0) << i;
    EXPECT_EQ(widget->GetFollowCursor(), 1) << i;
    EXPECT_FLOAT_EQ(widget->GetPriority(), 0.1f) << i;
  }
  EXPECT_EQ(page_->GetCurveWidget(0)->ViewId, IDC_VIEW_AXIAL);
  EXPECT_EQ(page_->GetCurveWidget(2)->ViewId, IDC_VIEW_CORONAL);
  EXPECT_EQ(page_->GetCurveWidget(3)->ViewId, IDC_VIEW_PAN_SLICE);
  EXPECT_EQ(page_->GetPanAcrossWidget()->GetInteractor(), View(IDC_VIEW_PANORAMA)->GetInteractor());
  EXPECT_TRUE(View(IDC_VIEW_PAN_SLICE)->GetRenderer()->HasViewProp(page_->GetPanSliceActor()));
  EXPECT_TRUE(View(IDC_VIEW_PAN_SLICE)->GetRenderer()->HasViewProp(Model().BandActor()));
  EXPECT_TRUE(View(IDC_VIEW_PANORAMA)->GetRenderer()->HasViewProp(page_->GetPanoramaActor()));
  EXPECT_TRUE(View3DWindow->GetRenderer()->HasViewProp(Model().CurveSurfaceActor()));
  EXPECT_TRUE(View(IDC_VIEW_PANORAMA)->GetActiveCamera()->GetParallelProjection());
  EXPECT_EQ(page_->GetLayoutMode(), 0);
  // Toggling with no curve keeps the slice layout.
  page_->TogglePanoramaLayout();
  EXPECT_FALSE(page_->IsPanoramaLayoutShown());
}

// Ending a curve builds its thick panorama, cross-sections and plan sections for a while: the
// wait cursor shows from the end until what the making posted has run.
TEST_F(CtPagePanoramaTest, EndingACurveShowsTheWaitCursorUntilItsWorkIsDone) {
  Send(UM_PAN_DRAW_START);
  DrawArch(kArch.size(), false);
  Send(UM_PAN_DRAW_STOP, IDC_VIEW_AXIAL);
  ASSERT_TRUE(page_->IsPanoramaLayoutShown());
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_TRUE(plat::test::WaitUntil([] { return QApplication::overrideCursor() == nullptr; }));
}

// A new curve fills every view of the panorama layout: each is drawn once with all of it (its
// image, letters, markers and cells), not once per part, and a 2D view at most once more as
// the layout shows it at its size; the 3D view (a full-resolution ray cast) once. The second
// curve counts: the first also sets up the views' windows.
TEST_F(CtPagePanoramaTest, EndingACurveDrawsEachViewOfThePanoramaLayoutOnce) {
  NewCurve();
  Settle();
  Send(UM_PAN_DELETE);
  Settle();
  struct Counted {
    const char* name;
    plat::VtkViewHost* view;
    int before;
  };
  std::vector<Counted> views = {{"pan slice", View(IDC_VIEW_PAN_SLICE), 0},
                                {"panorama", View(IDC_VIEW_PANORAMA), 0},
                                {"3D", View3DWindow.data(), 0}};
  for (int i = 0; i < page_->CrossCellCount(); ++i)
    views.push_back({"cell", page_->GetCrossSectionWindow(i), 0});
  for (Counted& counted : views) {
    ASSERT_NE(counted.view, nullptr) << counted.name;
    counted.before = counted.view->FramesRendered();
  }
  Send(UM_PAN_DRAW_START);
  DrawArch(kArch.size(), false);
  Send(UM_PAN_DRAW_STOP, IDC_VIEW_AXIAL);
  ASSERT_TRUE(page_->IsPanoramaLayoutShown());
  ASSERT_TRUE(plat::test::WaitUntil([] { return QApplication::overrideCursor() == nullptr; }));
  Settle();
  for (const Counted& counted : views) {
    const int frames = counted.view->FramesRendered() - counted.before;
    if (counted.view == View3DWindow.data())
      EXPECT_EQ(frames, 1) << counted.name;
    else
      EXPECT_LE(frames, 2) << counted.name;
  }
}

TEST_F(CtPagePanoramaTest, ACurveDrawnOnTheAxialViewBecomesThePanorama) {
  // The axial plane through (2, 1, 3): the curve's plane origin is the foot of the world
  // origin, (0, 0, 3).
  page_->SetCrossPoint({2, 1, 3});
  page_->Slices().ResliceNow(0);
  Send(UM_PAN_DRAW_START);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(CurveWidgetOn(i)) << i;
  DrawArch(kArch.size(), true);
  // Drawing began on the axial view: the two others went off at its first node.
  EXPECT_FALSE(CurveWidgetOn(1));
  EXPECT_FALSE(CurveWidgetOn(2));
  ASSERT_TRUE(plat::test::WaitUntil([&] { return page_->IsPanoramaLayoutShown(); }));
  // The released button's stop comes after the widget's: still one curve.
  Send(UM_PAN_DRAW_STOP, 0);
  Settle();
  EXPECT_EQ(drawDone_, 1);
  ASSERT_EQ(Model().totalPanCount, 1);
  EXPECT_EQ(Model().currentIndex, 0);
  EXPECT_EQ(page_->GetDrawingView(), IDC_VIEW_AXIAL);
  // The finished curve lives on in the pan slice view only: none is left in a slice view.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(CurveWidgetOn(i)) << i;
    EXPECT_FALSE(page_->GetViewWindow(page_->GetCurveWidget(i)->ViewId)
                     ->GetRenderer()
                     ->HasViewProp(page_->GetCurveWidget(i)->GetRepresentation()))
        << i;
  }

  // Layout, pane kinds and the views shown.
  EXPECT_EQ(page_->GetLayoutMode(), 1);
  EXPECT_EQ(PaneKind(0), 5);
  EXPECT_EQ(PaneKind(1), 9);
  EXPECT_EQ(PaneKind(2), 7);
  EXPECT_EQ(page_->GetPane(0)->GetViewHwnd(), View(IDC_VIEW_PAN_SLICE)->GetSafeHwnd());
  EXPECT_EQ(page_->GetPane(1)->GetViewHwnd(), View(IDC_VIEW_PANORAMA)->GetSafeHwnd());
  EXPECT_FALSE(View(IDC_VIEW_AXIAL)->IsWindowVisible());
  EXPECT_FALSE(View(IDC_VIEW_CORONAL)->IsWindowVisible());
  EXPECT_TRUE(View(IDC_VIEW_PAN_SLICE)->IsWindowVisible());
  EXPECT_TRUE(View(IDC_VIEW_PANORAMA)->IsWindowVisible());
  EXPECT_TRUE(View3DWindow->IsWindowVisible());
  EXPECT_TRUE(page_->GetPane(2)->GetGridCell(0)->isVisible());

  // The record.
  const SPanLineData record = Model().PanRecord(0);
  EXPECT_EQ(record.CrossSectionLength, 30);
  EXPECT_EQ(record.CrossSectionSpacing, 4);
  EXPECT_EQ(record.SurfaceColor[0], 0x99);
  EXPECT_EQ(record.SurfaceColor[1], 0x66);
  EXPECT_EQ(record.SurfaceColor[2], 0x33);
  const double expected[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 3, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(record.PlaneMatrix[i], expected[i], 1e-9) << i;
  EXPECT_GE(Model().PanNodes(0)->GetNumberOfPoints(), 5);

  // A 24 mm panorama of the curve, the cross-sections, the handle on the curve's plane.
  EXPECT_DOUBLE_EQ(View(IDC_VIEW_PANORAMA)->slabThickness, 24);
  EXPECT_DOUBLE_EQ(Model().slabWidth, 24);
  int dims[3];
  Model().PanImage()->GetDimensions(dims);
  EXPECT_EQ(dims[0], Model().WorldCurve()->GetNumberOfPoints());
  EXPECT_GT(dims[1], 1);
  EXPECT_EQ(Model().shownCrossSections, std::min(Model().CrossSectionTotal(), 5));
  EXPECT_TRUE(page_->GetCurveWidget(3)->GetEnabled());
  EXPECT_TRUE(page_->GetPanAcrossWidget()->GetEnabled());
  double p[3];
  Model().WorldCurve()->GetPoint(0, p);
  const double* n = Model().viewDirection;
  const double h = vtkMath::Dot(Model().viewOrigin, n) > 0 ? std::abs(vtkMath::Dot(p, n))
                                                           : -std::abs(vtkMath::Dot(p, n));
  EXPECT_NEAR(std::abs(h), 3, 1e-6);
  double handle[3];
  page_->GetPanAcrossRepresentation()->GetWorldPosition(handle);
  EXPECT_NEAR(handle[0], 0, 1e-9);
  EXPECT_NEAR(handle[1], h, 1e-9);
  EXPECT_NEAR(handle[2], 0, 1e-9);

  // The pan slice shows the drawing plane, origin at the foot of the world origin.
  double origin[3];
  page_->GetPanSliceReslice()->GetResliceAxesOrigin(origin);
  EXPECT_NEAR(origin[0], 0, 1e-9);
  EXPECT_NEAR(origin[1], 0, 1e-9);
  EXPECT_NEAR(origin[2], 3, 1e-9);
}

TEST_F(CtPagePanoramaTest, StopsWithoutACurve) {
  // The button pressed and released without drawing: no curve, widgets off.
  Send(UM_PAN_DRAW_START);
  Send(UM_PAN_DRAW_STOP, 0);
  EXPECT_EQ(Model().totalPanCount, 0);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(CurveWidgetOn(i)) << i;
  EXPECT_EQ(page_->GetLayoutMode(), 0);
  // A stop while not drawing does nothing.
  Send(UM_PAN_DRAW_STOP, IDC_VIEW_AXIAL);
  EXPECT_EQ(Model().totalPanCount, 0);

  // Released in the middle of a curve: the part drawn is kept; a stop naming a view without a
  // curve widget counts as the button's.
  Send(UM_PAN_DRAW_START);
  DrawArch(3, false);
  Send(UM_PAN_DRAW_STOP, IDC_VIEW_PANORAMA);
  EXPECT_EQ(Model().totalPanCount, 1);
  EXPECT_FALSE(CurveWidgetOn(0));
  EXPECT_TRUE(page_->IsPanoramaLayoutShown());

  // A curve shorter than the pixel spacing is dropped.
  Send(UM_PAN_DRAW_START);
  EXPECT_FALSE(page_->IsPanoramaLayoutShown());
  Mouse(vtkCommand::MouseMoveEvent, {1, 1});
  Mouse(vtkCommand::LeftButtonPressEvent, {1, 1});
  Mouse(vtkCommand::LeftButtonReleaseEvent, {1, 1});
  Send(UM_PAN_DRAW_STOP, 0);
  EXPECT_EQ(Model().totalPanCount, 1);
}

TEST_F(CtPagePanoramaTest, DeletingCurves) {
  for (int length : {11, 22, 33}) {
    StudyInfo.Settings.SLICE_LENGTH = length;
    NewCurve();
  }
  ASSERT_EQ(Model().totalPanCount, 3);
  // The second current: it goes and the last becomes current, thin.
  Model().currentIndex = 1;
  Send(UM_PAN_DELETE);
  ASSERT_EQ(Model().totalPanCount, 2);
  EXPECT_EQ(Model().currentIndex, 1);
  EXPECT_EQ(Model().PanRecord(0).CrossSectionLength, 11);
  EXPECT_EQ(Model().PanRecord(1).CrossSectionLength, 33);
  EXPECT_DOUBLE_EQ(View(IDC_VIEW_PANORAMA)->slabThickness, 1.0);
  EXPECT_TRUE(page_->IsPanoramaLayoutShown());
  EXPECT_FALSE(Model().CurveSurfaceActor()->GetVisibility());

  Send(UM_PAN_DELETE);
  Send(UM_PAN_DELETE);
  EXPECT_EQ(Model().totalPanCount, 0);
  EXPECT_EQ(Model().currentIndex, -1);
  EXPECT_EQ(page_->GetLayoutMode(), 0);
  EXPECT_FALSE(page_->IsPanoramaLayoutShown());
  EXPECT_TRUE(View(IDC_VIEW_AXIAL)->IsWindowVisible());
  EXPECT_FALSE(View(IDC_VIEW_PANORAMA)->IsWindowVisible());
  // Nothing left to delete.
  Send(UM_PAN_DELETE);
  EXPECT_EQ(Model().totalPanCount, 0);
}

TEST_F(CtPagePanoramaTest, AdjustTogglesOnlyWithACurve) {
  Send(UM_PAN_ADJUST);
  EXPECT_EQ(page_->GetLayoutMode(), 0);
  NewCurve();
  ASSERT_TRUE(page_->IsPanoramaLayoutShown());
  Send(UM_PAN_ADJUST);
  EXPECT_EQ(page_->GetLayoutMode(), 0);
  Send(UM_PAN_ADJUST);
  EXPECT_EQ(page_->GetLayoutMode(), 1);
}

TEST_F(CtPagePanoramaTest, TheAcrossLineMovesThePanSlice) {
  NewCurve();
  ASSERT_EQ(Model().totalPanCount, 1);
  const double* n = Model().viewDirection;
  double before[3];
  page_->GetPanSliceReslice()->GetResliceAxesOrigin(before);
  double handle[3];
  page_->GetPanAcrossRepresentation()->GetWorldPosition(handle);
  handle[1] += 2;
  page_->GetPanAcrossRepresentation()->SetWorldPosition(handle);
  page_->GetPanAcrossWidget()->InvokeEvent(vtkCommand::InteractionEvent);
  double after[3];
  page_->GetPanSliceReslice()->GetResliceAxesOrigin(after);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(after[i], before[i] + 2 * n[i], 1e-9) << i;

  // The pan slice pane's scroll bar: -d .. d + 1 with d half the panorama's height.
  const double* bounds = page_->GetPanoramaActor()->GetBounds();
  const int d = static_cast<int>(std::trunc(std::abs(bounds[3] - bounds[2]) / 2));
  int minimum = 0;
  int maximum = 0;
  page_->GetPane(0)->GetScrollBarRange(minimum, maximum);
  EXPECT_EQ(minimum, -d);
  EXPECT_EQ(maximum, d + 1);
  EXPECT_EQ(page_->GetPane(0)->GetScrollBarPos(),
            static_cast<int>(std::trunc(std::max(bounds[3], bounds[2]) - handle[1])) - d);
}

TEST_F(CtPagePanoramaTest, LeavingThePanoramaKeepsTheGridScroll) {
  NewCurve();
  ChildWnd& grid = *page_->GetPane(2);
  grid.SetScrollBarRange(0, 7);
  grid.SetScrollBarPos(3);
  page_->TogglePanoramaLayout();
  EXPECT_EQ(page_->GetSavedCrossScrollPos(), 3);
  EXPECT_EQ(page_->GetSavedCrossScrollMax(), 7);
  grid.SetScrollBarRange(0, 50);
  grid.SetScrollBarPos(40);
  page_->TogglePanoramaLayout();
  EXPECT_EQ(grid.GetScrollBarPos(), 3);
  EXPECT_EQ(grid.GetScrollBarMax(), 7);
}

TEST_F(CtPagePanoramaTest, ALoadedCurveIsShownAsAfterADrawing) {
  NewCurve();
  const SPanLineData record = Model().PanRecord(0);
  vtkNew<vtkPolyData> nodes;
  nodes->DeepCopy(Model().PanNodes(0));
  page_->TogglePanoramaLayout();
  ASSERT_EQ(page_->GetLayoutMode(), 0);

  // The project loader fills the model through the page's sink, then the main window asks.
  PanCurveRecordSink* sink = page_->GetPanCurveSink();
  ASSERT_NE(sink, nullptr);
  sink->BeginDefaultPans();
  sink->AppendProjectPan(record, nodes);
  sink->PansLoaded();
  page_->GetPanAcrossWidget()->SetEnabled(0);
  page_->GetCurveWidget(3)->SetEnabled(0);
  page_->ShowLoadedPanCurve();

  EXPECT_EQ(page_->GetLayoutMode(), 0);
  EXPECT_TRUE(page_->GetCurveWidget(3)->GetEnabled());
  EXPECT_TRUE(page_->GetPanAcrossWidget()->GetEnabled());
  EXPECT_EQ(page_->GetSavedCrossScrollPos(), 0);
  EXPECT_EQ(Model().shownCrossSections, std::min(Model().CrossSectionTotal(), 5));
  double origin[3];
  page_->GetPanSliceReslice()->GetResliceAxesOrigin(origin);
  EXPECT_NEAR(origin[2], record.PlaneMatrix[11], 1e-9);
  double first[3];
  Model().WorldCurve()->GetPoint(0, first);
  double handle[3];
  page_->GetPanAcrossRepresentation()->GetWorldPosition(handle);
  EXPECT_NEAR(handle[1], LoadedPanHandleHeight(Model().viewOrigin, Model().viewDirection, first),
              1e-9);
  // Turning to the panorama shows it.
  page_->TogglePanoramaLayout();
  EXPECT_EQ(page_->GetLayoutMode(), 1);
}

TEST_F(CtPagePanoramaTest, TheCurveListsChoiceIsShownWithItsRecordsSettings) {
  for (int length : {11, 22}) {
    StudyInfo.Settings.SLICE_LENGTH = length;
    NewCurve();
  }
  ASSERT_EQ(Model().totalPanCount, 2);
  struct Case {
    int current, length;
    uint8_t band;
  } cases[] = {{0, 40, 0}, {1, 25, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    SPanLineData& record = Model().GetPan(c.current)->record;
    record.CrossSectionLength = c.length;
    record.ShowBand = c.band;
    Model().currentIndex = c.current;
    page_->GetPanAcrossWidget()->SetEnabled(0);
    page_->ShowCurrentPanCurve();
    EXPECT_EQ(Model().crossSectionLength, c.length);
    EXPECT_EQ(Model().showBand, c.band);
    EXPECT_EQ(CurveWidgetOn(3), c.band != 0);
    // Without the band the across line is switched on.
    if (c.band == 0) EXPECT_TRUE(page_->GetPanAcrossWidget()->GetEnabled());
    double origin[3];
    page_->GetPanSliceReslice()->GetResliceAxesOrigin(origin);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(origin[i], record.PlaneMatrix[4 * i + 3], 1e-9);
    vtkNew<vtkPolyData> shown;
    vtkContourRepresentation::SafeDownCast(page_->GetCurveWidget(3)->GetRepresentation())
        ->GetNodePolyData(shown);
    EXPECT_EQ(shown->GetNumberOfPoints(), Model().GetPan(c.current)->nodes->GetNumberOfPoints());
  }
}

TEST_F(CtPagePanoramaTest, ALoadedPanoramaIsProcessedAsADrawnOne) {
  StudyInfo.Settings.PAN_PROCESSED = true;
  NewCurve();
  auto shown = [&] {
    page_->GetPanoramaColorMap()->Update();
    return vtkImageData::SafeDownCast(page_->GetPanoramaColorMap()->GetInput());
  };
  vtkNew<vtkImageData> drawn;
  drawn->DeepCopy(shown());
  const SPanLineData record = Model().PanRecord(0);
  vtkNew<vtkPolyData> nodes;
  nodes->DeepCopy(Model().PanNodes(0));

  PanCurveRecordSink* sink = page_->GetPanCurveSink();
  ASSERT_NE(sink, nullptr);
  sink->BeginDefaultPans();
  sink->AppendProjectPan(record, nodes);
  sink->PansLoaded();
  page_->ShowLoadedPanCurve();

  vtkImageData* loaded = shown();
  ASSERT_EQ(loaded->GetNumberOfPoints(), drawn->GetNumberOfPoints());
  ASSERT_GT(drawn->GetNumberOfPoints(), 0);
  ASSERT_EQ(drawn->GetScalarType(), VTK_SHORT);
  const auto* a = static_cast<const short*>(drawn->GetScalarPointer());
  const auto* b = static_cast<const short*>(loaded->GetScalarPointer());
  vtkIdType differing = 0, processed = 0;
  const auto* generated = static_cast<const short*>(Model().PanImage()->GetScalarPointer());
  for (vtkIdType i = 0; i < drawn->GetNumberOfPoints(); ++i) {
    differing += a[i] != b[i];
    processed += b[i] != generated[i];
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(processed, 0) << "the loaded panorama is shown unprocessed";
}

// A default curve whose file is missing, or a damaged member, comes without points: the load
// must not crash in the curve widget.
TEST_F(CtPagePanoramaTest, ALoadedCurveWithoutPointsShowsNothing) {
  PanCurveRecordSink* sink = page_->GetPanCurveSink();
  ASSERT_NE(sink, nullptr);
  SPanLineData record;
  record.ShowBand = 1;
  record.CrossSectionLength = 30;
  record.CrossSectionSpacing = 4;
  vtkNew<vtkPolyData> noPoints;
  sink->BeginDefaultPans();
  sink->AppendDefaultPan(record, noPoints);
  sink->PansLoaded();
  page_->ShowLoadedPanCurve();
  EXPECT_EQ(page_->GetCurveWidget(3)->GetContourRepresentation()->GetNumberOfNodes(), 0);
  EXPECT_EQ(Model().WorldCurve()->GetNumberOfPoints(), 0);
  EXPECT_EQ(page_->GetLayoutMode(), 0);
}

// The next data set may have no curve to load: nothing of the last one's panorama stays.
TEST_F(CtPagePanoramaTest, ANewDataSetLeavesTheOldPanorama) {
  NewCurve();
  ASSERT_TRUE(page_->IsPanoramaLayoutShown());
  page_->UpdateCrossSections(page_->GetPane(2), true, true);
  ASSERT_GT(Model().MarkerLines()->GetNumberOfItems(), 0);
  vtkSmartPointer<vtkProp> marker = vtkProp::SafeDownCast(Model().MarkerLines()->GetItemAsObject(0));
  const int loads = loadSolutions_;
  plat::SendMessage(page_->GetSafeHwnd(), UM_DATA_LOADED,
                    zect::zd::VolumeToMessageParam(ctslicestest::MakeRampVolume()), 0);
  ASSERT_TRUE(plat::test::WaitUntil([&] { return loadSolutions_ > loads; }));

  EXPECT_FALSE(page_->IsPanoramaLayoutShown());
  EXPECT_EQ(page_->GetLayoutMode(), 0);
  EXPECT_EQ(Model().totalPanCount, 0);
  EXPECT_EQ(Model().currentIndex, -1);
  EXPECT_EQ(Model().WorldCurve()->GetNumberOfPoints(), 0);
  EXPECT_EQ(Model().PanImage()->GetNumberOfPoints(), 0);
  EXPECT_EQ(Model().MaxImage()->GetNumberOfPoints(), 0);
  EXPECT_EQ(Model().CrossSectionImages()->GetNumberOfItems(), 0);
  EXPECT_EQ(Model().MarkerLines()->GetNumberOfItems(), 0);
  EXPECT_FALSE(View(IDC_VIEW_PAN_SLICE)->GetRenderer()->HasViewProp(marker));
  EXPECT_FALSE(Model().BandActor()->GetVisibility());
  EXPECT_FALSE(Model().CurveSurfaceActor()->GetVisibility());
  EXPECT_FALSE(page_->GetPanoramaActor()->GetVisibility());
  // Without a curve the layout cannot come back.
  page_->TogglePanoramaLayout();
  EXPECT_FALSE(page_->IsPanoramaLayoutShown());
}

TEST_F(CtPagePanoramaTest, AdjustingOrLosingTheCurveSwitchesTheAxialSlabOff) {
  auto axialSlab = [&](LPARAM thousandths) {
    plat::SendMessage(page_->GetSafeHwnd(), UM_SLAB_THICKNESS, IDC_VIEW_AXIAL, thousandths);
  };
  NewCurve();
  axialSlab(4000);
  ASSERT_DOUBLE_EQ(page_->GetSlabHalfThickness(0), 2);
  Send(UM_PAN_ADJUST);
  EXPECT_DOUBLE_EQ(page_->GetSlabHalfThickness(0), 0);
  EXPECT_EQ(page_->GetLayoutMode(), 0);

  // Deleting the last curve while adjusting it: the slab goes too.
  axialSlab(4000);
  page_->SetCurveAdjusting(true);
  Send(UM_PAN_DELETE);
  EXPECT_EQ(Model().totalPanCount, 0);
  EXPECT_DOUBLE_EQ(page_->GetSlabHalfThickness(0), 0);
  EXPECT_FALSE(page_->IsCurveAdjusting());
}

TEST_F(CtPagePanoramaTest, ThePanoramicSliderRegeneratesThePanoramaAtItsWidth) {
  NewCurve();
  ASSERT_DOUBLE_EQ(Model().slabWidth, C3DDialog::kNewPanoramaSlabMm);
  const int wideLayers = Model().OffsetCurves3D()->GetNumberOfItems();
  const vtkMTimeType before = Model().PanImage()->GetMTime();
  // The slider dialog stores the width in the view, then the page hears of the release.
  View(IDC_VIEW_PANORAMA)->slabThickness = 10;
  plat::SendMessage(page_->GetSafeHwnd(), UM_SLAB_THICKNESS, IDC_VIEW_PANORAMA, 10000);
  EXPECT_DOUBLE_EQ(Model().slabWidth, 10);
  EXPECT_GT(Model().PanImage()->GetMTime(), before);
  EXPECT_GT(Model().OffsetCurves3D()->GetNumberOfItems(), 0);
  EXPECT_LT(Model().OffsetCurves3D()->GetNumberOfItems(), wideLayers);
  for (int slice = 0; slice < 3; ++slice) EXPECT_DOUBLE_EQ(page_->GetSlabHalfThickness(slice), 0);
  // The shown picture is the new one.
  page_->GetPanoramaColorMap()->Update();
  int shown[3], made[3];
  vtkImageData::SafeDownCast(page_->GetPanoramaColorMap()->GetInput())->GetDimensions(shown);
  Model().PanImage()->GetDimensions(made);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(shown[i], made[i]) << i;
}

TEST_F(CtPagePanoramaTest, WindowLevelAndInverseVideoReachThePanAndObliqueTables) {
  NewCurve();
  std::vector<vtkWindowLevelLookupTable*> tables = {
      page_->GetPanSliceTable(), page_->GetPanoramaTable(), page_->ObliqueTool().LookupTable()};
  ASSERT_TRUE(page_->ObliqueChains().Built());
  for (int view = 0; view < 3; ++view) tables.push_back(page_->ObliqueChains().LookupTable(view));
  CurrentWindowLevel.Width = 400;
  CurrentWindowLevel.Center = -100;
  Send(UM_WINDOW_LEVEL);
  for (size_t i = 0; i < tables.size(); ++i) {
    ASSERT_NE(tables[i], nullptr) << i;
    EXPECT_DOUBLE_EQ(tables[i]->GetWindow(), 400) << i;
    EXPECT_DOUBLE_EQ(tables[i]->GetLevel(), -100) << i;
  }

  tables.erase(tables.begin() + 2);  // the oblique tool's table takes no inverse video
  auto cellTable = [&](int i) {
    vtkMFCWindowCW* cell = page_->GetCrossSectionWindow(i);
    auto* colors =
        vtkImageMapToColors::SafeDownCast(cell->GetImageActor()->GetMapper()->GetInputAlgorithm());
    return vtkWindowLevelLookupTable::SafeDownCast(colors->GetLookupTable());
  };
  for (bool inverse : {true, false}) {
    page_->SetInverseVideo(inverse);
    EXPECT_EQ(Model().invert, inverse ? 1 : 0);
    EXPECT_EQ(page_->IsPanoramaInverted(), inverse);
    for (size_t i = 0; i < tables.size(); ++i)
      EXPECT_EQ(tables[i]->GetInverseVideo() != 0, inverse) << i;
    for (int i = 0; i < Model().shownCrossSections; ++i)
      EXPECT_EQ(cellTable(i)->GetInverseVideo() != 0, inverse) << "cell " << i;
  }
}

TEST_F(CtPagePanoramaTest, TheMagnifierReadsThePanoramaTheViewShows) {
  NewCurve();
  EXPECT_EQ(page_->GetMagnifierImage(IDC_VIEW_PAN_SLICE, false, 0),
            page_->GetPanSliceColorMap()->GetInput());
  // A click always reads the panoramic image; a move what the view's mode shows.
  struct {
    int mode;
    vtkImageData *click, *move;
  } cases[] = {{0, Model().PanImage(), Model().PanImage()},
               {1, Model().PanImage(), Model().MaxImage()},
               {2, Model().PanImage(), nullptr}};
  for (const auto& c : cases) {
    Send(UM_SLAB_MODE, c.mode);
    EXPECT_EQ(page_->GetMagnifierImage(IDC_VIEW_PANORAMA, false, 0), c.click) << c.mode;
    EXPECT_EQ(page_->GetMagnifierImage(IDC_VIEW_PANORAMA, true, 0), c.move) << c.mode;
  }
  EXPECT_GT(Model().PanImage()->GetNumberOfPoints(), 0);
}

TEST_F(CtPagePanoramaTest, ResetPutsThePanSliceBackOnItsCurve) {
  NewCurve();
  PanNode* node = Model().GetPan(Model().currentIndex);
  ASSERT_NE(node, nullptr);
  double handle[3];
  page_->GetPanAcrossRepresentation()->GetWorldPosition(handle);
  handle[1] += 3;
  page_->GetPanAcrossRepresentation()->SetWorldPosition(handle);
  page_->GetPanAcrossWidget()->InvokeEvent(vtkCommand::InteractionEvent);
  View(IDC_VIEW_PANORAMA)->GetActiveCamera()->SetParallelScale(2);
  View(IDC_VIEW_PAN_SLICE)->GetActiveCamera()->SetParallelScale(3);

  page_->ResetViews();
  double origin[3];
  page_->GetPanSliceReslice()->GetResliceAxesOrigin(origin);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(origin[i], node->matrix->GetElement(i, 3), 1e-9) << i;
  double first[3];
  Model().WorldCurve()->GetPoint(0, first);
  page_->GetPanAcrossRepresentation()->GetWorldPosition(handle);
  EXPECT_NEAR(handle[1], LoadedPanHandleHeight(Model().viewOrigin, Model().viewDirection, first),
              1e-9);
  EXPECT_TRUE(page_->GetPanAcrossWidget()->GetEnabled());
  for (int id : {IDC_VIEW_PANORAMA, IDC_VIEW_PAN_SLICE})
    EXPECT_DOUBLE_EQ(View(id)->GetActiveCamera()->GetParallelScale(), StudyInfo.CameraScale2D)
        << id;

  // A curve whose band is hidden keeps the across line off.
  node->record.ShowBand = 0;
  page_->ResetViews();
  EXPECT_FALSE(page_->GetPanAcrossWidget()->GetEnabled());
}

TEST_F(CtPagePanoramaTest, ImageFilterOfThePanoramicView) {
  NewCurve();
  vtkImageMapper3D* mapper = page_->GetPanoramaActor()->GetMapper();
  vtkAlgorithmOutput* own = page_->GetPanoramaColorMap()->GetOutputPort();
  ASSERT_EQ(mapper->GetInputConnection(0, 0), own);
  const auto filter = [&](int amount) {
    const LPARAM l = static_cast<LPARAM>(static_cast<uint16_t>(amount)) << 16;
    return plat::SendMessage(page_->GetSafeHwnd(), UM_IMAGE_FILTER, IDC_VIEW_PANORAMA, l);
  };
  EXPECT_EQ(filter(-2), 0);
  ASSERT_NE(mapper->GetInputConnection(0, 0), own);
  auto* filtered = vtkImageMapToColors::SafeDownCast(mapper->GetInputAlgorithm());
  ASSERT_NE(filtered, nullptr);
  EXPECT_EQ(filtered->GetLookupTable(), page_->GetPanoramaTable());
  filtered->Update();
  auto* smooth = vtkImageData::SafeDownCast(filtered->GetInput());
  auto* plain = vtkImageData::SafeDownCast(page_->GetPanoramaColorMap()->GetInput());
  ASSERT_NE(smooth, plain);
  ASSERT_EQ(smooth->GetNumberOfPoints(), plain->GetNumberOfPoints());
  double difference = 0;
  for (vtkIdType i = 0; i < plain->GetNumberOfPoints(); ++i)
    difference += std::abs(smooth->GetPointData()->GetScalars()->GetTuple1(i) -
                           plain->GetPointData()->GetScalars()->GetTuple1(i));
  EXPECT_GT(difference, 0);

  EXPECT_EQ(plat::SendMessage(page_->GetSafeHwnd(), UM_IMAGE_FILTER_OFF, IDC_VIEW_PANORAMA, 0), 0);
  EXPECT_EQ(mapper->GetInputConnection(0, 0), own);
}

}  // namespace
