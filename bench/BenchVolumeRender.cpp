// 3D view frame times: the phantom (512 x 512 x 400 at 0.25 mm, built in memory) in an 800 x 800
// window with the default VR appearance and the VR camera. Side by side:
//   Ours        vtkZeSmartVolumeMapper configured as the main window does it
//   Plain       vtkFixedPointVolumeRayCastMapper with VTK's defaults
//   PlainLocked the same with LockSampleDistanceToInputSpacing on, as our ray caster runs
// Still frames ask 0.0001 frames/s, interaction frames 30 frames/s with the camera turned 2
// degrees a frame. The first frame of each (gradients and tables) is timed apart and reported
// as the counter first_frame_s. BM_FirstFrame_OursPrepared measures the first frame after the
// mapper's one-time work was done on a worker thread.
// The first frame after data, in a window already up: BM_FirstFrame_Vtk (the plain locked ray
// caster computing everything in its first frame) against BM_FirstFrame_Ours (our mapper: the
// one-time work on a worker thread as the 3D render thread does it, then the frame).
// The gradient step alone on the phantom: BM_Gradients_Vtk (the ray caster's own threaded pass)
// against BM_Gradients_Ours (our encoder into the same tables; VTK allocates them anew each
// pass, ours keeps tables of the same size).
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkShortArray.h>
#include <vtkSmartPointer.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include "basics/AppConfig.h"
#include "basics/StudyInfo.h"
#include "bench/BenchMain.h"
#include "tools/ParallelFor.h"
#include "tools/PhantomModel.h"
#include "views/volume/VolumeTransferFunctions.h"
#include "views/volume/vtkZeFixedPointRayCastMapper.h"
#include "views/volume/vtkZeSmartVolumeMapper.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The phantom as the main window keeps it: signed 16-bit, centred on the origin.
vtkImageData* PhantomVolume() {
  static vtkSmartPointer<vtkImageData> volume = [] {
    const PhantomGrid grid{512, 512, 400, 0.25};
    const PhantomModel model(grid, 1);
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(grid.columns, grid.rows, grid.slices);
    image->SetSpacing(grid.spacingMm, grid.spacingMm, grid.spacingMm);
    image->SetOrigin(grid.XMm(0), grid.YMm(0), grid.ZMm(0));
    image->AllocateScalars(VTK_SHORT, 1);
    auto* values = static_cast<std::int16_t*>(image->GetScalarPointer());
    RunInParallel(grid.slices,
                  [&](int k) { model.FillAxialSlice(k, values + k * grid.VoxelsPerSlice()); });
    image->GetPointData()->GetScalars()->Modified();
    return image;
  }();
  return volume;
}

// The default configuration's appearance and settings.
const AppSettings& DefaultSettings() {
  static const AppSettings settings = [] {
    // Read from a copy: reading keeps a dated backup beside the file it reads.
    const std::filesystem::path copy =
        std::filesystem::temp_directory_path() / "tolvane-bench-volume.cfg";
    std::filesystem::copy_file(TOLVANE_DEFAULT_CONFIG, copy,
                               std::filesystem::copy_options::overwrite_existing);
    StudyInfoRecord study;
    ReadAppConfig(copy.wstring(), study);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(copy.parent_path(), ignored))
      if (entry.path().filename().string().rfind("tolvane-bench-volume", 0) == 0)
        std::filesystem::remove(entry.path(), ignored);
    return study.Settings;
  }();
  return settings;
}

enum class Kind { Ours, Plain, PlainLocked, OursPrepared };

// A scene of one kind; `showNow` false leaves the volume hidden and the first frame undrawn
// (the window is up).
struct Scene {
  explicit Scene(Kind kind, bool showNow = true) {
    const AppSettings& s = DefaultSettings();
    volumeProperty->SetInterpolationTypeToLinear();
    volumeProperty->IndependentComponentsOn();
    vtkNew<vtkColorTransferFunction> colours;
    vtkNew<vtkPiecewiseFunction> opacity;
    volume3d::FillAppearanceFunctions(s, kRender3DVolume, colours, opacity);
    volumeProperty->SetColor(colours);
    volumeProperty->SetScalarOpacity(opacity);
    volume3d::ApplySceneLighting(s, volumeProperty);
    volume->SetProperty(volumeProperty);

    if (kind == Kind::Ours || kind == Kind::OursPrepared) {
      ours = vtkSmartPointer<vtkZeSmartVolumeMapper>::New();
      if (s.DISPLAY_MEMORY > 0) ours->SetMaxMemoryInBytes(s.DisplayMemoryBytes());
      ours->SetMaxMemoryFraction(s.DISPLAY_MEMORY_RADIO);
      ours->SetInterpolationMode(1);
      ours->SetInteractiveUpdateRate(60.0);
      ours->SetRequestedRenderMode(0);
      ours->SetGPURenderRes(s.LOD_LEVEL);
      ours->SetInputData(PhantomVolume());
      ours->SetBlendModeToComposite();
      volume->SetMapper(ours);
    } else {
      auto plain = vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New();
      if (kind == Kind::PlainLocked) plain->LockSampleDistanceToInputSpacingOn();
      plain->SetInputData(PhantomVolume());
      volume->SetMapper(plain);
    }
    window->SetSize(800, 800);
    window->AddRenderer(renderer);
    renderer->AddVolume(volume);

    // The camera of the VR set-up.
    double bounds[6];
    volume->GetBounds(bounds);
    const double* centre = volume->GetCenter();
    vtkCamera* camera = renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetFocalPoint(centre[0], centre[1], centre[2]);
    camera->SetPosition(centre[0], -2 * (bounds[3] - bounds[2]), centre[2]);
    // The 2D camera scale: the field's larger half extent.
    camera->SetParallelScale(0.5 * std::max(bounds[1] - bounds[0], bounds[5] - bounds[4]));
    camera->SetViewUp(0, 0, 1);
    renderer->ResetCameraClippingRange();

    if (!showNow) {
      volume->VisibilityOff();
      window->Render();
      return;
    }
    if (kind == Kind::OursPrepared) {
      // The 3D render thread's share, before the volume is shown.
      const auto start = Clock::now();
      std::thread worker([this] { ours->PrepareSoftwareRendering(volume); });
      worker.join();
      warmSeconds = Seconds(start);
    }
    window->SetDesiredUpdateRate(0.0001);
    const auto start = Clock::now();
    window->Render();
    firstFrameSeconds = Seconds(start);
  }
  ~Scene() { window->Finalize(); }

  vtkNew<vtkVolumeProperty> volumeProperty;
  vtkNew<vtkVolume> volume;
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkRenderWindow> window;
  vtkSmartPointer<vtkZeSmartVolumeMapper> ours;
  double firstFrameSeconds = 0;
  double warmSeconds = 0;
};

Scene& SceneOf(Kind kind) {
  static auto& scenes = benchmain::MakeKept<std::map<Kind, std::unique_ptr<Scene>>>();
  auto& scene = scenes[kind];
  if (!scene) scene = std::make_unique<Scene>(kind);
  return *scene;
}

void RunFrames(benchmark::State& state, Kind kind, bool interactive) {
  Scene& scene = SceneOf(kind);
  scene.window->SetDesiredUpdateRate(interactive ? 30.0 : 0.0001);
  for (auto _ : state) {
    if (interactive) scene.renderer->GetActiveCamera()->Azimuth(2.0);
    scene.window->Render();
  }
  state.counters["first_frame_s"] = scene.firstFrameSeconds;
  if (scene.ours) state.counters["render_mode"] = scene.ours->GetCurrentRenderMode();
}

void BM_VolumeStill_Ours(benchmark::State& state) { RunFrames(state, Kind::Ours, false); }
void BM_VolumeStill_Plain(benchmark::State& state) { RunFrames(state, Kind::Plain, false); }
void BM_VolumeStill_PlainLocked(benchmark::State& state) {
  RunFrames(state, Kind::PlainLocked, false);
}
void BM_VolumeInteractive_Ours(benchmark::State& state) { RunFrames(state, Kind::Ours, true); }
void BM_VolumeInteractive_Plain(benchmark::State& state) { RunFrames(state, Kind::Plain, true); }
void BM_VolumeInteractive_PlainLocked(benchmark::State& state) {
  RunFrames(state, Kind::PlainLocked, true);
}

// Our mapper whose one-time work ran on a worker before the first frame (worker_s), as the 3D
// render thread does it; first_frame_s is then the UI thread's first frame.
void BM_FirstFrame_OursPrepared(benchmark::State& state) {
  Scene& scene = SceneOf(Kind::OursPrepared);
  for (auto _ : state) scene.window->Render();
  state.counters["worker_s"] = scene.warmSeconds;
  state.counters["first_frame_s"] = scene.firstFrameSeconds;
}

// Seconds from data to the first still frame in a window that is already up.
double FirstFrameAfterData(Kind kind) {
  Scene scene(kind, false);
  scene.window->SetDesiredUpdateRate(0.0001);
  const auto start = Clock::now();
  if (scene.ours) {
    std::thread worker([&scene] { scene.ours->PrepareSoftwareRendering(scene.volume); });
    worker.join();
  }
  scene.volume->VisibilityOn();
  scene.window->Render();
  return Seconds(start);
}

void RunFirstFrames(benchmark::State& state, Kind kind) {
  for (auto _ : state) state.SetIterationTime(FirstFrameAfterData(kind));
}
void BM_FirstFrame_Vtk(benchmark::State& state) { RunFirstFrames(state, Kind::PlainLocked); }
void BM_FirstFrame_Ours(benchmark::State& state) { RunFirstFrames(state, Kind::Ours); }

// The ray caster's gradient step on the phantom, VTK's and ours, into the mapper's tables.
class GradientStep : public vtkZeFixedPointRayCastMapper {
 public:
  static GradientStep* New();
  vtkTypeMacro(GradientStep, vtkZeFixedPointRayCastMapper);
  void Prepare(vtkVolume* volume) {
    this->SetInputData(PhantomVolume());
    this->TakeCurrentScalars();
    this->volume_ = volume;
    // Both tables, as VTK's pass fills them (without gradient opacity ours fills the normals).
    this->GradientOpacityRequired = 1;
  }
  void Vtk() { this->ComputeGradients(this->volume_); }
  void Ours() { this->ComputeEncodedGradients(this->volume_); }

 private:
  vtkVolume* volume_ = nullptr;
};
vtkStandardNewMacro(GradientStep);

void RunGradients(benchmark::State& state, void (GradientStep::*step)()) {
  vtkNew<vtkVolume> volume;
  vtkNew<vtkVolumeProperty> property;
  volume->SetProperty(property);
  vtkNew<GradientStep> mapper;
  mapper->Prepare(volume);
  for (auto _ : state) (mapper.Get()->*step)();
}
void BM_Gradients_Vtk(benchmark::State& state) { RunGradients(state, &GradientStep::Vtk); }
void BM_Gradients_Ours(benchmark::State& state) { RunGradients(state, &GradientStep::Ours); }

BENCHMARK(BM_Gradients_Vtk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gradients_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstFrame_Vtk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_FirstFrame_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_VolumeStill_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VolumeStill_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VolumeStill_PlainLocked)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VolumeInteractive_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VolumeInteractive_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VolumeInteractive_PlainLocked)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstFrame_OursPrepared)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
