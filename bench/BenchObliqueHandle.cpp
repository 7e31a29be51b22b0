// One move of the oblique slice tool's handle on the 512 x 512 x 400 demo phantom: the second
// and third oblique planes resliced (cubic) and their two 800 x 800 views rendered. Plain VTK
// (two connected reslice -> colour map -> image actor chains moved to the same planes) beside
// the tool's own ObliqueReslice on ObliquePipelines. Needs an X display (xvfb-run).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>

#include <vtkCamera.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageMapper3D.h>
#include <vtkImageReslice.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkWindowLevelLookupTable.h>

#include "bench/BenchMain.h"
#include "bench/BenchPhantomVolume.h"
#include "panorama/PanGeometry.h"
#include "platform/core/Threads.h"
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"
#include "workspaces/ct/ObliqueGeometry.h"
#include "workspaces/ct/ObliquePipelines.h"
#include "workspaces/ct/ObliqueReslice.h"
#include "workspaces/ct/SliceGeometry.h"

using namespace ctslices;

namespace {

vtkImageData* Volume() { return benchdata::DemoPhantomVolume(); }

/// The three oblique views' windows, opened once for all runs.
struct Views {
  Views() {
    for (int v = 0; v < 3; ++v) {
      windows[v]->SetSize(800, 800);
      windows[v]->AddRenderer(renderers[v]);
      vtkCamera* camera = renderers[v]->GetActiveCamera();
      camera->ParallelProjectionOn();
      camera->SetPosition(0, 0, 1);
      camera->SetFocalPoint(0, 0, 0);
      // The parallel scale is half the view's height, so 128 mm fill 800 pixels, or 6.25 pixels
      // per mm. The camera can stay fixed because a two-dimensional reslice puts its output in the
      // xy plane, whatever plane it cuts.
      camera->SetParallelScale(64);
    }
  }
  std::array<vtkNew<vtkRenderWindow>, 3> windows;
  std::array<vtkNew<vtkRenderer>, 3> renderers;
};

// Google Benchmark may call a benchmark function several times to settle the iteration count, and
// both benchmarks draw in these windows. Removing the props on each call keeps actors of an
// earlier run from being drawn again.
Views& SharedViews() {
  static Views& views = benchmain::MakeKept<Views>();
  for (auto& renderer : views.renderers) renderer->RemoveAllViewProps();
  return views;
}

/// The handle's centre at move k (first view's scene, mm): a drag across the axial plane
/// with a slow turn.
void HandleAt(int k, double centre[3], double& degrees) {
  // x runs from -20 to 19.5 over 80 moves, y from 15 to -14.5 over 60 and the angle from -90 to 88
  // over 90, so the whole path repeats after 720 moves. Move 100 gives x = -10, y = -5 and -70
  // degrees.
  centre[0] = -20 + (k % 80) * 0.5;
  centre[1] = 15 - (k % 60) * 0.5;
  centre[2] = 0;
  degrees = (k % 90) * 2.0 - 90;
}

// A 200 mm line along x, centred on the origin, which the plain benchmark passes to
// ComputeObliquePlanes.
const double kLineEnds[2][3] = {{-100, 0, 0}, {100, 0, 0}};

/// The axial and sagittal planes through the foot of the world origin.
void StartPlanes(double axial[9], double sagittal[9]) {
  const SliceState state = DefaultSliceState();
  const PlaneAxes* planes[2] = {&state.axes[kAxial], &state.axes[kSagittal]};
  double* out[2] = {axial, sagittal};
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < 3; ++i) {
      // Each array holds the x axis in 0 to 2, the y axis in 3 to 5 and the normal in 6 to 8.
      // SetResliceAxesDirectionCosines takes this order, and both benchmarks read the normal from
      // index 6.
      out[p][i] = planes[p]->x[i];
      out[p][3 + i] = planes[p]->y[i];
      out[p][6 + i] = planes[p]->normal[i];
    }
}

// Called before SharedViews, so that no window is opened without a display.
bool NeedsDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return false;
  state.SkipWithError("needs an X display");
  return true;
}

void Counters(benchmark::State& state) {
  // One iteration is one move of the handle, so this rate is moves per second.
  state.counters["updates_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["threads"] = plat::UsableCpuCount();
}

void BM_ObliqueHandle_PlainVtk(benchmark::State& state) {
  if (NeedsDisplay(state)) return;
  Views& views = SharedViews();
  double axial[9], sagittal[9];
  StartPlanes(axial, sagittal);
  const double origin[3] = {0, 0, 0};
  std::array<vtkNew<vtkImageReslice>, 3> reslices;
  std::array<vtkNew<vtkWindowLevelLookupTable>, 3> tables;
  std::array<vtkNew<vtkImageMapToColors>, 3> colorMaps;
  std::array<vtkNew<vtkImageActor>, 3> actors;
  for (int v = 0; v < 3; ++v) {
    reslices[v]->SetInputData(Volume());
    reslices[v]->SetOutputDimensionality(2);
    reslices[v]->SetInterpolationModeToCubic();
    reslices[v]->SetBackgroundColor(-1024, -1024, -1024, -1024);
    // View 2 starts on the axial plane only as a placeholder; the first move gives it the computed
    // third plane.
    reslices[v]->SetResliceAxesDirectionCosines(v == 1 ? sagittal : axial);
    reslices[v]->SetResliceAxesOrigin(origin[0], origin[1], origin[2]);
    tables[v]->SetNumberOfColors(256);
    tables[v]->SetWindow(2000);
    tables[v]->SetLevel(500);
    colorMaps[v]->SetLookupTable(tables[v]);
    // The chain is joined by ports, so new reslice axes are enough: the next Render of the window
    // runs the reslice and the colour map again.
    colorMaps[v]->SetInputConnection(reslices[v]->GetOutputPort());
    actors[v]->GetMapper()->SetInputConnection(colorMaps[v]->GetOutputPort());
    views.renderers[v]->AddActor(actors[v]);
    // The first render does the one-time set-up of window and pipeline before the timing starts.
    views.windows[v]->Render();
  }
  double first[16], second[16];
  // The starting axes are copied once, before the loop. Each move is computed from these copies,
  // so moves do not build on one another and the result for a given k is the same in each run.
  vtkMatrix4x4::DeepCopy(first, reslices[0]->GetResliceAxes());
  vtkMatrix4x4::DeepCopy(second, reslices[1]->GetResliceAxes());
  double normal[3] = {axial[6], axial[7], axial[8]};
  NormalizeDirectionSign(normal);
  int k = 0;
  for (auto _ : state) {
    double centre[3], degrees;
    HandleAt(k++, centre, degrees);
    const ObliquePlanes planes =
        ComputeObliquePlanes(first, second, centre, degrees, kLineEnds, normal);
    // The third plane changes both direction and position with a move, while the second keeps its
    // direction and gets only a new origin. View 0 is neither changed nor rendered in the loop.
    reslices[2]->SetResliceAxesDirectionCosines(planes.thirdAxes);
    reslices[2]->SetResliceAxesOrigin(planes.thirdOrigin[0], planes.thirdOrigin[1],
                                      planes.thirdOrigin[2]);
    views.windows[2]->Render();
    reslices[1]->SetResliceAxesOrigin(planes.secondOrigin[0], planes.secondOrigin[1],
                                      planes.secondOrigin[2]);
    views.windows[1]->Render();
  }
  Counters(state);
}
// The minimum time of 3 seconds spreads the average over more handle positions. Real time is used
// because work done on other threads would be missing from the main thread's CPU time.
BENCHMARK(BM_ObliqueHandle_PlainVtk)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Connects the tool to the shared windows: it owns the reslice chains but only refers to the
// Views, which must outlive it. Each render request is carried out at once, so the drawing falls
// inside the timed call to OnHandleEvent.
class BenchHost : public ObliqueViewHost {
 public:
  explicit BenchHost(Views& views) : views_(views) {}
  ObliquePipelines& ObliqueChains() override { return chains; }
  vtkRenderer* ObliqueRenderer(int view) override { return views_.renderers[view]; }
  void RenderObliqueView(int view) override { views_.windows[view]->Render(); }
  ObliquePipelines chains;

 private:
  Views& views_;
};

void BM_ObliqueHandle_Tool(benchmark::State& state) {
  if (NeedsDisplay(state)) return;
  Views& views = SharedViews();
  BenchHost host(views);
  // The chains are built before ShowPlane and Actor use them.
  host.chains.Build();
  double axial[9], sagittal[9];
  StartPlanes(axial, sagittal);
  const double origin[3] = {0, 0, 0};
  // The planes, the origin and the values 2000 and 500 match the start of the plain benchmark,
  // including the axial placeholder in view 2.
  host.chains.ShowPlane(0, Volume(), axial, origin, 2000, 500);
  host.chains.ShowPlane(1, Volume(), sagittal, origin, 2000, 500);
  host.chains.ShowPlane(2, Volume(), axial, origin, 2000, 500);
  for (int v = 0; v < 3; ++v) {
    views.renderers[v]->AddViewProp(host.chains.Actor(v));
    views.windows[v]->Render();
  }
  ObliqueReslice tool;
  tool.Create();
  // The tool borrows the host. The host is declared earlier, so it ends after the tool.
  tool.owner = &host;
  for (int i = 0; i < 3; ++i) tool.normal[i] = axial[6 + i];
  NormalizeDirectionSign(tool.normal);
  vtkZePolygonalHandleRepresentation3D* rep = tool.Representation();
  int k = 0;
  for (auto _ : state) {
    double centre[3], degrees;
    HandleAt(k++, centre, degrees);
    // What a drag leaves in the representation before its InteractionEvent.
    for (int i = 0; i < 3; ++i) rep->HandleCenter[i] = centre[i];
    rep->RotationAngle = degrees;
    // The handler is called directly, without an interactor, so no event dispatch is timed.
    tool.OnHandleEvent();
  }
  Counters(state);
}
BENCHMARK(BM_ObliqueHandle_Tool)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
