// The reslice workers' nerve and implant cutters: the same sections as the UI thread's managers
// make, and a flood of changes while the workers cut (headless).
#include <gtest/gtest.h>
#include <vtkIdList.h>

#include <vtkActor.h>
#include <vtkCylinderSource.h>
#include <vtkMapper.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkInformation.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkTriangleFilter.h>

#include <array>
#include <latch>
#include <optional>
#include <thread>
#include <vector>

#include "RampVolume.h"
#include "basics/StudyInfo.h"
#include "implant/ImplantManager.h"
#include "implant/ImplantTestScene.h"
#include "implant/ImplantViewHost.h"
#include "panorama/NerveManager.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/ThreadMessageBus.h"
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"
#include "workspaces/ct/ImplantSliceCutter.h"
#include "workspaces/ct/NerveSliceOverlays.h"
#include "workspaces/ct/SlicePipelines.h"
#include "workspaces/ct/SliceWorkers.h"
#include "workspaces/ct/WorkerSurfaceCopies.h"

using namespace ctslices;

namespace {

struct NoNerveViews : NerveViewHost {
  void AddTo3DView(vtkProp*) override {}
  void RemoveFrom3DView(vtkProp*) override {}
  void ClearWidgets(int) override {}
  void ClearCrossSectionNerves() override {}
};

/// A tilted plane through (1, 2, 0.3).
std::array<double, 16> TiltedAxes() {
  vtkNew<vtkTransform> turn;
  turn->RotateX(20);
  turn->RotateZ(30);
  std::array<double, 16> axes{};
  vtkMatrix4x4::DeepCopy(axes.data(), turn->GetMatrix());
  axes[3] = 1;
  axes[7] = 2;
  axes[11] = 0.3;
  return axes;
}

void AddNerve(NerveManager& nerves, std::initializer_list<std::array<double, 3>> points,
              int visible = 1) {
  NerveNode* nerve = nerves.AddNerve();
  nerve->record.DiameterMm = 2;
  nerve->record.Visible = visible;
  for (const auto& p : points) nerve->points->InsertNextPoint(p.data());
  ++nerves.nerveCount;
  nerves.UpdateTube(nerves.ListLength() - 1);
}

/// What the page publishes of the manager's nerves.
OverlaySnapshot Published(NerveManager& nerves) {
  OverlaySnapshot overlay;
  for (int i = 0; i < nerves.ListLength(); ++i) {
    NerveNode* nerve = nerves.GetNerve(i);
    OverlaySnapshot::Path path;
    for (vtkIdType k = 0; nerve->record.Visible && k < nerve->centreline->GetNumberOfPoints();
         ++k) {
      double p[3];
      nerve->centreline->GetPoint(k, p);
      path.points.push_back({p[0], p[1], p[2]});
      path.diameters.push_back(nerve->record.DiameterMm);
    }
    overlay.paths.push_back(path);
  }
  return overlay;
}

/// Bounds of the points an actor shows, each moved by its user matrix.
std::array<double, 6> ShownBounds(vtkActor* actor) {
  vtkPolyData* shown = vtkPolyData::SafeDownCast(actor->GetMapper()->GetInput());
  vtkMatrix4x4* matrix = actor->GetUserMatrix();
  vtkNew<vtkPoints> moved;
  for (vtkIdType i = 0; i < shown->GetNumberOfPoints(); ++i) {
    double p[4] = {0, 0, 0, 1}, q[4];
    shown->GetPoint(i, p);
    matrix->MultiplyPoint(p, q);
    moved->InsertNextPoint(q);
  }
  std::array<double, 6> b{};
  moved->GetBounds(b.data());
  return b;
}

void ExpectSameBounds(const double* a, const double* b) {
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], 1e-4) << i;
}

struct NerveScene {
  NerveScene() {
    AddNerve(nerves, {{-8, 0, 0}, {0, 1, 0.5}, {8, 0, 1}});
    AddNerve(nerves, {{0, -8, 0}, {0, 8, 0}}, 0);  // hidden
    AddNerve(nerves, {{-8, 3, -1}, {8, 3, 2}});
  }
  NoNerveViews views;
  NerveManager nerves{views};
};

}  // namespace

TEST(SliceOverlayCutters, WorkerNerveCutsEqualTheUiThreads) {
  NerveScene scene;
  const std::array<double, 16> axes = TiltedAxes();
  NerveSliceCutter cutter;
  vtkSmartPointer<vtkPolyData> section = cutter.Cut(Published(scene.nerves), 0, axes.data());
  ASSERT_TRUE(section);

  vtkNew<vtkCollection> actors;
  for (int i = 0; i < 3; ++i) {
    vtkNew<vtkActor> actor;
    actors->AddItem(actor);
  }
  OverlayView view;
  view.viewId = 3059;
  view.lineActors = actors;
  scene.nerves.CutBySlice(view, axes.data());
  for (int i : {0, 2}) {
    SCOPED_TRACE(i);
    auto* actor = vtkActor::SafeDownCast(actors->GetItemAsObject(i));
    vtkSmartPointer<vtkPolyData> piece = PathSection(section, i);
    ASSERT_TRUE(piece);
    ASSERT_TRUE(actor->GetVisibility());
    ExpectSameBounds(piece->GetBounds(), ShownBounds(actor).data());
  }
  EXPECT_FALSE(PathSection(section, 1));  // hidden: no cut on either path
  EXPECT_FALSE(vtkActor::SafeDownCast(actors->GetItemAsObject(1))->GetVisibility());

  // A second cut with unchanged paths gives the same section.
  vtkSmartPointer<vtkPolyData> again = cutter.Cut(Published(scene.nerves), 0, axes.data());
  ExpectSameBounds(section->GetBounds(), again->GetBounds());
}

TEST(SliceOverlayCutters, WorkerImplantSectionsEqualTheUiThreads) {
  ImplantSettingsScope settings(kDataKindCT, 3);
  RecordingImplantHost host;
  {
    ImplantManager implants(host);
    implants.ModelPolyData = CylinderModel(2, 10, 24);
    ImplantManager::AddAxisLine(implants.ModelPolyData);
    implants.CurrentImplant.ImplantLength = 10;
    const double at[3] = {1, 1, -5};
    implants.AddImplant(at);

    OverlaySnapshot overlay;
    for (const ImplantSnapshot& implant : implants.Snapshot()) {
      OverlaySnapshot::Pose pose;
      for (int k = 0; k < 3; ++k) {
        pose.matrix[4 * k + 2] = implant.record.AxisZ[k];
        pose.matrix[4 * k + 3] = implant.record.Center[k];
      }
      pose.length = implant.record.ImplantLength;
      pose.surface = implant.surface;
      overlay.poses.push_back(pose);
    }
    const std::array<double, 16> axes = TiltedAxes();
    ImplantSliceCutter cutter(3);
    vtkSmartPointer<vtkPolyData> section = cutter.Cut(overlay, 0, axes.data());
    ASSERT_TRUE(section);

    vtkNew<vtkCollection> handles;
    OverlayView view;
    view.viewId = 3048;
    view.handleWidgets = handles;
    implants.ShowSectionsInSliceView(view, axes.data());
    ASSERT_EQ(handles->GetNumberOfItems(), 1);
    auto* widget = vtkAbstractWidget::SafeDownCast(handles->GetItemAsObject(0));
    auto* rep = vtkZePolygonalHandleRepresentation3D::SafeDownCast(widget->GetRepresentation());
    vtkSmartPointer<vtkPolyData> piece = PathSection(section, 0);
    ASSERT_TRUE(piece);
    ExpectSameBounds(piece->GetBounds(), rep->GetHandle()->GetBounds());
    // The plane crosses the model's axis line too: no vertex joins the outline's lines, which
    // the handle's picker reads as cells of two points or more.
    EXPECT_EQ(section->GetNumberOfVerts(), 0);
    EXPECT_EQ(rep->GetHandle()->GetNumberOfVerts(), 0);
    vtkNew<vtkIdList> ids;
    for (vtkIdType c = 0; c < piece->GetNumberOfCells(); ++c) {
      piece->GetCellPoints(c, ids);
      EXPECT_GE(ids->GetNumberOfIds(), 2) << c;
    }
  }
}

namespace {

/// Two implants as the page publishes them, with surfaces nobody has cut yet.
OverlaySnapshot FreshImplants() {
  OverlaySnapshot overlay;
  for (double x : {-3.0, 3.0}) {
    OverlaySnapshot::Pose pose;
    pose.matrix[3] = x;
    pose.length = 10;
    pose.surface = CylinderModel(2, 10, 24);
    overlay.poses.push_back(pose);
  }
  return overlay;
}

}  // namespace

// The three workers cut one published snapshot at once: a cut must not build cells or pipeline
// information into the surfaces it shares with the others (it did, racing them into a crash).
TEST(SliceOverlayCutters, ImplantCutsLeaveThePublishedSurfacesAsTheyWere) {
  const OverlaySnapshot overlay = FreshImplants();
  std::vector<vtkMTimeType> information;
  for (const auto& pose : overlay.poses) {
    ASSERT_TRUE(pose.surface->NeedToBuildCells());
    information.push_back(pose.surface->GetInformation()->GetMTime());
  }
  const std::array<double, 16> axes = TiltedAxes();
  ImplantSliceCutter cutter(3);
  ASSERT_TRUE(cutter.Cut(overlay, 0, axes.data()));
  for (size_t i = 0; i < overlay.poses.size(); ++i) {
    EXPECT_TRUE(overlay.poses[i].surface->NeedToBuildCells()) << i;
    EXPECT_EQ(overlay.poses[i].surface->GetInformation()->GetMTime(), information[i]) << i;
  }

  // Three cutters on three threads, started together on fresh snapshots, all get the section.
  vtkSmartPointer<vtkPolyData> expected = ImplantSliceCutter(3).Cut(FreshImplants(), 0, axes.data());
  for (int round = 0; round < 20; ++round) {
    const OverlaySnapshot shared = FreshImplants();
    std::latch start(3);
    std::array<vtkSmartPointer<vtkPolyData>, 3> sections;
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w)
      workers.emplace_back([&, w] {
        ImplantSliceCutter own(3);
        start.arrive_and_wait();
        sections[w] = own.Cut(shared, 0, axes.data());
      });
    for (std::thread& worker : workers) worker.join();
    for (const auto& section : sections) {
      ASSERT_TRUE(section);
      ExpectSameBounds(section->GetBounds(), expected->GetBounds());
    }
  }
}

// The workers get copies of the manager's surfaces, made once per surface.
TEST(SliceOverlayCutters, WorkerSurfaceCopiesAreMadeOncePerSurface) {
  WorkerSurfaceCopies copies;
  EXPECT_FALSE(copies.CopyOf(nullptr));
  vtkSmartPointer<vtkPolyData> first = CylinderModel(2, 10, 8), second = CylinderModel(1, 8, 8);
  vtkSmartPointer<vtkPolyData> copy = copies.CopyOf(first);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.Get(), first.Get());
  EXPECT_EQ(copy->GetNumberOfPoints(), first->GetNumberOfPoints());
  EXPECT_NE(copy->GetPoints(), first->GetPoints());  // no array shared with the UI thread
  EXPECT_EQ(copies.CopyOf(first), copy);             // asked twice in one publication
  copies.EndPublication();
  EXPECT_EQ(copies.CopyOf(first), copy);  // unchanged since the last one
  EXPECT_NE(copies.CopyOf(second), copy);
  copies.EndPublication();
  copies.CopyOf(second);
  copies.EndPublication();  // first was left out: its copy goes
  EXPECT_NE(copies.CopyOf(first), copy);

  // A surface changed in place (same object) is copied again, with its new points.
  copies.EndPublication();
  vtkSmartPointer<vtkPolyData> before = copies.CopyOf(first);
  copies.EndPublication();
  first->DeepCopy(second);
  vtkSmartPointer<vtkPolyData> after = copies.CopyOf(first);
  EXPECT_NE(after, before);
  EXPECT_DOUBLE_EQ(after->GetBounds()[1], second->GetBounds()[1]);
}

class OverlayFloodTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::InstallMessageBus(&bus_); }
  void TearDown() override {
    plat::PumpMessages();
    plat::InstallMessageBus(nullptr);
  }
  plat::ThreadMessageBus bus_;
};

// Changes published faster than the workers cut: every cut reads one whole snapshot, and once
// the last notice is through each view shows the cut of the last one.
TEST_F(OverlayFloodTest, WorkersCutTheLastPublishedNervesAfterAFlood) {
  NerveScene scene;
  SlicePipelines pipelines;
  SliceWorkers workers(pipelines, 0);
  SliceWorkerHooks hooks;
  hooks.cutters[kOverlayNerves] = [](int) { return std::make_unique<NerveSliceCutter>(); };
  workers.SetHooks(hooks);
  workers.Start();
  pipelines.SetVolume(ctslicestest::MakeRampVolume(), 400, 40);
  int shown = 0;
  pipelines.SetOverlayShown([&](int, int) { ++shown; });
  for (int round = 0; round < 60; ++round) {
    NerveNode* nerve = scene.nerves.GetNerve(0);
    const double p[3] = {0, 1, 0.5 + 0.01 * round};
    nerve->points->SetPoint(1, p);
    scene.nerves.UpdateTube(0);
    pipelines.PublishOverlay(kOverlayNerves, Published(scene.nerves));
    for (int slice = 0; slice < 3; ++slice) {
      plat::PostThreadMessage(workers.ThreadId(slice), UM_NERVES_CHANGED, 0, 0);
      if (round % 7 == 0) workers.RequestReslice(slice);
    }
    plat::PumpMessages();
  }
  // One more notice each, and the UI thread drains what the workers send.
  for (int slice = 0; slice < 3; ++slice)
    plat::PostThreadMessage(workers.ThreadId(slice), UM_NERVES_CHANGED, 0, 0);
  workers.Stop();
  EXPECT_GE(shown, 3);

  NerveSliceCutter reference;
  const OverlaySnapshot last = Published(scene.nerves);
  for (int slice = 0; slice < 3; ++slice) {
    SCOPED_TRACE(slice);
    double axes[16];
    ResliceAxesMatrix(pipelines.State().axes[slice], pipelines.State().cross, axes);
    vtkSmartPointer<vtkPolyData> expected = reference.Cut(last, slice, axes);
    vtkPolyData* got = pipelines.Overlay(slice, kOverlayNerves);
    ASSERT_EQ(!expected, !got);
    if (expected) ExpectSameBounds(expected->GetBounds(), got->GetBounds());
  }
}
