// The smart volume mapper: setters, the technique chosen per frame (with the hardware flags
// fixed through the support seam), sample distances, shared input arrays, and a real render.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include <vtkCallbackCommand.h>
#include <vtkCellData.h>
#include <vtkColorTransferFunction.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPlaneCollection.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkShortArray.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include "support/VtkEventWindow.h"
#include "views/volume/vtkZeSmartVolumeMapper.h"

namespace {

// Hardware flags fixed by the test; the internals the checks read made reachable.
class SeamMapper : public vtkZeSmartVolumeMapper {
 public:
  // vtkNew<SeamMapper> calls this New; with the inherited one alone it would get a plain
  // vtkZeSmartVolumeMapper without the seam.
  static SeamMapper* New();
  vtkTypeMacro(SeamMapper, vtkZeSmartVolumeMapper);
  using vtkZeSmartVolumeMapper::ComputeRenderMode;
  // Filled as {texture, gpu}, in that order, so {0, 1} means a GPU mapper is usable and 3D
  // textures are not.
  HardwareSupport Fixed;
  // Goes up once per support query, which lets a test tell a remembered answer from a fresh one.
  int Queries = 0;
  vtkGPUVolumeRayCastMapper* Gpu() { return this->GPUMapper; }
  vtkGPUVolumeRayCastMapper* GpuLowRes() { return this->GPULowResMapper; }
  vtkFixedPointVolumeRayCastMapper* RayCaster() { return this->RayCastMapper; }
  // Stands in for a measured GPU frame, so the choice of a low-resolution pass can be tested
  // without drawing anything.
  void SetLastGpuTime(double seconds) { this->GPULastRenderTime = seconds; }

 protected:
  // Ignores the renderer and the volume and touches no OpenGL context, so the tests that call
  // ComputeRenderMode directly need no display.
  HardwareSupport QueryHardwareSupport(vtkRenderer*, vtkVolume*) override {
    ++this->Queries;
    return this->Fixed;
  }
};
vtkStandardNewMacro(SeamMapper);

// Counts the errors an object reports.
struct ErrorCount {
  // The callback gets the address of count as its client data, so the object has to stay where it
  // was built while the watched object can still report errors.
  explicit ErrorCount(vtkObject* watched) {
    callback->SetClientData(&count);
    callback->SetCallback(
        [](vtkObject*, unsigned long, void* client, void*) { ++*static_cast<int*>(client); });
    // VTK's error macros hand the message to an ErrorEvent observer when there is one, instead of
    // printing it to the output window.
    watched->AddObserver(vtkCommand::ErrorEvent, callback);
  }
  int count = 0;
  vtkNew<vtkCallbackCommand> callback;
};

// Builds a volume of 8 points, and so 7 cells, along each axis: 512 tuples as point scalars or 343
// as cell scalars. The array is attached to just one of the two, which is how a case selects cell
// scalars.
vtkSmartPointer<vtkImageData> MakeImage(int components, bool cellScalars, double spacing = 0.25) {
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(8, 8, 8);
  image->SetSpacing(spacing, spacing, spacing);
  vtkNew<vtkShortArray> values;
  values->SetNumberOfComponents(components);
  const vtkIdType tuples = cellScalars ? 7 * 7 * 7 : 8 * 8 * 8;
  values->SetNumberOfTuples(tuples);
  // The index counts single values, not tuples, so with two components 1024 values are written.
  // They cycle through 0 to 199, the range that the transfer functions further down cover.
  for (vtkIdType i = 0; i < tuples * components; ++i) values->SetValue(i, i % 200);
  if (cellScalars)
    image->GetCellData()->SetScalars(values);
  else
    image->GetPointData()->SetScalars(values);
  return image;
}

// Renderer, window, volume and mapper joined as for a real frame but not drawn. The renderer must
// be in the window, because the mapper is handed the renderer while the tests set the desired
// update rate on the window.
struct MapperScene {
  MapperScene() {
    window->AddRenderer(renderer);
    volume->SetMapper(mapper);
    // Puts the limit between still and interactive frames at 60: a window that wants 60 updates
    // per second counts as interactive, one that wants 30 as still.
    mapper->SetInteractiveUpdateRate(60.0);
  }
  vtkNew<SeamMapper> mapper;
  vtkNew<vtkVolume> volume;
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkRenderWindow> window;
};

TEST(ZeSmartVolumeMapper, SettersClampAndStoreOnlyChanges) {
  vtkNew<vtkZeSmartVolumeMapper> mapper;
  // Before the first frame the current mode is 5, a value that cannot be requested, while the
  // request itself starts at 0, the automatic choice.
  EXPECT_EQ(mapper->GetCurrentRenderMode(), 5);
  EXPECT_EQ(mapper->GetRequestedRenderMode(), 0);
  EXPECT_EQ(mapper->GetGPURenderRes(), 2);
  EXPECT_EQ(mapper->GetInterpolationMode(), 1);
  EXPECT_FLOAT_EQ(mapper->GetFinalColorWindow(), 1.0f);
  EXPECT_FLOAT_EQ(mapper->GetFinalColorLevel(), 0.5f);
  // The memory defaults are compared with a fresh VTK mapper instead of fixed numbers, so the test
  // holds whatever defaults the VTK in use has.
  vtkNew<vtkGPUVolumeRayCastMapper> plainGpu;
  EXPECT_EQ(mapper->GetMaxMemoryInBytes(), plainGpu->GetMaxMemoryInBytes());
  EXPECT_FLOAT_EQ(mapper->GetMaxMemoryFraction(), plainGpu->GetMaxMemoryFraction());

  // Values outside the range move to the nearest limit instead of being refused: 7 becomes 2 and
  // -1 becomes 0. The interpolation mode, with upper limit 3, and the memory fraction, kept in 0.1
  // to 1, behave alike.
  mapper->SetGPURenderRes(7);
  EXPECT_EQ(mapper->GetGPURenderRes(), 2);
  mapper->SetGPURenderRes(-1);
  EXPECT_EQ(mapper->GetGPURenderRes(), 0);
  mapper->SetInterpolationMode(9);
  EXPECT_EQ(mapper->GetInterpolationMode(), 3);
  mapper->SetMaxMemoryFraction(0.05f);
  EXPECT_FLOAT_EQ(mapper->GetMaxMemoryFraction(), 0.1f);
  mapper->SetMaxMemoryFraction(2.0f);
  EXPECT_FLOAT_EQ(mapper->GetMaxMemoryFraction(), 1.0f);
  // A rate of zero is raised to a tiny positive number, so the stored rate stays above zero.
  mapper->SetInteractiveUpdateRate(0);
  EXPECT_DOUBLE_EQ(mapper->GetInteractiveUpdateRate(), 1e-10);
  // The product is 2 to the power 32, which cut to 32 bits would read back as 0.
  mapper->SetMaxMemoryInBytes(4LL * 1024 * 1048576);  // 4 GiB needs 64 bits
  EXPECT_EQ(mapper->GetMaxMemoryInBytes(), 4LL * 1024 * 1048576);
}

TEST(ZeSmartVolumeMapper, InvalidRequestedModeIsReportedAndIgnored) {
  vtkNew<vtkZeSmartVolumeMapper> mapper;
  ErrorCount errors(mapper);
  // A valid mode other than the default 0 is stored first, so the loop below can tell a refused
  // value from one that reset the request.
  mapper->SetRequestedRenderMode(4);
  const vtkMTimeType afterFirst = mapper->GetMTime();
  mapper->SetRequestedRenderMode(4);
  EXPECT_EQ(mapper->GetMTime(), afterFirst) << "the same mode twice is modified once";
  // 5 and 6 occur as current modes but are no valid requests. Each of the three bad values must
  // report one error and leave 4 in place.
  for (int bad : {5, 6, -1}) {
    mapper->SetRequestedRenderMode(bad);
    EXPECT_EQ(mapper->GetRequestedRenderMode(), 4) << bad;
  }
  EXPECT_EQ(errors.count, 3);
}

TEST(ZeSmartVolumeMapper, ModeChoiceTable) {
  struct Case {
    // Request 0 takes the best technique available, 1 does the same without the GPU, and 2, 3 and
    // 4 insist on ray casting, texture and GPU. An insisted technique that cannot draw the volume
    // gives 6, not another technique.
    int requested, gpu, texture;
    bool interactive;
    // Two components count as independent here, because the volume keeps its default property,
    // which treats components that way.
    int blend, components;
    bool cellScalars;
    int expected;
  } cases[] = {
      {0, 1, 1, false, 0, 1, false, 4},  // GPU first
      {0, 0, 1, true, 0, 1, false, 3},   // texture on interactive frames
      {0, 0, 1, false, 0, 1, false, 2},  // ray casting on still frames
      {0, 0, 1, true, 1, 1, false, 2},   // maximum intensity never by texture
      {0, 0, 0, true, 0, 1, false, 2},  {1, 1, 1, false, 0, 1, false, 2},  // mode 1 ignores the GPU
      {1, 0, 1, true, 0, 1, true, 3},   // cell scalars: texture only on interactive frames
      {1, 0, 1, false, 0, 1, true, 6},  // and nothing on still ones
      {2, 1, 1, true, 0, 1, false, 2},  {2, 1, 1, true, 0, 1, true, 6},
      {3, 0, 1, false, 0, 1, false, 3}, {3, 0, 0, false, 0, 1, false, 6},
      {4, 1, 0, false, 0, 1, false, 4}, {4, 0, 1, false, 0, 1, false, 6},
      {4, 1, 1, false, 0, 2, false, 6},  // independent components: ray caster only
      {0, 1, 1, true, 0, 2, false, 2},
  };
  for (const Case& c : cases) {
    // A new scene for each row, so no remembered support answer or mode carries over from the row
    // before.
    MapperScene scene;
    scene.mapper->Fixed = {c.texture, c.gpu};
    scene.mapper->SetRequestedRenderMode(c.requested);
    scene.mapper->SetBlendMode(c.blend);
    scene.mapper->SetInputData(MakeImage(c.components, c.cellScalars));
    // Against the scene's interactive rate of 60, 60 makes an interactive frame and 30 a still
    // one.
    scene.window->SetDesiredUpdateRate(c.interactive ? 60.0 : 30.0);
    scene.mapper->ComputeRenderMode(scene.renderer, scene.volume);
    EXPECT_EQ(scene.mapper->GetCurrentRenderMode(), c.expected)
        << "requested " << c.requested << " gpu " << c.gpu << " texture " << c.texture
        << " interactive " << c.interactive << " blend " << c.blend << " components "
        << c.components << " cell " << c.cellScalars;
  }
}

TEST(ZeSmartVolumeMapper, SupportIsCheckedAgainOnlyAfterAChange) {
  MapperScene scene;
  scene.mapper->Fixed = {0, 1};
  scene.mapper->SetInputData(MakeImage(1, false));
  scene.mapper->ComputeRenderMode(scene.renderer, scene.volume);
  // Nothing changed since the first call, so the remembered answer has to serve and the count
  // stays at 1.
  scene.mapper->ComputeRenderMode(scene.renderer, scene.volume);
  EXPECT_EQ(scene.mapper->Queries, 1);
  scene.mapper->SetBlendMode(1);
  scene.mapper->ComputeRenderMode(scene.renderer, scene.volume);
  EXPECT_EQ(scene.mapper->Queries, 2) << "a new blend mode";
  // The property is an object of its own, so its change does not touch the mapper; the mapper has
  // to notice it through the volume.
  scene.volume->GetProperty()->SetAmbient(0.5);
  scene.mapper->ComputeRenderMode(scene.renderer, scene.volume);
  EXPECT_EQ(scene.mapper->Queries, 3) << "a changed property";
  // What was learned about the hardware belongs to the released context, so the next frame must
  // ask again.
  scene.mapper->ReleaseGraphicsResources(scene.window);
  scene.mapper->ComputeRenderMode(scene.renderer, scene.volume);
  EXPECT_EQ(scene.mapper->Queries, 4) << "after releasing graphics resources";
}

TEST(ZeSmartVolumeMapper, GpuSampleDistancesFollowSpacingAndQuality) {
  // With spacing 0.25 the expected distances are 0.1875, 0.375 and 0.75 times the spacing for
  // quality 2, 1 and 0, so each step down doubles the distance. The last row repeats quality 0
  // after a slow frame.
  struct Case {
    int quality;
    double lastGpuSeconds;
    float expected;
    int lowRes;
  } cases[] = {{2, 0, 0.046875f, 0}, {1, 0, 0.09375f, 0}, {0, 0, 0.1875f, 0}, {0, 5.0, 0.1875f, 1}};
  for (const Case& c : cases) {
    MapperScene scene;
    scene.mapper->Fixed = {0, 1};
    scene.mapper->SetGPURenderRes(c.quality);
    scene.mapper->SetInputData(MakeImage(1, false, 0.25));
    scene.mapper->SetLastGpuTime(c.lastGpuSeconds);
    // One second is granted for the frame. A last GPU time of 5 s exceeds it and calls for the
    // low-resolution mapper; a time of 0 does not. Both values must be set before
    // ComputeRenderMode.
    scene.volume->SetAllocatedRenderTime(1.0, scene.renderer);
    scene.mapper->ComputeRenderMode(scene.renderer, scene.volume);
    ASSERT_EQ(scene.mapper->GetCurrentRenderMode(), 4);
    EXPECT_FLOAT_EQ(scene.mapper->Gpu()->GetSampleDistance(), c.expected) << c.quality;
    EXPECT_EQ(scene.mapper->GetLowResGPUNecessary(), c.lowRes) << c.quality;
    if (c.lowRes) {
      // Three times the spacing, and so four times the 0.1875 of the full-resolution mapper.
      EXPECT_FLOAT_EQ(scene.mapper->GpuLowRes()->GetSampleDistance(), 0.75f);
      // Compares pointers: the low-resolution mapper reads the very same scalar array, not a copy
      // of the voxels.
      EXPECT_EQ(scene.mapper->GpuLowRes()->GetInput()->GetPointData()->GetScalars(),
                scene.mapper->GetInput()->GetPointData()->GetScalars());
    }
  }
}

TEST(ZeSmartVolumeMapper, InnerMapperSharesTheInputArraysAndSettings) {
  MapperScene scene;
  // With neither texture nor GPU the automatic choice falls to the ray caster, whose settings are
  // read below.
  scene.mapper->Fixed = {0, 0};
  auto image = MakeImage(1, false);
  scene.mapper->SetInputData(image);
  scene.mapper->SetBlendMode(1);
  // A negative window must reach the inner mapper unchanged, neither clamped nor made positive.
  scene.mapper->SetFinalColorWindow(-0.8f);
  vtkNew<vtkPlaneCollection> planes;
  scene.mapper->SetClippingPlanes(planes);
  scene.mapper->ComputeRenderMode(scene.renderer, scene.volume);
  ASSERT_EQ(scene.mapper->GetCurrentRenderMode(), 2);
  vtkFixedPointVolumeRayCastMapper* caster = scene.mapper->RayCaster();
  ASSERT_NE(caster->GetInput(), nullptr);
  EXPECT_NE(caster->GetInput(), image.Get()) << "its own image object";
  EXPECT_EQ(caster->GetInput()->GetPointData()->GetScalars(), image->GetPointData()->GetScalars());
  EXPECT_EQ(caster->GetBlendMode(), 1);
  EXPECT_FLOAT_EQ(caster->GetFinalColorWindow(), -0.8f);
  EXPECT_EQ(caster->GetClippingPlanes(), planes.Get());
  EXPECT_TRUE(caster->GetLockSampleDistanceToInputSpacing());

  // New data in the input reaches the inner image at the next frame.
  vtkNew<vtkShortArray> replaced;
  // The deep copy holds equal values in another array, so the pointer comparison at the end fails
  // if the inner image still refers to the old one.
  replaced->DeepCopy(image->GetPointData()->GetScalars());
  image->GetPointData()->SetScalars(replaced);
  image->Modified();
  // The caster pointer from the first frame is used again afterwards, so this also relies on the
  // inner mapper being kept between frames.
  scene.mapper->ComputeRenderMode(scene.renderer, scene.volume);
  EXPECT_EQ(caster->GetInput()->GetPointData()->GetScalars(), replaced.Get());
}

TEST(ZeSmartVolumeMapper, NoInputDrawsNothingSilently) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs an X display";
  testsupport::VtkEventWindow view(64, 64);
  vtkNew<vtkZeSmartVolumeMapper> mapper;
  ErrorCount errors(mapper);
  // Errors from objects without an error observer of their own, such as the pipeline's executive,
  // end up at the global output window, so that is watched as well.
  ErrorCount pipelineErrors(vtkOutputWindow::GetInstance());
  vtkNew<vtkVolume> volume;
  volume->SetMapper(mapper);
  view.Renderer->AddVolume(volume);
  view.Render();
  // Calls the mapper directly too, so the check does not depend on the renderer getting as far as
  // the mapper for a volume without data.
  mapper->Render(view.Renderer, volume);
  EXPECT_EQ(mapper->GetCurrentRenderMode(), 6);
  EXPECT_EQ(errors.count, 0);
  EXPECT_EQ(pipelineErrors.count, 0);
}

TEST(ZeSmartVolumeMapper, SoftwareRendererStrings) {
  struct Case {
    const char* renderer;
    bool software;
  } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
               {"softpipe", true},
               {"Mesa DRI swrast", true},
               {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
               {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", false},
               {"", false}};
  // The radeonsi name mentions LLVM although it is a hardware driver, so finding LLVM in the name
  // is not enough to call a renderer software.
  for (const Case& c : cases)
    EXPECT_EQ(vtkZeSmartVolumeMapper::IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
  // The name runs from behind its label to the end of that line, without the leading blanks and
  // without the version line that follows.
  EXPECT_EQ(vtkZeSmartVolumeMapper::RendererFromCapabilities(
                "OpenGL vendor string:  Mesa\nOpenGL renderer string:  llvmpipe (LLVM)\n"
                "OpenGL version string:  4.5\n"),
            "llvmpipe (LLVM)");
  EXPECT_EQ(vtkZeSmartVolumeMapper::RendererFromCapabilities("Not Implemented"), "");
}

TEST(ZeSmartVolumeMapper, PrintsItsSettings) {
  vtkNew<vtkZeSmartVolumeMapper> mapper;
  std::ostringstream out;
  mapper->Print(out);
  // The leading line break pins each name to the start of a line. The two memory entries are
  // checked by name alone, since their values come from VTK's defaults.
  for (const char* line :
       {"\nFinalColorWindow: 1\n", "\nFinalColorLevel: 0.5\n", "\nRequestedRenderMode: 0\n",
        "\nInterpolationMode: 1\n", "\nMaxMemoryInBytes:", "\nMaxMemoryFraction:"})
    EXPECT_NE(out.str().find(line), std::string::npos) << line;
}

TEST(ZeSmartVolumeMapper, SoftwareOpenGLRendersByRayCasting) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs an X display";
  testsupport::VtkEventWindow view(128, 128);
  // The comma operator renders first, because the capabilities can be read only from a context
  // that exists.
  const std::string renderer = vtkZeSmartVolumeMapper::RendererFromCapabilities(
      (view.Render(), view.Window->ReportCapabilities()));
  if (!vtkZeSmartVolumeMapper::IsSoftwareRenderer(renderer))
    GTEST_SKIP() << "a hardware renderer: " << renderer;
  // The plain mapper and not the seam, so the real hardware query runs and has to lead to the ray
  // caster by itself.
  vtkNew<vtkZeSmartVolumeMapper> mapper;
  ErrorCount errors(mapper);
  mapper->SetInputData(MakeImage(1, false));
  vtkNew<vtkVolume> volume;
  volume->SetMapper(mapper);
  vtkNew<vtkColorTransferFunction> colours;
  colours->AddRGBPoint(0, 0, 0, 0);
  colours->AddRGBPoint(200, 1, 1, 1);
  vtkNew<vtkPiecewiseFunction> opacity;
  opacity->AddPoint(0, 0);
  opacity->AddPoint(200, 1);
  volume->GetProperty()->SetColor(colours);
  volume->GetProperty()->SetScalarOpacity(opacity);
  view.Renderer->AddVolume(volume);
  // Comes after AddVolume, so the camera is fitted to the volume's bounds.
  view.Renderer->ResetCamera();
  view.Render();
  EXPECT_EQ(mapper->GetCurrentRenderMode(), 2);
  EXPECT_EQ(errors.count, 0);
}

// Gradient computations of a mapper's first frame, with or without the one-time work done on a
// worker before it.
int GradientPassesInFirstFrame(bool prepareOnWorker) {
  testsupport::VtkEventWindow view(128, 128);
  vtkNew<vtkZeSmartVolumeMapper> mapper;
  mapper->SetInputData(MakeImage(1, false));
  vtkNew<vtkVolume> volume;
  volume->SetMapper(mapper);
  vtkNew<vtkColorTransferFunction> colours;
  colours->AddRGBPoint(0, 0, 0, 0);
  colours->AddRGBPoint(200, 1, 1, 1);
  vtkNew<vtkPiecewiseFunction> opacity;
  opacity->AddPoint(0, 0);
  opacity->AddPoint(200, 1);
  volume->GetProperty()->SetColor(colours);
  volume->GetProperty()->SetScalarOpacity(opacity);
  volume->GetProperty()->ShadeOn();  // shading needs the gradients
  // The join comes before anything else uses the mapper or the volume, so the two threads do not
  // work on them at the same time.
  if (prepareOnWorker) {
    std::thread worker([&] { mapper->PrepareSoftwareRendering(volume); });
    worker.join();
  }
  // Attached after the worker has finished, so gradients computed during the preparation are not
  // counted, just those of the frame.
  testsupport::EventLog gradients(mapper, {vtkCommand::VolumeMapperComputeGradientsStartEvent});
  view.Renderer->AddVolume(volume);
  view.Renderer->ResetCamera();
  view.Render();
  EXPECT_EQ(mapper->GetCurrentRenderMode(), 2);
  return gradients.Count(vtkCommand::VolumeMapperComputeGradientsStartEvent);
}

TEST(ZeSmartVolumeMapper, OneTimeSoftwareWorkCanRunBeforeTheFirstFrame) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs an X display";
  {
    // The probe has its own scope, so its window is gone before the measured ones open. The skip
    // has to sit in the test body, since GTEST_SKIP returns without a value and the helper returns
    // int.
    testsupport::VtkEventWindow probe(32, 32);
    probe.Render();
    if (!vtkZeSmartVolumeMapper::IsSoftwareRenderer(
            vtkZeSmartVolumeMapper::RendererFromCapabilities(probe.Window->ReportCapabilities())))
      GTEST_SKIP() << "a hardware renderer draws by GPU";
  }
  // The count of 1 shows that the event does reach an observer on the outer mapper; without it the
  // 0 below would prove nothing.
  EXPECT_EQ(GradientPassesInFirstFrame(false), 1);
  EXPECT_EQ(GradientPassesInFirstFrame(true), 0);
}

}  // namespace
