// One move of the axial cross as in BM_CrossMove_Page, with the main window's overlays on the
// page: eight planted implants and two nerve canals, which the reslice workers cut with every
// slice and the page turns into section handles and line actors before the views render.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>

#include <vtkCommand.h>
#include <vtkPolyData.h>

#include "bench/BenchCrossMoveScene.h"
#include "bench/BenchCtPage.h"
#include "tests/implant/ImplantTestScene.h"
#include "tests/workspaces/ct/PageNerveViews.h"
#include "implant/ImplantManager.h"
#include "panorama/NerveManager.h"
#include "panorama/PanCurveModel.h"
#include "platform/core/Threads.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/vtkMFCWindowCW.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeCrossWidget.h"

using namespace ctslices;
using benchcross::Volume;

namespace {

void BM_CrossMove_Overlays(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  {
    benchpage::CtPageRig rig(1700, 1000);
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

    // Eight implants along an arch, standing across the axial plane; two canals below them.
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
    page->RefreshSliceNerves();
    page->RefreshSliceImplants();
    benchpage::PumpUntil([&] {
      return page->Slices().Overlay(kAxial, kOverlayImplants) != nullptr &&
             page->Slices().Overlay(kAxial, kOverlayNerves) != nullptr;
    });

    int k = 0;
    for (auto _ : state) benchcross::MoveAxialCross(*page, k++);
    page->GetCrossWidget(kAxial)->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
    page->SetNerveManager(nullptr);
    page->SetImplantManager(nullptr);
  }
  state.counters["updates_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["threads"] = plat::UsableCpuCount();
}
BENCHMARK(BM_CrossMove_Overlays)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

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
