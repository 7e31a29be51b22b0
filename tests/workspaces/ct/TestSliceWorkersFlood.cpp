// The three reslice workers flooded with reslice and window/level messages while this (UI)
// thread moves the cross and renders the three views (real windows under Xvfb).
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>

#include <vtkImageActor.h>
#include <vtkImageChangeInformation.h>
#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkNew.h>
#include <vtkPointData.h>

#include "RampVolume.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/ThreadMessageBus.h"
#include "support/RunUntilDone.h"
#include "support/VtkEventWindow.h"
#include "workspaces/ct/SlicePipelines.h"
#include "workspaces/ct/SliceWorkers.h"

using namespace ctslices;

namespace {

class Page : public plat::MessageTarget {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override {
    if (message == UM_SLICE_UPDATED) ++sliceUpdates;
    // A worker reports its implant sections once it reached the marker in its queue.
    if (message == UM_IMPLANT_SECTIONS_DONE) drained[SliceOfViewId(wParam)] = true;
    return 1;
  }
  int sliceUpdates = 0;
  std::array<bool, 3> drained{};
};

/// An implant cutter that cuts nothing.
class EmptyCutter : public SliceOverlayCutter {
 public:
  vtkSmartPointer<vtkPolyData> Cut(const OverlaySnapshot&, int, const double*) override {
    return nullptr;
  }
};

/// A plain reslice of the state's plane, centred as the views show it.
vtkSmartPointer<vtkImageData> PlainSlice(vtkImageData* volume, const SliceState& state, int slice) {
  vtkNew<vtkImageReslice> reslice;
  reslice->SetInputData(volume);
  reslice->SetBackgroundColor(-1024, -1024, -1024, -1024);
  reslice->SetOutputDimensionality(2);
  reslice->SetInterpolationModeToCubic();
  const PlaneAxes& a = state.axes[slice];
  reslice->SetResliceAxesDirectionCosines(a.x, a.y, a.normal);
  reslice->SetResliceAxesOrigin(state.cross[0], state.cross[1], state.cross[2]);
  vtkNew<vtkImageChangeInformation> centre;
  centre->SetInputConnection(reslice->GetOutputPort());
  centre->CenterImageOn();
  centre->Update();
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->DeepCopy(centre->GetOutput());
  return image;
}

class SliceWorkersFlood : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs an X display";
    // Made after the check: their windows need the display.
    for (auto& window : windows_) window = std::make_unique<testsupport::VtkEventWindow>();
    plat::InstallMessageBus(&bus_);
  }
  void TearDown() override { plat::InstallMessageBus(nullptr); }

  /// One drag step: a new CrossPoint and turn, reslice and window/level posts to every worker
  /// (raw posts, so the queues really fill), then the views render.
  void FloodStep(SlicePipelines& pipelines, SliceWorkers& workers, int step) {
    SliceState state = pipelines.State();
    state.cross[0] = -4 + (step % 9);
    state.cross[1] = 3 - (step % 7);
    state.cross[2] = -5 + (step % 11);
    RotateOtherViews(state, step % 3, 7);
    pipelines.Publish(state);
    for (int slice = 0; slice < 3; ++slice) {
      plat::PostThreadMessage(workers.ThreadId(slice), ResliceRequestOf(slice), 0, 0);
      workers.RequestReslice(slice);
    }
    workers.PostWindowLevel(static_cast<WPARAM>(300 + step), -step);
    plat::PumpMessages();
    for (auto& window : windows_) window->Window->Render();
  }

  plat::ThreadMessageBus bus_;
  std::array<std::unique_ptr<testsupport::VtkEventWindow>, 3> windows_;
};

}  // namespace

TEST_F(SliceWorkersFlood, FinalSlicesEqualAPlainResliceAtTheFinalCrossPoint) {
  Page page;
  SlicePipelines pipelines(page.GetSafeHwnd());
  SliceWorkerHooks hooks;
  hooks.cutters[kOverlayImplants] = [](int) { return std::make_unique<EmptyCutter>(); };
  SliceWorkers workers(pipelines, page.GetSafeHwnd(), hooks);
  workers.Start();
  auto volume = ctslicestest::MakeRampVolume();
  pipelines.SetVolume(volume, 2000, 500);
  for (int slice = 0; slice < 3; ++slice)
    windows_[slice]->Renderer->AddActor(pipelines.Actor(slice));
  for (int step = 0; step < 150; ++step) FloodStep(pipelines, workers, step);

  // The last request, then a marker message behind it in each queue.
  for (int slice = 0; slice < 3; ++slice) {
    plat::PostThreadMessage(workers.ThreadId(slice), ResliceRequestOf(slice), 0, 0);
    plat::PostThreadMessage(workers.ThreadId(slice), UM_IMPLANTS_CHANGED, 0, 0);
  }
  testsupport::RunUntilDone([&] { return page.drained[0] && page.drained[1] && page.drained[2]; },
                            "every worker's queue to drain");
  for (auto& window : windows_) window->Window->Render();
  EXPECT_GT(page.sliceUpdates, 3);
  for (int slice = 0; slice < 3; ++slice) {
    auto expected = PlainSlice(volume, pipelines.State(), slice);
    vtkImageData* shown = pipelines.ShownImage(slice);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->GetNumberOfPoints(), expected->GetNumberOfPoints()) << "slice " << slice;
    const auto* a = static_cast<const short*>(shown->GetScalarPointer());
    const auto* b = static_cast<const short*>(expected->GetScalarPointer());
    EXPECT_EQ(std::memcmp(a, b, sizeof(short) * expected->GetNumberOfPoints()), 0)
        << "slice " << slice;
    EXPECT_EQ(pipelines.ShownAxes(slice)[3], pipelines.State().cross[0]);
  }
  // The window/level of the last post reached the tables in order.
  EXPECT_DOUBLE_EQ(pipelines.LastWindowLevel(kAxial).window, 300 + 149);
  EXPECT_DOUBLE_EQ(pipelines.LastWindowLevel(kCoronal).level, -149);
  workers.Stop();
}

TEST_F(SliceWorkersFlood, QuittingMidFloodEndsCleanly) {
  Page page;
  SlicePipelines pipelines(page.GetSafeHwnd());
  auto workers = std::make_unique<SliceWorkers>(pipelines, page.GetSafeHwnd());
  workers->Start();
  auto volume = ctslicestest::MakeRampVolume();
  pipelines.SetVolume(volume, 2000, 500);
  for (int slice = 0; slice < 3; ++slice)
    windows_[slice]->Renderer->AddActor(pipelines.Actor(slice));
  for (int step = 0; step < 40; ++step) {
    SliceState state = pipelines.State();
    state.cross[2] = step % 10;
    pipelines.Publish(state);
    for (int slice = 0; slice < 3; ++slice)
      for (int i = 0; i < 5; ++i)
        plat::PostThreadMessage(workers->ThreadId(slice), ResliceRequestOf(slice), 0, 0);
  }
  // Messages still queued: the loops end at their quit and are joined while their sends are
  // answered here.
  workers->Stop();
  for (int slice = 0; slice < 3; ++slice) EXPECT_EQ(workers->ThreadId(slice), 0u);
  workers.reset();
  plat::PumpMessages();
  for (auto& window : windows_) window->Window->Render();
}
