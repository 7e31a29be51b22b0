// One move of the axial cross as in BM_CrossMove_Page, with the main window's overlays on the
// page: eight planted implants and two nerve canals, which the reslice workers cut with every
// slice and the page turns into section handles and line actors before the views render. Then
// a flood of 80 wheel notches over the axial view with a canal and two implants planted, timed
// until the view shows the last plane with its cuts (against the same flood without them), and
// one move of a canal's point timed until every slice view shows the new canal's cut. Last, a
// panoramic curve drawn on the axial view and ended with a right click, timed until the views
// of the panorama layout have drawn their last frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWheelEvent>

#include <vtkCommand.h>
#include <vtkInteractorObserver.h>
#include <vtkPolyData.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkSmartPointer.h>

#include "bench/BenchCrossMoveScene.h"
#include "bench/BenchCtPage.h"
#include "tests/implant/ImplantTestScene.h"
#include "tests/workspaces/ct/PageNerveViews.h"
#include "implant/ImplantManager.h"
#include "panorama/NerveManager.h"
#include "panorama/PanCurveModel.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/Threads.h"
#include "workspaces/ct/ui/View3DWindow.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/vtkMFCWindowCW.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeCrossWidget.h"

using namespace ctslices;
using benchcross::Volume;

namespace {

/// The main window's managers given to the page, and what they hold.
struct PlanOnPage {
  explicit PlanOnPage(C3DDialog& shownOn) : page(shownOn) {
    nerveViews.page = &page;
    page.SetNerveManager(&nerves);
    page.SetImplantManager(&implants);
  }
  ~PlanOnPage() {
    page.SetNerveManager(nullptr);
    page.SetImplantManager(nullptr);
  }
  PlanOnPage(const PlanOnPage&) = delete;
  PlanOnPage& operator=(const PlanOnPage&) = delete;

  /// Upright cylinders of radius 2 standing on the given points.
  void Plant(const std::vector<std::array<double, 3>>& feet, double length) {
    implants.ModelPolyData = CylinderModel(2, length, 48);
    ImplantManager::AddAxisLine(implants.ModelPolyData);
    implants.CurrentImplant.ImplantLength = length;
    for (const auto& at : feet) implants.AddImplant(at.data());
  }
  /// A canal of diameter 2.5 through the given points.
  void Trace(const std::vector<std::array<double, 3>>& points) {
    NerveNode* nerve = nerves.AddNerve();
    nerve->record.DiameterMm = 2.5;
    for (const auto& p : points) nerve->points->InsertNextPoint(p.data());
    ++nerves.nerveCount;
    nerves.UpdateTube(nerves.ListLength() - 1);
  }
  /// Publishes both kinds and waits until the axial view shows their cuts.
  bool Show() {
    page.RefreshSliceNerves();
    page.RefreshSliceImplants();
    return benchpage::PumpUntil([&] {
      return page.Slices().Overlay(kAxial, kOverlayImplants) != nullptr &&
             page.Slices().Overlay(kAxial, kOverlayNerves) != nullptr;
    });
  }

  C3DDialog& page;
  PageNerveViews nerveViews;
  NerveManager nerves{nerveViews};
  RecordingImplantHost implantViews;
  ImplantManager implants{implantViews};
};

/// A canal from one side of the jaw to the other through the world origin, where the three
/// slice planes meet.
std::vector<std::array<double, 3>> CanalThroughOrigin() {
  std::vector<std::array<double, 3>> points;
  for (int k = 0; k <= 12; ++k) points.push_back({-24 + 4.0 * k, -12 + 2.0 * k, -6 + 1.0 * k});
  return points;
}

void SetRates(benchmark::State& state) {
  state.counters["updates_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["threads"] = plat::UsableCpuCount();
}

// The phantom on the page, its three slice views at 800 x 800 as every cross-move benchmark
// measures them.
void LoadAt800(benchpage::CtPageRig& rig) {
  for (int v = 0; v < 3; ++v)
    rig.Page().GetViewWindow(ViewIdOfSlice(v))->setGeometry(0, 0, 800, 800);
  rig.Load(Volume());
}

void BM_CrossMove_Overlays(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  {
    benchpage::CtPageRig rig(1700, 1000);
    C3DDialog* page = &rig.Page();
    LoadAt800(rig);
    PlanOnPage plan(*page);
    // Eight implants along an arch, standing across the axial plane; two canals below them.
    std::vector<std::array<double, 3>> feet;
    for (int i = 0; i < 8; ++i) {
      const double x = -21 + 6 * i;
      feet.push_back({x, 25 - 0.04 * x * x, -5});
    }
    plan.Plant(feet, 10);
    for (double side : {-1.0, 1.0}) {
      std::vector<std::array<double, 3>> points;
      for (int k = 0; k < 12; ++k) points.push_back({side * (10 + 2 * k), -20 + 4.0 * k, -4 + 0.8 * k});
      plan.Trace(points);
    }
    plan.Show();

    int k = 0;
    for (auto _ : state) benchcross::MoveAxialCross(*page, k++);
    page->GetCrossWidget(kAxial)->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
  }
  SetRates(state);
}
BENCHMARK(BM_CrossMove_Overlays)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

constexpr int kFloodNotches = 80;
constexpr double kFloodStepMm = 0.25;

/// Floods of 80 wheel notches posted at once over the axial view (800 x 800 views), each timed
/// until the axial view shows the plane of the last notch (and, with the plan, its implant and
/// canal cuts) and has drawn it; floods alternate in direction.
void RunWheelFloods(benchmark::State& state, bool withPlan) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  {
    benchpage::CtPageRig rig(1700, 1000);
    StudyInfo.Settings.SLICE_STEP_VALUE = static_cast<float>(kFloodStepMm);
    C3DDialog* page = &rig.Page();
    LoadAt800(rig);
    std::optional<PlanOnPage> plan;
    if (withPlan) {
      plan.emplace(*page);
      // Two implants and a canal that every plane of the flood cuts.
      plan->Plant({{-8, 10, -15}, {8, 10, -15}}, 30);
      plan->Trace(CanalThroughOrigin());
      if (!plan->Show()) {
        state.SkipWithError("the overlays were not shown");
        return;
      }
    }
    SlicePipelines& slices = page->Slices();
    vtkMFCWindowZE* axial = page->GetViewWindow(IDC_VIEW_AXIAL);
    const QPoint at(400, 400);
    int direction = 1;
    for (auto _ : state) {
      const int framesBefore = axial->FramesRendered();
      // A forward notch steps against the view's normal.
      const double target =
          slices.State().cross[2] -
          direction * kFloodNotches * kFloodStepMm * slices.State().axes[kAxial].normal[2];
      for (int notch = 0; notch < kFloodNotches; ++notch)
        QCoreApplication::postEvent(
            axial, new QWheelEvent(QPointF(at), QPointF(axial->mapToGlobal(at)), QPoint(),
                                   QPoint(0, 120 * direction), Qt::NoButton, Qt::NoModifier,
                                   Qt::NoScrollPhase, false));
      const auto shown = [&] {
        if (std::abs(slices.ShownAxes(kAxial)[11] - target) > 1e-9) return false;
        if (withPlan && !(slices.OverlayOfShownPlane(kAxial, kOverlayNerves) &&
                          slices.OverlayOfShownPlane(kAxial, kOverlayImplants)))
          return false;
        return axial->FramesRendered() > framesBefore;
      };
      if (!benchpage::PumpUntil(shown, 60000)) {
        state.SkipWithError("the last plane was not shown");
        break;
      }
      direction = -direction;
      // What the flood left queued after its last frame runs untimed.
      state.PauseTiming();
      for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
      state.ResumeTiming();
    }
  }
  state.counters["threads"] = plat::UsableCpuCount();
}

void BM_WheelFlood_Page(benchmark::State& state) { RunWheelFloods(state, false); }
BENCHMARK(BM_WheelFlood_Page)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_WheelFlood_Overlays(benchmark::State& state) { RunWheelFloods(state, true); }
BENCHMARK(BM_WheelFlood_Overlays)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

/// One move of a canal's middle point, as the nerve manager makes it at the end of a handle
/// drag (the tube rebuilt, each slice view told in turn as the main window relays it), timed
/// until every slice view shows the new tube's cut and has drawn it.
void BM_NerveDrag_Overlays(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  {
    benchpage::CtPageRig rig(1700, 1000);
    C3DDialog* page = &rig.Page();
    LoadAt800(rig);
    PlanOnPage plan(*page);
    plan.Plant({{-8, 10, -15}, {8, 10, -15}}, 30);
    plan.Trace(CanalThroughOrigin());
    if (!plan.Show()) {
      state.SkipWithError("the overlays were not shown");
      return;
    }
    SlicePipelines& slices = page->Slices();
    NerveNode* nerve = plan.nerves.GetNerve(0);
    int k = 0;
    for (auto _ : state) {
      // Held: a section let go could leave its address to the next one.
      std::array<vtkSmartPointer<vtkPolyData>, 3> before{};
      std::array<int, 3> frames{};
      for (int v = 0; v < 3; ++v) {
        before[v] = slices.Overlay(v, kOverlayNerves);
        frames[v] = page->GetViewWindow(ViewIdOfSlice(v))->FramesRendered();
      }
      // The point next to the origin moves up and down by half a millimetre.
      double p[3];
      nerve->points->GetPoint(5, p);
      p[2] += (k++ % 2 == 0) ? 0.5 : -0.5;
      nerve->points->SetPoint(5, p);
      nerve->points->Modified();
      plan.nerves.UpdateTube(0);
      for (int v = 0; v < 3; ++v) page->RefreshSliceNerves();
      const auto redrawn = [&] {
        for (int v = 0; v < 3; ++v)
          if (slices.Overlay(v, kOverlayNerves) == before[v] ||
              page->GetViewWindow(ViewIdOfSlice(v))->FramesRendered() <= frames[v])
            return false;
        return true;
      };
      if (!benchpage::PumpUntil(redrawn)) {
        state.SkipWithError("the canal's cuts were not redrawn");
        break;
      }
    }
  }
  SetRates(state);
}
BENCHMARK(BM_NerveDrag_Overlays)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

namespace {

// BM_CrossMove_Overlays with the cross-section grid shown beside the slice views: five cells
// showing sections of a curve through the implants, which the page renders with the overlays.
void BM_CrossMove_OverlaysGridShown(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  {
    benchpage::CtPageRig rig(1700, 1000, 5);
    C3DDialog* page = &rig.Page();
    for (int v = 0; v < 3; ++v) page->GetViewWindow(ViewIdOfSlice(v))->setGeometry(0, 0, 800, 800);
    PageNerveViews nerveViews;
    nerveViews.page = page;
    NerveManager nerves(nerveViews);
    RecordingImplantHost implantViews;
    ImplantManager implants(implantViews);
    page->SetNerveManager(&nerves);
    page->SetImplantManager(&implants);
    rig.Load(Volume());

    implants.ModelPolyData = CylinderModel(2, 10, 48);
    ImplantManager::AddAxisLine(implants.ModelPolyData);
    implants.CurrentImplant.ImplantLength = 10;
    for (int i = 0; i < 8; ++i) {
      const double x = -21 + 6 * i;
      const double at[3] = {x, 25 - 0.04 * x * x, -5};
      implants.AddImplant(at);
    }
    for (double side : {-1.0, 1.0}) {
      NerveNode* nerve = nerves.AddNerve();
      nerve->record.DiameterMm = 2.5;
      for (int k = 0; k < 12; ++k)
        nerve->points->InsertNextPoint(side * (10 + 2 * k), -20 + 4 * k, -4 + 0.8 * k);
      ++nerves.nerveCount;
      nerves.UpdateTube(nerves.ListLength() - 1);
    }
    // A curve along the implants' arch, a section every 4 mm: the grid's five cells fill.
    PanCurveModel& model = *page->GetPanCurveModel();
    page->SetLayout(1);
    model.AddPan();
    model.totalPanCount = 1;
    model.currentIndex = 0;
    model.crossSectionSpacing = 20;
    model.crossSectionLength = 20;
    for (vtkPoints* curve : {model.WorldCurve(), model.ResampledCurve()}) {
      curve->Reset();
      for (int i = 0; i < 250; ++i) {
        const double x = -25 + 0.2 * i;
        curve->InsertNextPoint(x, 25 - 0.04 * x * x, -5);
      }
    }
    page->UpdateCrossSections(page->GetPane(2), true, true);
    page->SetLayout(0);
    page->GetPane(2)->ShowGridCells(true);
    page->RefreshSliceNerves();
    page->RefreshSliceImplants();
    benchpage::PumpUntil([&] {
      return page->Slices().Overlay(kAxial, kOverlayImplants) != nullptr &&
             page->Slices().Overlay(kAxial, kOverlayNerves) != nullptr;
    });
    int shown = 0;
    for (int i = 0; i < 5; ++i)
      if (vtkMFCWindowCW* cell = page->GetCrossSectionWindow(i))
        shown += cell->isVisible() && cell->GetImage() != nullptr;
    if (shown != 5) {
      state.SkipWithError("the grid does not show five sections");
    } else {
      int k = 0;
      for (auto _ : state) benchcross::MoveAxialCross(*page, k++);
      page->GetCrossWidget(kAxial)->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
    }
    page->SetNerveManager(nullptr);
    page->SetImplantManager(nullptr);
  }
  state.counters["updates_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["threads"] = plat::UsableCpuCount();
}
BENCHMARK(BM_CrossMove_OverlaysGridShown)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

namespace {

/// The frames drawn so far by the views a new curve redraws: the pan slice, the panorama, the
/// cross-section cells and the 3D view.
int PanoramaLayoutFrames(C3DDialog& page) {
  int frames = 0;
  for (int id : {IDC_VIEW_PAN_SLICE, IDC_VIEW_PANORAMA})
    if (vtkMFCWindowZE* view = page.GetViewWindow(id)) frames += view->FramesRendered();
  for (int i = 0; i < page.CrossCellCount(); ++i)
    if (vtkMFCWindowCW* cell = page.GetCrossSectionWindow(i)) frames += cell->FramesRendered();
  if (View3DWindow) frames += View3DWindow->FramesRendered();
  return frames;
}

// A panoramic curve of five nodes drawn along an arch on the axial view (800 x 800) with a
// canal and two implants planted, ended with a right click: timed from the click until the
// last frame of the panorama layout (the page quiet for 300 ms after it), a five-cell grid.
// The frames each kind of view drew per curve are counted. A first curve, untimed, sets up
// the GL windows of the panorama layout (its time goes to first_curve_ms).
void BM_PanCurveEnd(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  {
    StudyInfo.Settings.SLICE_LENGTH = 30;
    StudyInfo.Settings.SLICE_SPACEBETWEEN = 4;
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = 0.25;
    benchpage::CtPageRig rig(1700, 1000, 5);
    C3DDialog& page = rig.Page();
    LoadAt800(rig);
    PlanOnPage plan(page);
    plan.Plant({{-8, 10, -15}, {8, 10, -15}}, 30);
    plan.Trace(CanalThroughOrigin());
    if (!plan.Show()) {
      state.SkipWithError("the overlays were not shown");
      return;
    }
    vtkMFCWindowZE* axial = page.GetViewWindow(IDC_VIEW_AXIAL);
    const auto mouse = [&](unsigned long event, double x, double y) {
      double d[4];
      vtkInteractorObserver::ComputeWorldToDisplay(axial->GetRenderer(), x, y, 0, d);
      vtkRenderWindowInteractor* interactor = axial->GetInteractor();
      interactor->SetEventInformation(static_cast<int>(std::lround(d[0])),
                                      static_cast<int>(std::lround(d[1])), 0, 0, 0, 0);
      interactor->InvokeEvent(event, nullptr);
    };
    const auto viewFrames = [&] {
      std::array<int, 4> frames{};
      frames[0] = page.GetViewWindow(IDC_VIEW_PAN_SLICE)->FramesRendered();
      frames[1] = page.GetViewWindow(IDC_VIEW_PANORAMA)->FramesRendered();
      for (int i = 0; i < page.CrossCellCount(); ++i)
        if (vtkMFCWindowCW* cell = page.GetCrossSectionWindow(i))
          frames[2] += cell->FramesRendered();
      frames[3] = View3DWindow ? View3DWindow->FramesRendered() : 0;
      return frames;
    };
    const double arch[][2] = {{-28, -20}, {-20, 12}, {0, 24}, {20, 12}, {28, -20}};
    std::array<double, 4> drawn{};
    /// One curve drawn and ended: the time from the click to the last frame (0: not drawn).
    const auto endCurve = [&] {
      plat::SendMessage(page.GetSafeHwnd(), UM_PAN_DRAW_START, 0, 0);
      for (const auto& p : arch) {
        mouse(vtkCommand::MouseMoveEvent, p[0], p[1]);
        mouse(vtkCommand::LeftButtonPressEvent, p[0], p[1]);
        mouse(vtkCommand::LeftButtonReleaseEvent, p[0], p[1]);
      }
      int frames = PanoramaLayoutFrames(page);
      const std::array<int, 4> before = viewFrames();
      QElapsedTimer clock;
      clock.start();
      mouse(vtkCommand::RightButtonPressEvent, arch[4][0], arch[4][1]);
      mouse(vtkCommand::RightButtonReleaseEvent, arch[4][0], arch[4][1]);
      qint64 lastFrame = 0;
      const bool ended = benchpage::PumpUntil(
          [&] {
            if (const int now = PanoramaLayoutFrames(page); now != frames) {
              frames = now;
              lastFrame = clock.nsecsElapsed();
            }
            return page.IsPanoramaLayoutShown() && !QApplication::overrideCursor() &&
                   lastFrame > 0 && clock.nsecsElapsed() - lastFrame > 300'000'000;
          },
          60000);
      const std::array<int, 4> after = viewFrames();
      for (int v = 0; v < 4; ++v) drawn[v] += after[v] - before[v];
      plat::SendMessage(page.GetSafeHwnd(), UM_PAN_DELETE, 0, 0);
      // What the removal queued is drawn before the next curve.
      QElapsedTimer removal;
      removal.start();
      benchpage::PumpUntil([&] { return removal.elapsed() > 300; });
      return ended ? static_cast<double>(lastFrame) * 1e-9 : 0.0;
    };
    const double first = endCurve();
    drawn = {};
    for (auto _ : state) {
      const double seconds = endCurve();
      if (seconds == 0) {
        state.SkipWithError("the panorama layout was not drawn");
        break;
      }
      state.SetIterationTime(seconds);
    }
    const double n = std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters["first_curve_ms"] = first * 1000;
    state.counters["frames_pan_slice"] = drawn[0] / n;
    state.counters["frames_panorama"] = drawn[1] / n;
    state.counters["frames_cells"] = drawn[2] / n;
    state.counters["frames_3d"] = drawn[3] / n;
  }
  state.counters["threads"] = plat::UsableCpuCount();
}
BENCHMARK(BM_PanCurveEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

}  // namespace
