// The slice chains and their reslice workers, headless (ThreadMessageBus; no window opens).
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageReslice.h>
#include <vtkPointData.h>
#include <vtkTransform.h>
#include <vtkWindowLevelLookupTable.h>

#include "RampVolume.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/ThreadMessageBus.h"
#include "workspaces/ct/SlicePipelines.h"
#include "workspaces/ct/SliceWorkers.h"

using namespace ctslices;
using ctslicestest::MakeRampVolume;
using ctslicestest::RampAt;

namespace {

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

/// Stands in for the page: records what reaches it.
class PageDouble : public plat::MessageTarget {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    std::lock_guard<std::mutex> lock(mutex);
    log.push_back({message, wParam, lParam});
    return 1;
  }
  std::vector<Received> Log() {
    std::lock_guard<std::mutex> lock(mutex);
    return log;
  }
  std::mutex mutex;
  std::vector<Received> log;
};

class SlicePipelinesTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::InstallMessageBus(&bus_); }
  void TearDown() override {
    plat::PumpMessages();
    plat::InstallMessageBus(nullptr);
  }
  plat::ThreadMessageBus bus_;
};

/// Every pixel of the shown slice whose world point (through F(V)) lies inside the ramp holds
/// the ramp's value there: the slice is the plane the state names.
void ExpectShowsPlane(SlicePipelines& pipelines, int slice) {
  vtkImageData* image = pipelines.ShownImage(slice);
  ASSERT_NE(image, nullptr);
  auto frame = pipelines.Frame(slice);
  int checked = 0;
  for (vtkIdType id = 0; id < image->GetNumberOfPoints(); ++id) {
    double p[3];
    image->GetPoint(id, p);
    p[2] = 0;
    double world[3];
    DisplayToWorld(frame, p, world);
    if (std::abs(world[0]) > 9 || std::abs(world[1]) > 9 || std::abs(world[2]) > 9) continue;
    ASSERT_NEAR(image->GetPointData()->GetScalars()->GetComponent(id, 0), RampAt(world), 1.0)
        << "slice " << slice << " at " << world[0] << ", " << world[1] << ", " << world[2];
    ++checked;
  }
  EXPECT_GT(checked, 100) << "slice " << slice;
}

}  // namespace

TEST_F(SlicePipelinesTest, SlicesAreThePlanesOfTheStateAndShareTheVolume) {
  auto volume = MakeRampVolume();
  SlicePipelines pipelines;
  pipelines.SetVolume(volume, 2000, 500);
  for (int slice = 0; slice < 3; ++slice) {
    pipelines.ResliceNow(slice);
    ExpectShowsPlane(pipelines, slice);
  }
  // Axial at the default axes and (0, 0, 0): the plane z = 0, row by row downwards in y.
  vtkImageData* axial = pipelines.ShownImage(kAxial);
  EXPECT_EQ(axial->GetDimensions()[0], 21);
  double centre[3];
  axial->GetCenter(centre);
  EXPECT_NEAR(centre[0], 0, 1e-9);
  EXPECT_NEAR(centre[1], 0, 1e-9);

  // A move and a turn: each view shows its new plane.
  vtkSmartPointer<vtkImageData> before = pipelines.ShownImage(kSagittal);
  const double beforeValue = before->GetScalarComponentAsDouble(10, 10, 0, 0);
  SliceState state = pipelines.State();
  state.cross[0] = 3;
  state.cross[1] = -2;
  state.cross[2] = 4;
  RotateOtherViews(state, kAxial, 30);
  pipelines.Publish(state);
  for (int slice = 0; slice < 3; ++slice) {
    pipelines.ResliceNow(slice);
    ExpectShowsPlane(pipelines, slice);
  }
  EXPECT_EQ(before->GetScalarComponentAsDouble(10, 10, 0, 0), beforeValue)
      << "a handed-over slice is never written again";

  // No second copy of the volume: the reslices read its own scalars.
  for (int slice = 0; slice < 3; ++slice) {
    EXPECT_EQ(vtkImageData::SafeDownCast(pipelines.Reslice(slice)->GetInput())
                  ->GetPointData()
                  ->GetScalars(),
              volume->GetPointData()->GetScalars());
  }
  EXPECT_EQ(pipelines.Volume(), volume.Get());
  EXPECT_EQ(pipelines.ColorMap(kAxial)->GetInput(), pipelines.ShownImage(kAxial))
      << "the colour map takes the slice as data";
}

TEST_F(SlicePipelinesTest, ChainSettingsAndWindowLevel) {
  auto volume = MakeRampVolume();
  SlicePipelines pipelines;
  pipelines.SetVolume(volume, 2000, 500);
  vtkImageReslice* reslice = pipelines.Reslice(kCoronal);
  EXPECT_EQ(reslice->GetInterpolationMode(), VTK_RESLICE_CUBIC);
  EXPECT_EQ(reslice->GetOutputDimensionality(), 2);
  EXPECT_EQ(reslice->GetBackgroundColor()[0], -1024);
  EXPECT_EQ(pipelines.LookupTable(kCoronal)->GetNumberOfColors(), 4096);
  EXPECT_EQ(pipelines.LookupTable(kCoronal)->GetRamp(), VTK_RAMP_LINEAR);

  pipelines.ResliceNow(kCoronal);
  EXPECT_DOUBLE_EQ(pipelines.LookupTable(kCoronal)->GetWindow(), 2000);
  EXPECT_DOUBLE_EQ(pipelines.LookupTable(kCoronal)->GetLevel(), 500);
  pipelines.ApplyWindowLevel(kCoronal, {0, 40});
  EXPECT_DOUBLE_EQ(pipelines.LookupTable(kCoronal)->GetWindow(), 0.00001);
  EXPECT_DOUBLE_EQ(pipelines.LookupTable(kCoronal)->GetLevel(), 40);
  EXPECT_DOUBLE_EQ(pipelines.LastWindowLevel(kCoronal).window, 0) << "the slab model keeps 0";
}

TEST_F(SlicePipelinesTest, OneWindowLevelWhicheverMessageComesFirst) {
  auto volume = MakeRampVolume();
  SlicePipelines pipelines;
  pipelines.SetVolume(volume, 2000, 500);
  for (int slice = 0; slice < 3; ++slice) pipelines.ResliceNow(slice);
  const auto expectTables = [&](double window, double level, const char* when) {
    for (int slice = 0; slice < 3; ++slice) {
      EXPECT_DOUBLE_EQ(pipelines.LookupTable(slice)->GetWindow(), window) << when << slice;
      EXPECT_DOUBLE_EQ(pipelines.LookupTable(slice)->GetLevel(), level) << when << slice;
    }
  };
  // The worker's value first, then a refresh before the page's message: the new value stays.
  for (int slice = 0; slice < 3; ++slice) pipelines.ApplyWindowLevel(slice, {400, -100});
  pipelines.ResliceNow(kAxial);
  expectTables(400, -100, "refresh after the worker's value, view ");
  // A worker's slice cut before the change shows the new value too.
  SliceImage late;
  late.image = pipelines.ShownImage(kCoronal);
  late.window = 2000;
  late.level = 500;
  late.load = 1;
  pipelines.Show(kCoronal, late);
  expectTables(400, -100, "late slice, view ");
  EXPECT_DOUBLE_EQ(pipelines.Snapshot().window, 400) << "the workers read it too";
  // The page's message alone reaches the three tables.
  pipelines.PublishWindowLevel(300, 40);
  expectTables(300, 40, "page's value, view ");
}

TEST_F(SlicePipelinesTest, FirstSlicesAreCountedPerLoadAndLateSlicesIgnored) {
  PageDouble page;
  SlicePipelines pipelines(page.GetSafeHwnd());
  EXPECT_FALSE(pipelines.FirstSlicesShown());
  auto first = MakeRampVolume();
  pipelines.SetVolume(first, 400, 40);
  pipelines.ResliceNow(kAxial);
  pipelines.ResliceNow(kSagittal);
  EXPECT_FALSE(pipelines.FirstSlicesShown());
  pipelines.ResliceNow(kCoronal);
  EXPECT_TRUE(pipelines.FirstSlicesShown());

  SliceImage late;
  late.image = vtkSmartPointer<vtkImageData>::New();
  late.load = 1;
  auto second = MakeRampVolume();
  pipelines.SetVolume(second, 400, 40);
  EXPECT_FALSE(pipelines.FirstSlicesShown()) << "a new load waits for its own slices";
  EXPECT_EQ(pipelines.WindowProc(UM_SLICE_UPDATED, 3048, reinterpret_cast<LPARAM>(&late)), 0);
  EXPECT_NE(pipelines.ShownImage(kAxial), late.image.Get());
  EXPECT_TRUE(page.Log().empty());
}

TEST_F(SlicePipelinesTest, RefreshIsQueuedOncePerView) {
  PageDouble page;
  SlicePipelines pipelines(page.GetSafeHwnd());
  EXPECT_TRUE(pipelines.PostRefresh(kSagittal));
  EXPECT_FALSE(pipelines.PostRefresh(kSagittal));
  EXPECT_TRUE(pipelines.PostRefresh(kCoronal));
  plat::PumpMessages();
  ASSERT_EQ(page.Log().size(), 2u);
  EXPECT_EQ(page.Log()[0].message, UM_VIEW_REFRESH);
  EXPECT_EQ(page.Log()[0].wParam, 3049u);
  EXPECT_EQ(page.Log()[0].lParam, 0);
  pipelines.RefreshRan(kSagittal);
  EXPECT_TRUE(pipelines.PostRefresh(kSagittal));
}

TEST_F(SlicePipelinesTest, WorkersResliceSendAndBracketTheNerveHandles) {
  PageDouble page;
  SlicePipelines pipelines(page.GetSafeHwnd());
  std::mutex hookMutex;
  std::vector<int> hookCalls;
  SliceWorkerHooks hooks;
  hooks.showNerveHandles = [&](int slice) {
    std::lock_guard<std::mutex> lock(hookMutex);
    // The page has just been told to clear the view's widgets.
    const auto log = page.Log();
    hookCalls.push_back(log.empty() ? -1 : static_cast<int>(log.back().lParam));
  };
  SliceWorkers workers(pipelines, page.GetSafeHwnd(), hooks);
  workers.Start();
  for (int slice = 0; slice < 3; ++slice) EXPECT_NE(workers.ThreadId(slice), 0u);

  // Before the first pipelines a worker does nothing.
  plat::PostThreadMessage(workers.ThreadId(kAxial), UM_RESLICE_AXIAL, 0, 0);
  plat::PostThreadMessage(workers.ThreadId(kAxial), UM_NERVE_HANDLES_CHANGED, 0, 0);
  plat::PostThreadMessage(workers.ThreadId(kAxial), UM_RESLICE_CORONAL, 0, 0);  // not its own
  plat::PostThreadMessage(workers.ThreadId(kAxial), UM_WINDOW_LEVEL, 400, 40);
  plat::RunUntil([] { return false; }, 100);
  EXPECT_TRUE(page.Log().empty());
  EXPECT_EQ(workers.ReslicesDone(kAxial), 0);

  auto volume = MakeRampVolume();
  pipelines.SetVolume(volume, 400, 40);
  for (int slice = 0; slice < 3; ++slice) {
    plat::PostThreadMessage(workers.ThreadId(slice), ResliceRequestOf(slice), 0, 0);
  }
  ASSERT_TRUE(plat::RunUntil([&] { return pipelines.FirstSlicesShown(); }, 10000));
  for (int slice = 0; slice < 3; ++slice) ExpectShowsPlane(pipelines, slice);
  int updates = 0;
  for (const Received& r : page.Log()) {
    if (r.message == UM_SLICE_UPDATED) {
      ++updates;
      EXPECT_EQ(r.lParam, 0);
    }
  }
  EXPECT_EQ(updates, 3);

  plat::PostThreadMessage(workers.ThreadId(kSagittal), UM_NERVE_HANDLES_CHANGED, 0, 0);
  ASSERT_TRUE(plat::RunUntil(
      [&] {
        return page.Log().back().message == UM_NERVE_HANDLES_CHANGED &&
               page.Log().back().lParam == 1;
      },
      5000));
  const auto log = page.Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2].message, UM_NERVE_HANDLES_CHANGED);
  EXPECT_EQ(log[log.size() - 2].wParam, 3049u);
  EXPECT_EQ(log[log.size() - 2].lParam, 0);
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    EXPECT_EQ(hookCalls, std::vector<int>{0});
  }

  // Window/level through a worker reaches the table on this thread, then a repaint.
  const size_t before = page.Log().size();
  plat::PostThreadMessage(workers.ThreadId(kCoronal), UM_WINDOW_LEVEL, 0, -300);
  ASSERT_TRUE(plat::RunUntil([&] { return page.Log().size() > before; }, 5000));
  EXPECT_EQ(page.Log().back().message, UM_VIEW_REFRESH);
  EXPECT_EQ(page.Log().back().wParam, 3050u);
  EXPECT_EQ(page.Log().back().lParam, 1);
  EXPECT_DOUBLE_EQ(pipelines.LookupTable(kCoronal)->GetWindow(), 0.00001);
  EXPECT_DOUBLE_EQ(pipelines.LookupTable(kCoronal)->GetLevel(), -300);
  workers.Stop();
  EXPECT_EQ(workers.ThreadId(kAxial), 0u);
}
