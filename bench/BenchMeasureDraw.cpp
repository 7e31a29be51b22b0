// Measurements on an 800 x 800 axial slice view of the demo phantom: the second point of a
// distance following 100 mouse moves, then 100 slice steps that each show only the
// measurements of the new plane among 300 listed ones, one render per update. Ours (the
// program's distance widget and the CT page's plane test) against VTK's vtkDistanceWidget
// with vtkDistanceRepresentation2D switched by plane. Needs an X display (xvfb-run).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include <vtkAxisActor2D.h>
#include <vtkCamera.h>
#include <vtkDistanceRepresentation2D.h>
#include <vtkDistanceWidget.h>
#include <vtkExtractVOI.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageMapper3D.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkWindowLevelLookupTable.h>

#include "bench/BenchPhantomVolume.h"
#include "platform/core/Threads.h"
#include "widgets/vtkZeDistanceRepresentation2D.h"
#include "widgets/vtkZeDistanceWidget.h"
#include "workspaces/ct/CtToolGeometry.h"

namespace {

constexpr int kSize = 800;
constexpr int kMoves = 100;
constexpr int kSteps = 100;
constexpr int kListed = 300;
constexpr double kStepMm = 0.25;

bool NeedsDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return false;
  state.SkipWithError("needs an X display");
  return true;
}

/// An 800 x 800 view showing the middle axial slice of the phantom, one world mm per 6.25
/// pixels, with an interactor that gets its events by hand.
struct SliceView {
  SliceView() {
    vtkImageData* volume = benchdata::DemoPhantomVolume();
    int extent[6];
    volume->GetExtent(extent);
    const int middle = (extent[4] + extent[5]) / 2;
    slice->SetInputData(volume);
    slice->SetVOI(extent[0], extent[1], extent[2], extent[3], middle, middle);
    table->SetWindow(2000);
    table->SetLevel(500);
    colours->SetLookupTable(table);
    colours->SetInputConnection(slice->GetOutputPort());
    actor->GetMapper()->SetInputConnection(colours->GetOutputPort());
    renderer->AddActor(actor);
    window->SetSize(kSize, kSize);
    window->AddRenderer(renderer);
    interactor->SetRenderWindow(window);
    interactor->SetInteractorStyle(nullptr);
    interactor->Initialize();
    renderer->ResetCamera();
    renderer->GetActiveCamera()->ParallelProjectionOn();
    renderer->GetActiveCamera()->SetParallelScale(64);
    window->Render();
  }
  ~SliceView() { window->Finalize(); }
  void Move(int x, int y) {
    interactor->SetEventInformation(x, y, 0, 0, 0, 0);
    interactor->InvokeEvent(vtkCommand::MouseMoveEvent, nullptr);
  }
  void Press(int x, int y) {
    interactor->SetEventInformation(x, y, 0, 0, 0, 0);
    interactor->InvokeEvent(vtkCommand::LeftButtonPressEvent, nullptr);
    interactor->InvokeEvent(vtkCommand::LeftButtonReleaseEvent, nullptr);
  }

  vtkNew<vtkExtractVOI> slice;
  vtkNew<vtkWindowLevelLookupTable> table;
  vtkNew<vtkImageMapToColors> colours;
  vtkNew<vtkImageActor> actor;
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkRenderWindow> window;
  vtkNew<vtkRenderWindowInteractor> interactor;
};

/// Reslice axes of the axial plane at height z (row-major).
void AxialAxes(double z, double axes[16]) {
  for (int i = 0; i < 16; ++i) axes[i] = (i % 5 == 0) ? 1 : 0;
  axes[11] = z;
}

/// Measurement i lies on plane i % kSteps, 3 per plane.
double PlaneOf(int i) { return (i % kSteps) * kStepMm; }

void Counters(benchmark::State& state) {
  state.counters["updates_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * (kMoves + kSteps), benchmark::Counter::kIsRate);
  state.counters["threads"] = plat::UsableCpuCount();
}

void BM_MeasureDraw_Ours(benchmark::State& state) {
  if (NeedsDisplay(state)) return;
  SliceView view;
  struct Listed {
    vtkSmartPointer<vtkZeDistanceWidget> widget;
    double axes[16];
  };
  std::vector<Listed> listed(kListed);
  for (int i = 0; i < kListed; ++i) {
    Listed& m = listed[i];
    m.widget = vtkSmartPointer<vtkZeDistanceWidget>::New();
    m.widget->CreateDefaultRepresentation();
    m.widget->SetInteractor(view.interactor);
    m.widget->SetEnabled(1);
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(-40 + (i % 20) * 4, -40 + (i / 20) * 4, 0);
    points->InsertNextPoint(-38 + (i % 20) * 4, -30 + (i / 20) * 4, 0);
    vtkNew<vtkPolyData> data;
    data->SetPoints(points);
    m.widget->InitializeFromPolyData(data);
    AxialAxes(PlaneOf(i), m.axes);
  }
  for (auto _ : state) {
    vtkNew<vtkZeDistanceWidget> drawn;
    drawn->CreateDefaultRepresentation();
    drawn->SetInteractor(view.interactor);
    drawn->SetEnabled(1);
    const int start[2] = {200, 200};
    drawn->StartAtDisplayPosition(start);
    for (int k = 0; k < kMoves; ++k) view.Move(200 + 4 * k, 300 + k);
    view.Press(600, 400);
    double shown[16];
    for (int step = 0; step < kSteps; ++step) {
      AxialAxes(step * kStepMm, shown);
      for (Listed& m : listed) m.widget->SetEnabled(ctslices::SamePlane(m.axes, shown) ? 1 : 0);
      view.window->Render();
    }
    drawn->SetEnabled(0);
  }
  Counters(state);
}

void BM_MeasureDraw_Vtk(benchmark::State& state) {
  if (NeedsDisplay(state)) return;
  SliceView view;
  struct Listed {
    vtkSmartPointer<vtkDistanceWidget> widget;
    double z;
  };
  std::vector<Listed> listed(kListed);
  // VTK's widgets render on every SetEnabled; the plain way to show a batch by plane holds the
  // interactor's renders and draws once.
  view.interactor->EnableRenderOff();
  for (int i = 0; i < kListed; ++i) {
    Listed& m = listed[i];
    m.widget = vtkSmartPointer<vtkDistanceWidget>::New();
    vtkNew<vtkDistanceRepresentation2D> rep;
    m.widget->SetRepresentation(rep);
    m.widget->SetInteractor(view.interactor);
    m.widget->SetEnabled(1);
    rep->InstantiateHandleRepresentation();
    double p1[3] = {-40.0 + (i % 20) * 4, -40.0 + (i / 20) * 4, 0};
    double p2[3] = {-38.0 + (i % 20) * 4, -30.0 + (i / 20) * 4, 0};
    rep->SetPoint1WorldPosition(p1);
    rep->SetPoint2WorldPosition(p2);
    m.widget->SetWidgetStateToManipulate();
    m.z = PlaneOf(i);
  }
  view.interactor->EnableRenderOn();
  for (auto _ : state) {
    vtkNew<vtkDistanceWidget> drawn;
    drawn->CreateDefaultRepresentation();
    drawn->SetInteractor(view.interactor);
    drawn->SetEnabled(1);
    view.Press(200, 200);
    for (int k = 0; k < kMoves; ++k) view.Move(200 + 4 * k, 300 + k);
    view.Press(600, 400);
    for (int step = 0; step < kSteps; ++step) {
      const double z = step * kStepMm;
      view.interactor->EnableRenderOff();
      for (Listed& m : listed) m.widget->SetEnabled(m.z == z ? 1 : 0);
      view.interactor->EnableRenderOn();
      view.window->Render();
    }
    drawn->SetEnabled(0);
  }
  Counters(state);
}

}  // namespace

BENCHMARK(BM_MeasureDraw_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MeasureDraw_Vtk)->Unit(benchmark::kMillisecond)->UseRealTime();
