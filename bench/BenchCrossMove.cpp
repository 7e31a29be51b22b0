// One move of the axial cross on a 512 x 512 x 400 signed 16-bit volume with three 800 x 800
// slice views: the three planes resliced (cubic) and rendered. Plain VTK (three connected
// reslice -> colour map -> image actor chains, one renderer per view) beside the CT page's
// slice chains: the dragged view resliced on this thread, the two others by their workers,
// every view rendered once its new slice is shown; and beside the page itself, the move given
// to the axial cross widget and the page's queued refreshes run. Needs an X display (xvfb-run).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>

#include <vtkCamera.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageMapper3D.h>
#include <vtkImageReslice.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkWindowLevelLookupTable.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWheelEvent>
#include <memory>
#include <string>
#include <algorithm>

#include <vtkCommand.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "bench/BenchMain.h"
#include "data/CurrentVolume.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/ProcessIdCache.h"
#include "platform/core/ThreadMessageBus.h"
#include "platform/core/Threads.h"
#include "platform/ui/QtMessageBus.h"
#include "platform/ui/SurfaceFormat.h"
#include "platform/ui/Window.h"
#include "views/ViewIds.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeCrossWidget.h"
#include "workspaces/ct/SlicePipelines.h"
#include "workspaces/ct/SliceWorkers.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/View3DWindow.h"
#include "bench/BenchCtPage.h"
#include "bench/BenchCrossMoveScene.h"

using namespace ctslices;
using benchcross::CrossOfMove;
using benchcross::Volume;

namespace {

// As the program's main does first: getpid answers from here on (app/ProcessIdRoute.cpp).
const bool kProcessIdKept = (plat::process_id::Initialise(), true);

struct Views {
  /// multiSamples < 0: VTK's default.
  explicit Views(int multiSamples = -1) {
    for (int v = 0; v < 3; ++v) {
      if (multiSamples >= 0) windows[v]->SetMultiSamples(multiSamples);
      windows[v]->SetSize(800, 800);
      windows[v]->AddRenderer(renderers[v]);
      renderers[v]->GetActiveCamera()->ParallelProjectionOn();
      renderers[v]->GetActiveCamera()->SetPosition(0, 0, 1);
      renderers[v]->GetActiveCamera()->SetFocalPoint(0, 0, 0);
      renderers[v]->GetActiveCamera()->SetParallelScale(64);
    }
  }
  void Render() {
    for (auto& window : windows) window->Render();
  }
  std::array<vtkNew<vtkRenderWindow>, 3> windows;
  std::array<vtkNew<vtkRenderer>, 3> renderers;
};

/// The three windows, opened once for every run of every benchmark (opening X windows again
/// and again for each of Google Benchmark's runs is not what a move costs).
Views& SharedViews() {
  static Views& views = benchmain::MakeKept<Views>();
  for (auto& renderer : views.renderers) renderer->RemoveAllViewProps();
  return views;
}

/// Three connected reslice -> colour map -> image actor chains, one per view, each actor in
/// its view's renderer.
struct PlainChains {
  PlainChains(Views& views, bool opaque) {
    const SliceState axes = DefaultSliceState();
    for (int v = 0; v < 3; ++v) {
      reslices[v]->SetInputData(Volume());
      reslices[v]->SetOutputDimensionality(2);
      reslices[v]->SetInterpolationModeToCubic();
      reslices[v]->SetBackgroundColor(-1024, -1024, -1024, -1024);
      reslices[v]->SetResliceAxesDirectionCosines(axes.axes[v].x, axes.axes[v].y,
                                                  axes.axes[v].normal);
      tables[v]->SetNumberOfColors(4096);
      tables[v]->SetWindow(2000);
      tables[v]->SetLevel(500);
      colorMaps[v]->SetLookupTable(tables[v]);
      colorMaps[v]->SetInputConnection(reslices[v]->GetOutputPort());
      actors[v]->SetForceOpaque(opaque);
      actors[v]->GetMapper()->SetInputConnection(colorMaps[v]->GetOutputPort());
      views.renderers[v]->AddActor(actors[v]);
    }
  }
  std::array<vtkNew<vtkImageReslice>, 3> reslices;
  std::array<vtkNew<vtkWindowLevelLookupTable>, 3> tables;
  std::array<vtkNew<vtkImageMapToColors>, 3> colorMaps;
  std::array<vtkNew<vtkImageActor>, 3> actors;
};

void SetRates(benchmark::State& state) {
  state.counters["updates_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["threads"] = plat::UsableCpuCount();
}

void BM_CrossMove_PlainVtk(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  Views& views = SharedViews();
  PlainChains chains(views, false);
  views.Render();
  int k = 0;
  for (auto _ : state) {
    double cross[3];
    CrossOfMove(k++, cross);
    for (auto& reslice : chains.reslices) reslice->SetResliceAxesOrigin(cross);
    views.Render();
  }
  SetRates(state);
}
BENCHMARK(BM_CrossMove_PlainVtk)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

/// What this CPU and its OpenGL can do at best for one move: the two other planes resliced
/// (cubic) and coloured, and three frames of a plain opaque image actor alone in its scene,
/// one X window each, made without multisampling.
void BM_CrossMove_Floor(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  static Views& views = benchmain::MakeKept<Views>(0);
  for (auto& renderer : views.renderers) renderer->RemoveAllViewProps();
  PlainChains chains(views, true);
  views.Render();
  int k = 0;
  for (auto _ : state) {
    double cross[3];
    CrossOfMove(k++, cross);
    // The dragged (axial) view keeps its plane: only the two others are resliced.
    for (int v : OtherSlices(kAxial)) chains.reslices[v]->SetResliceAxesOrigin(cross);
    views.Render();
  }
  SetRates(state);
}
BENCHMARK(BM_CrossMove_Floor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_CrossMove_Pipelines(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  plat::ThreadMessageBus bus;
  plat::InstallMessageBus(&bus);
  Views& views = SharedViews();
  {
    SlicePipelines pipelines;
    SliceWorkers workers(pipelines, 0);
    workers.Start();
    pipelines.SetVolume(Volume(), 2000, 500);
    for (int v = 0; v < 3; ++v) {
      pipelines.ResliceNow(v);
      views.renderers[v]->AddActor(pipelines.Actor(v));
    }
    views.Render();
    int k = 0;
    for (auto _ : state) {
      SliceState slices = pipelines.State();
      CrossOfMove(k++, slices.cross);
      pipelines.Publish(slices);
      // The other two views' workers start first; the dragged view follows on this thread.
      for (int v : OtherSlices(kAxial)) workers.RequestReslice(v);
      pipelines.ResliceNow(kAxial);
      const auto shownAt = [&](int v) {
        const double* axes = pipelines.ShownAxes(v);
        return axes[3] == slices.cross[0] && axes[7] == slices.cross[1];
      };
      // Each view renders as soon as its slice is shown, as the page's views do.
      views.windows[kAxial]->Render();
      std::array<bool, 3> rendered{true, false, false};
      while (!rendered[kSagittal] || !rendered[kCoronal]) {
        plat::RunUntil(
            [&] {
              return (!rendered[kSagittal] && shownAt(kSagittal)) ||
                     (!rendered[kCoronal] && shownAt(kCoronal));
            },
            10000);
        for (int v : OtherSlices(kAxial)) {
          if (!rendered[v] && shownAt(v)) {
            views.windows[v]->Render();
            rendered[v] = true;
          }
        }
      }
    }
    workers.Stop();
  }
  plat::InstallMessageBus(nullptr);
  SetRates(state);
}
BENCHMARK(BM_CrossMove_Pipelines)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_CrossMove_Page(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  {
    benchpage::CtPageRig rig(1700, 1000);
    C3DDialog* page = &rig.Page();
    for (int v = 0; v < 3; ++v) page->GetViewWindow(ViewIdOfSlice(v))->setGeometry(0, 0, 800, 800);
    rig.Load(Volume());
    std::array<int, 3> framesBefore{};
    for (int v = 0; v < 3; ++v)
      framesBefore[v] = page->GetViewWindow(ViewIdOfSlice(v))->FramesRendered();
    int k = 0;
    for (auto _ : state) benchcross::MoveAxialCross(*page, k++);
    page->GetCrossWidget(kAxial)->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
    // More than one frame of a view per move is work the floor does not do.
    for (int v = 0; v < 3; ++v) {
      const int frames = page->GetViewWindow(ViewIdOfSlice(v))->FramesRendered() - framesBefore[v];
      state.counters[std::string("frames_per_move_") + "asc"[v]] =
          static_cast<double>(frames) /
          std::max<double>(1, static_cast<double>(state.iterations()));
    }
  }
  SetRates(state);
}
BENCHMARK(BM_CrossMove_Page)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

/// Wheel notches of one burst posted at once to the axial view of the page (800 x 800 views),
/// timed until the three views show the slices of the last one; bursts alternate in direction.
void RunWheelBursts(benchmark::State& state, int notches) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  {
    benchpage::CtPageRig rig(1700, 1000);
    StudyInfo.Settings.SLICE_STEP_VALUE = 0.25f;
    C3DDialog* page = &rig.Page();
    for (int v = 0; v < 3; ++v) page->GetViewWindow(ViewIdOfSlice(v))->setGeometry(0, 0, 800, 800);
    rig.Load(Volume());
    SlicePipelines& slices = page->Slices();
    vtkMFCWindowZE* axial = page->GetViewWindow(IDC_VIEW_AXIAL);
    const QPoint at(400, 400);
    int direction = 1;
    for (auto _ : state) {
      // A forward notch steps against the view's normal.
      const double target = slices.State().cross[2] -
                            direction * notches * 0.25 * slices.State().axes[kAxial].normal[2];
      for (int notch = 0; notch < notches; ++notch)
        QCoreApplication::postEvent(
            axial, new QWheelEvent(QPointF(at), QPointF(axial->mapToGlobal(at)), QPoint(),
                                   QPoint(0, 120 * direction), Qt::NoButton, Qt::NoModifier,
                                   Qt::NoScrollPhase, false));
      const auto shown = [&] {
        for (int v = 0; v < 3; ++v)
          if (std::abs(slices.ShownAxes(v)[11] - target) > 1e-9) return false;
        return true;
      };
      if (!benchpage::PumpUntil(shown)) {
        state.SkipWithError("the last slice was not shown");
        break;
      }
      direction = -direction;
      // What the burst left queued after its slices (the 3D view's frame) runs untimed.
      state.PauseTiming();
      for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
      state.ResumeTiming();
    }
  }
  state.counters["threads"] = plat::UsableCpuCount();
}

void BM_WheelBurst_Page(benchmark::State& state) { RunWheelBursts(state, 15); }
BENCHMARK(BM_WheelBurst_Page)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_WheelStep_Page(benchmark::State& state) { RunWheelBursts(state, 1); }
BENCHMARK(BM_WheelStep_Page)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
