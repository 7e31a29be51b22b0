// The slice chains and their reslice workers, headless (ThreadMessageBus; no window opens).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageReslice.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkWindowLevelLookupTable.h>

#include "RampVolume.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/ThreadMessageBus.h"
#include "platform/core/VolumeLock.h"
#include "workspaces/ct/SlicePipelines.h"
#include "support/RunUntilDone.h"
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

// A view keeps its picture while the cross moves within its plane (its own marker dragged):
// nothing is resliced, coloured or uploaded again, yet picks map through the new cross. A move
// off the plane, a new turn or a changed volume reslice anew.
TEST_F(SlicePipelinesTest, AMoveWithinThePlaneKeepsTheImageAndTakesTheNewCross) {
  auto volume = MakeRampVolume();
  SlicePipelines pipelines;
  pipelines.SetVolume(volume, 2000, 500);
  for (int slice = 0; slice < 3; ++slice) pipelines.ResliceNow(slice);
  // The view's worker runs the same reslice: this thread changes it only under VolumeLock.
  int unlockedChanges = 0;
  vtkNew<vtkCallbackCommand> change;
  change->SetClientData(&unlockedChanges);
  change->SetCallback([](vtkObject*, unsigned long, void* unlocked, void*) {
    bool held = false;
    std::thread([&held] {
      held = !plat::VolumeLock().try_lock();
      if (!held) plat::VolumeLock().unlock();
    }).join();
    if (!held) ++*static_cast<int*>(unlocked);
  });
  pipelines.Reslice(kAxial)->AddObserver(vtkCommand::ModifiedEvent, change);
  pipelines.Reslice(kAxial)->GetResliceAxes()->AddObserver(vtkCommand::ModifiedEvent, change);
  const auto moveAndReslice = [&](const double by[3]) {
    vtkSmartPointer<vtkImageData> before = pipelines.ShownImage(kAxial);
    SliceState state = pipelines.State();
    for (int i = 0; i < 3; ++i) state.cross[i] += by[i];
    pipelines.Publish(state);
    pipelines.ResliceNow(kAxial);
    double expected[16];
    ResliceAxesMatrix(state.axes[kAxial], state.cross, expected);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pipelines.ShownAxes(kAxial)[i], expected[i]) << i;
    ExpectShowsPlane(pipelines, kAxial);
    return pipelines.ShownImage(kAxial) == before.Get();
  };
  const double inPlane[3] = {1.3, -0.7, 0};
  EXPECT_TRUE(moveAndReslice(inPlane));
  const double offPlane[3] = {0.4, 0, 0.25};
  EXPECT_FALSE(moveAndReslice(offPlane));
  volume->Modified();  // the volume was edited in place
  EXPECT_FALSE(moveAndReslice(inPlane));
  EXPECT_TRUE(moveAndReslice(inPlane));
  EXPECT_EQ(unlockedChanges, 0);

  SliceState turned = pipelines.State();
  RotateOtherViews(turned, kSagittal, 12);
  pipelines.Publish(turned);
  vtkSmartPointer<vtkImageData> upright = pipelines.ShownImage(kAxial);
  pipelines.ResliceNow(kAxial);
  EXPECT_NE(pipelines.ShownImage(kAxial), upright.Get());
  ExpectShowsPlane(pipelines, kAxial);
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

TEST_F(SlicePipelinesTest, WorkersResliceAndSendWindowLevel) {
  PageDouble page;
  SlicePipelines pipelines(page.GetSafeHwnd());
  SliceWorkers workers(pipelines, page.GetSafeHwnd());
  workers.Start();
  for (int slice = 0; slice < 3; ++slice) EXPECT_NE(workers.ThreadId(slice), 0u);

  // Before the first pipelines a worker does nothing.
  plat::PostThreadMessage(workers.ThreadId(kAxial), UM_RESLICE_AXIAL, 0, 0);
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
  testsupport::RunUntilDone([&] { return pipelines.FirstSlicesShown(); }, "the first slices");
  for (int slice = 0; slice < 3; ++slice) ExpectShowsPlane(pipelines, slice);
  int updates = 0;
  for (const Received& r : page.Log()) {
    if (r.message == UM_SLICE_UPDATED) {
      ++updates;
      EXPECT_EQ(r.lParam, 0);
    }
  }
  EXPECT_EQ(updates, 3);

  // Window/level through a worker reaches the table on this thread, then a repaint.
  const size_t before = page.Log().size();
  plat::PostThreadMessage(workers.ThreadId(kCoronal), UM_WINDOW_LEVEL, 0, -300);
  testsupport::RunUntilDone([&] { return page.Log().size() > before; }, "the coronal refresh");
  EXPECT_EQ(page.Log().back().message, UM_VIEW_REFRESH);
  EXPECT_EQ(page.Log().back().wParam, 3050u);
  EXPECT_EQ(page.Log().back().lParam, 1);
  EXPECT_DOUBLE_EQ(pipelines.LookupTable(kCoronal)->GetWindow(), 0.00001);
  EXPECT_DOUBLE_EQ(pipelines.LookupTable(kCoronal)->GetLevel(), -300);
  workers.Stop();
  EXPECT_EQ(workers.ThreadId(kAxial), 0u);
}

namespace {

/// What one cut saw: where it ran, with which cutter, and the snapshot and plane it got.
struct CutSeen {
  int slice = -1;
  ThreadId thread = 0;
  const void* cutter = nullptr;
  size_t points = 0;
  double firstDiameter = 0;
  size_t poses = 0;
  double origin[3] = {};
  vtkPolyData* result = nullptr;
};

/// Stands in for a nerve or implant cutter: one point per canal point, recorded cut by cut.
class RecordingCutter : public SliceOverlayCutter {
 public:
  RecordingCutter(std::mutex& mutex, std::vector<CutSeen>& seen) : mutex_(mutex), seen_(seen) {}
  vtkSmartPointer<vtkPolyData> Cut(const OverlaySnapshot& snapshot, int slice,
                                   const double axes[16]) override {
    auto section = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    for (const OverlaySnapshot::Path& path : snapshot.paths)
      for (const auto& p : path.points) points->InsertNextPoint(p.data());
    section->SetPoints(points);
    CutSeen cut;
    cut.slice = slice;
    cut.thread = plat::GetCurrentThreadId();
    cut.cutter = this;
    cut.points = points->GetNumberOfPoints();
    cut.firstDiameter = snapshot.paths.empty() ? 0 : snapshot.paths[0].diameters.at(0);
    cut.poses = snapshot.poses.size();
    cut.origin[0] = axes[3];
    cut.origin[1] = axes[7];
    cut.origin[2] = axes[11];
    cut.result = section;
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(cut);
    return section;
  }

 private:
  std::mutex& mutex_;
  std::vector<CutSeen>& seen_;
};

OverlaySnapshot OneCanal(size_t points, double diameter) {
  OverlaySnapshot overlay;
  OverlaySnapshot::Path path;
  for (size_t i = 0; i < points; ++i) {
    path.points.push_back({static_cast<double>(i), 1, 2});
    path.diameters.push_back(diameter);
  }
  overlay.paths.push_back(path);
  overlay.poses.emplace_back();
  return overlay;
}

}  // namespace

// Cutters come after the page is built: each worker makes its own on its own thread, cuts what
// the UI thread last published with the plane of its slice, and hands over a section nobody
// else holds.
TEST_F(SlicePipelinesTest, WorkersCutPublishedOverlaysWithTheirOwnCuttersAndHandThemBack) {
  PageDouble page;
  SlicePipelines pipelines(page.GetSafeHwnd());
  SliceWorkers workers(pipelines, page.GetSafeHwnd());
  workers.Start();
  auto volume = MakeRampVolume();
  pipelines.SetVolume(volume, 400, 40);
  std::vector<std::pair<int, int>> shownOnUi;  // (slice, kind) in the order they arrived
  const ThreadId uiThread = plat::GetCurrentThreadId();
  pipelines.SetOverlayShown([&](int slice, int kind) {
    EXPECT_EQ(plat::GetCurrentThreadId(), uiThread);
    shownOnUi.emplace_back(slice, kind);
  });

  // Without cutters a nerve notice cuts nothing and repaints nothing.
  plat::PostThreadMessage(workers.ThreadId(kAxial), UM_NERVES_CHANGED, 0, 0);
  plat::PostThreadMessage(workers.ThreadId(kAxial), UM_RESLICE_AXIAL, 0, 0);
  testsupport::RunUntilDone([&] { return pipelines.ShownImage(kAxial) != nullptr; },
                            "the axial slice");
  EXPECT_TRUE(shownOnUi.empty());
  EXPECT_EQ(pipelines.Overlay(kAxial, kOverlayNerves), nullptr);

  std::mutex mutex;
  std::vector<CutSeen> seen;
  std::atomic<int> made{0};
  SliceWorkerHooks hooks;
  hooks.cutters[kOverlayNerves] = [&](int) {
    ++made;
    return std::make_unique<RecordingCutter>(mutex, seen);
  };
  workers.SetHooks(hooks);
  OverlaySnapshot canal = OneCanal(2, 1.5);
  canal.members = {7};  // the sections are shown only with the stamp of this member list
  pipelines.PublishOverlay(kOverlayNerves, canal);
  canal.paths[0].points.emplace_back();  // the UI's own copy changes; the published one stays
  SliceState moved = pipelines.State();
  moved.cross[0] = 3;
  pipelines.Publish(moved);

  for (int slice = 0; slice < 3; ++slice)
    plat::PostThreadMessage(workers.ThreadId(slice), UM_NERVES_CHANGED, 0, 0);
  // Each worker repaints its view once its section is in place (the repaint follows it).
  testsupport::RunUntilDone(
      [&] {
        int refreshes = 0;
        for (const Received& r : page.Log()) {
          if (r.message != UM_VIEW_REFRESH || r.lParam != 1) continue;
          const int slice = SliceOfViewId(r.wParam);
          EXPECT_NE(pipelines.Overlay(slice, kOverlayNerves), nullptr);
          ++refreshes;
        }
        return refreshes == 3;
      },
      "each view's repaint after its section");
  EXPECT_EQ(shownOnUi.size(), 3u);
  const void* sagittalCutter = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(seen.size(), 3u);
    std::vector<const void*> cutters;
    for (const CutSeen& cut : seen) {
      SCOPED_TRACE(cut.slice);
      EXPECT_EQ(cut.thread, workers.ThreadId(cut.slice));
      EXPECT_EQ(cut.points, 2u);
      EXPECT_DOUBLE_EQ(cut.firstDiameter, 1.5);
      EXPECT_EQ(cut.poses, 1u);
      EXPECT_DOUBLE_EQ(cut.origin[0], 3);  // the published plane
      vtkPolyData* section = pipelines.Overlay(cut.slice, kOverlayNerves);
      EXPECT_EQ(section, cut.result);
      ASSERT_NE(section, nullptr);
      EXPECT_EQ(section->GetReferenceCount(), 1);  // the chain's alone
      cutters.push_back(cut.cutter);
      if (cut.slice == kSagittal) sagittalCutter = cut.cutter;
    }
    std::sort(cutters.begin(), cutters.end());
    EXPECT_EQ(std::unique(cutters.begin(), cutters.end()), cutters.end());
  }
  EXPECT_EQ(made.load(), 3);

  // A reslice brings the section cut with the plane of the image it carries.
  shownOnUi.clear();
  std::vector<double> axesWhenShown;
  pipelines.SetOverlayShown([&](int slice, int kind) {
    shownOnUi.emplace_back(slice, kind);
    axesWhenShown.assign(pipelines.ShownAxes(slice), pipelines.ShownAxes(slice) + 16);
  });
  moved.cross[0] = -2;
  pipelines.Publish(moved);
  plat::PostThreadMessage(workers.ThreadId(kSagittal), UM_RESLICE_SAGITTAL, 0, 0);
  testsupport::RunUntilDone([&] { return !shownOnUi.empty(); }, "the sagittal section");
  ASSERT_EQ(axesWhenShown.size(), 16u);
  EXPECT_DOUBLE_EQ(axesWhenShown[3], -2);
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_DOUBLE_EQ(seen.back().origin[0], -2);
    EXPECT_EQ(seen.back().cutter, sagittalCutter);  // a worker keeps its cutter between cuts
  }
  EXPECT_EQ(made.load(), 3);

  // New hooks: each worker drops its cutter and makes a new one; an empty kind cuts nothing.
  workers.SetHooks({});
  const size_t logged = page.Log().size();
  plat::PostThreadMessage(workers.ThreadId(kCoronal), UM_NERVES_CHANGED, 0, 0);
  plat::PostThreadMessage(workers.ThreadId(kCoronal), UM_IMPLANTS_CHANGED, 0, 0);
  plat::PostThreadMessage(workers.ThreadId(kCoronal), UM_RESLICE_CORONAL, 0, 0);
  // The worker takes its queue in order: whatever the two notices sent comes before the slice.
  testsupport::RunUntilDone(
      [&] {
        const auto log = page.Log();
        return log.size() > logged && log.back().message == UM_SLICE_UPDATED;
      },
      "the coronal slice after the notices");
  EXPECT_EQ(page.Log().size(), logged + 1);  // only the slice update
  workers.Stop();

  // A new data set takes the old sections with it.
  pipelines.SetVolume(volume, 400, 40);
  for (int slice = 0; slice < 3; ++slice)
    EXPECT_EQ(pipelines.Overlay(slice, kOverlayNerves), nullptr);
}

TEST_F(SlicePipelinesTest, SectionsCutForAnotherMemberListAreDroppedOnArrival) {
  SlicePipelines pipelines;
  pipelines.SetVolume(MakeRampVolume(), 400, 40);
  pipelines.ResliceNow(kAxial);
  int shown = 0;
  pipelines.SetOverlayShown([&](int, int) { ++shown; });
  const auto Publish = [&](std::vector<uint64_t> members) {
    OverlaySnapshot overlay;
    overlay.paths.resize(members.size());
    overlay.members = std::move(members);
    pipelines.PublishOverlay(kOverlayNerves, overlay);
    return pipelines.Snapshot().OverlayOf(kOverlayNerves).layout;
  };
  const auto Arrive = [&](int layout) {
    SliceOverlaySection section;
    section.kind = kOverlayNerves;
    section.section = vtkSmartPointer<vtkPolyData>::New();
    section.layout = layout;
    section.load = pipelines.Snapshot().load;
    // Cut for the plane the view shows: only the member list differs.
    std::copy(pipelines.ShownAxes(kAxial), pipelines.ShownAxes(kAxial) + 16, section.axes);
    const LRESULT taken =
        pipelines.WindowProc(UM_NERVES_CHANGED, 3048, reinterpret_cast<LPARAM>(&section));
    return taken == 1 && pipelines.Overlay(kAxial, kOverlayNerves) == section.section.Get();
  };
  const int both = Publish({11, 12});
  EXPECT_TRUE(Arrive(both));
  // A move of the same nerves keeps the stamp: a drag's sections keep arriving.
  EXPECT_EQ(Publish({11, 12}), both);
  EXPECT_TRUE(Arrive(both));
  // Nerve 11 removed: path 0 of the earlier cut is not nerve 0 any more.
  const int one = Publish({12});
  EXPECT_NE(one, both);
  vtkPolyData* before = pipelines.Overlay(kAxial, kOverlayNerves);
  EXPECT_FALSE(Arrive(both));
  EXPECT_EQ(pipelines.Overlay(kAxial, kOverlayNerves), before);
  // So is a slice whose sections were cut for the earlier list: the image shows, not its cut.
  SliceImage image;
  image.image = vtkSmartPointer<vtkImageData>::New();
  image.image->SetDimensions(2, 2, 1);
  image.image->AllocateScalars(VTK_SHORT, 1);
  image.overlays[kOverlayNerves] = vtkSmartPointer<vtkPolyData>::New();
  image.overlayCut[kOverlayNerves] = true;
  image.overlayLayout[kOverlayNerves] = both;
  image.load = pipelines.Snapshot().load;
  std::copy(pipelines.ShownAxes(kAxial), pipelines.ShownAxes(kAxial) + 16, image.axes);
  const int shownBefore = shown;
  pipelines.Show(kAxial, image);
  EXPECT_EQ(pipelines.ShownImage(kAxial), image.image.Get());
  EXPECT_EQ(pipelines.Overlay(kAxial, kOverlayNerves), before);
  EXPECT_EQ(shown, shownBefore);
  EXPECT_TRUE(Arrive(one));
}

// The picture of a view depends on its plane only: a cross moved within the plane (as the
// view's own marker moves it) reslices to the very same pixels, upright or turned.
TEST(SliceResliceTest, AMoveWithinThePlaneKeepsThePixels) {
  vtkNew<vtkImageData> volume;
  volume->SetDimensions(40, 36, 30);
  volume->SetSpacing(0.3, 0.3, 0.45);
  volume->SetOrigin(-6, -5.4, -6.5);
  volume->AllocateScalars(VTK_SHORT, 1);
  auto* values = static_cast<short*>(volume->GetScalarPointer());
  unsigned seed = 7;
  for (vtkIdType i = 0; i < volume->GetNumberOfPoints(); ++i) {
    seed = seed * 1103515245u + 12345u;
    values[i] = static_cast<short>((seed >> 16) % 3000) - 1000;
  }
  for (const double turn : {0.0, 23.0}) {
    SliceState state = DefaultSliceState();
    if (turn != 0) RotateOtherViews(state, kSagittal, turn);
    for (int slice = 0; slice < 3; ++slice) {
      const PlaneAxes& axes = state.axes[slice];
      double before[16], after[16];
      auto reslice = NewViewReslice();
      vtkSmartPointer<vtkImageData> first = ResliceToImage(reslice, volume, state, slice, before);
      SliceState moved = state;
      for (int i = 0; i < 3; ++i) moved.cross[i] += 1.37 * axes.x[i] - 0.61 * axes.y[i];
      vtkSmartPointer<vtkImageData> second =
          ResliceToImage(NewViewReslice(), volume, moved, slice, after);
      ASSERT_EQ(first->GetNumberOfPoints(), second->GetNumberOfPoints()) << slice << " " << turn;
      int differing = 0;
      for (vtkIdType id = 0; id < first->GetNumberOfPoints(); ++id)
        differing += first->GetPointData()->GetScalars()->GetComponent(id, 0) !=
                     second->GetPointData()->GetScalars()->GetComponent(id, 0);
      EXPECT_EQ(differing, 0) << "slice " << slice << " turn " << turn;
      double o1[3], o2[3];
      first->GetOrigin(o1);
      second->GetOrigin(o2);
      EXPECT_NEAR(o1[0], o2[0], 1e-9);
      EXPECT_NEAR(o1[1], o2[1], 1e-9);
    }
  }
}
