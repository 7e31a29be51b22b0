// The implant manager without a display: planting, replacing, the list, the collision
// warning, snapshots for the reslice threads and a project round trip.
#include <gtest/gtest.h>

#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkCutter.h>
#include <vtkCylinderSource.h>
#include <vtkOutputWindow.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkProperty.h>
#include <vtkTransform.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "ImplantTestScene.h"
#include "data/archive/ArchiveTestTools.h"
#include "data/archive/FakeSolutionModels.h"
#include "data/archive/SolutionLoader.h"
#include "data/archive/SolutionModels.h"
#include "data/archive/SolutionSaver.h"
#include "panorama/PanGeometry.h"
#include "panorama/PanViewPorts.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"
#include "widgets/vtkZeImplant3DHandleWidget.h"
#include "widgets/vtkZeTranslationRepresentation.h"
#include "widgets/vtkZeTranslationWidget.h"

namespace {

// The tolerance is absolute, 1e-9 in the units of the coordinates, so it suits exact placements
// and not geometry that has been through rounding. Each component is checked on its own and a
// mismatch does not stop the test; actual must point to at least three doubles.
void ExpectVector(const double* actual, std::array<double, 3> expected, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-9) << what << " [" << k << "]";
}

// The middle of the axis-aligned box. The axis line sticks out equally at both ends of an implant,
// so it does not shift this point and the result can be compared with the record's centre.
std::array<double, 3> BoundsCentre(vtkPolyData* poly) {
  double b[6];
  poly->GetBounds(b);
  return {(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2};
}

/// Counts the VTK errors and warnings that reach the output window while it lives.
struct VtkComplaints {
  // The member initialisers below have run before this body, so count is zero and callback exists.
  // The observer keeps the address of count, so an instance must stay where it was built and not
  // be copied.
  VtkComplaints() {
    callback->SetClientData(&count);
    // The lambda captures nothing, as it has to convert to a plain function pointer; the counter
    // reaches it through the client data.
    callback->SetCallback(
        [](vtkObject*, unsigned long, void* client, void*) { ++*static_cast<int*>(client); });
    window = vtkOutputWindow::GetInstance();
    tags[0] = window->AddObserver(vtkCommand::ErrorEvent, callback);
    tags[1] = window->AddObserver(vtkCommand::WarningEvent, callback);
  }
  ~VtkComplaints() {
    // The output window is shared by the whole process and outlives this object. An observer left
    // on it would add to a count that no longer exists.
    for (unsigned long tag : tags) window->RemoveObserver(tag);
  }
  int count = 0;
  vtkNew<vtkCallbackCommand> callback;
  vtkOutputWindow* window = nullptr;
  unsigned long tags[2] = {0, 0};
};

/// Loads the implants of the project at place into manager, as the program's loader does.
void LoadImplants(ImplantManager& manager, const SolutionPlace& place, RecordingUi& ui) {
  SolutionSinks sinks;
  // Only the implant sink is set, so the manager passed in is what the test looks at after the
  // load.
  sinks.implants = &manager;
  SolutionLoader(place, {}, ui).Load(sinks, kDataKindCT);
}

// The members are built in this order and destroyed in reverse: manager is given host when it is
// built, so host must be declared before it and is still there when manager goes.
struct ManagerTest : ::testing::Test {
  ImplantSettingsScope settings;
  RecordingImplantHost host;
  ImplantManager manager{host};

  // Chooses a model and its library row, then plants at the point as a click would. The node
  // returned is the one at the end of the list, so if nothing was planted the caller would get an
  // earlier node where there is one; tests that depend on the planting check Count too.
  ImplantNode* Plant(double x, double y, double z, double length = 10, double width = 4) {
    Choose(manager, LibraryRow(length), width);
    const double p[3] = {x, y, z};
    manager.AddImplant(p);
    return manager.GetNode(manager.Count - 1);
  }
};

}  // namespace

TEST_F(ManagerTest, StartsEmptyWithTheToothColour) {
  EXPECT_EQ(manager.Count, 0);
  EXPECT_EQ(manager.SelectedIndex, -1);
  EXPECT_EQ(manager.GetNode(0), nullptr);
  EXPECT_DOUBLE_EQ(manager.PlantColor[0], 1.0);
  EXPECT_DOUBLE_EQ(manager.PlantColor[1], 128 / 255.0);
  EXPECT_DOUBLE_EQ(manager.PlantColor[2], 0.0);
}

TEST_F(ManagerTest, AxisLineRunsBeyondBothEnds) {
  auto model = BoxModel(4, 10);  // z from -5 to 5, line length 3
  const vtkIdType pointsBefore = model->GetNumberOfPoints();
  ImplantManager::AddAxisLine(model);
  ASSERT_EQ(model->GetNumberOfPoints(), pointsBefore + 2);
  ASSERT_EQ(model->GetNumberOfLines(), 1);
  // Each end lies one line length outside the model: 5 + 3 = 8 at the top and -5 - 3 = -8 at the
  // bottom. The top point is appended first, and the normals checked in the next test rely on the
  // same order.
  ExpectVector(model->GetPoint(pointsBefore), {0, 0, 8}, "top");
  ExpectVector(model->GetPoint(pointsBefore + 1), {0, 0, -8}, "bottom");
  ImplantManager::AddAxisLine(model);  // into the existing line cells
  EXPECT_EQ(model->GetNumberOfLines(), 2);
  auto empty = vtkSmartPointer<vtkPolyData>::New();
  // A model without points has no ends to draw a line from, so it must come back untouched.
  ImplantManager::AddAxisLine(empty);
  EXPECT_EQ(empty->GetNumberOfPoints(), 0);
}

TEST_F(ManagerTest, AxisLineEndsCarryPointDataSoNormalsSurviveThePlanting) {
  // A model as a source gives it: normals and texture coordinates per point.
  vtkNew<vtkCylinderSource> cylinder;
  cylinder->SetRadius(2);
  cylinder->SetHeight(10);
  vtkNew<vtkTransform> upright;
  // A quarter turn about x carries y onto z, the long axis that AddAxisLine works along. The
  // cylinder then runs from z -5 to 5.
  upright->RotateX(90);  // the source's axis is y
  vtkNew<vtkTransformPolyDataFilter> turned;
  turned->SetInputConnection(cylinder->GetOutputPort());
  turned->SetTransform(upright);
  turned->Update();
  auto model = vtkSmartPointer<vtkPolyData>::New();
  // AddAxisLine changes the model in place, so it gets a copy and not the data owned by the
  // filter.
  model->DeepCopy(turned->GetOutput());
  ASSERT_NE(model->GetPointData()->GetNormals(), nullptr);
  ASSERT_NE(model->GetPointData()->GetTCoords(), nullptr);

  // Counting starts only once the model is built and lasts to the end of the test, so it covers
  // adding the line, planting, cutting and showing the sections.
  VtkComplaints complaints;
  ImplantManager::AddAxisLine(model);
  const vtkIdType count = model->GetNumberOfPoints();
  vtkPointData* data = model->GetPointData();
  // VTK expects one tuple per point in every point array. If the two new points came without
  // tuples, a filter reading the arrays by point index would run past their end.
  for (int a = 0; a < data->GetNumberOfArrays(); ++a)
    EXPECT_EQ(data->GetAbstractArray(a)->GetNumberOfTuples(), count) << a;
  ExpectVector(data->GetNormals()->GetTuple3(count - 2), {0, 0, 1}, "top normal");
  ExpectVector(data->GetNormals()->GetTuple3(count - 1), {0, 0, -1}, "bottom normal");
  EXPECT_EQ(data->GetTCoords()->GetTuple2(count - 1)[0], 0);

  // Planted, turned and cut with its data, as the crown and the sections do: no complaint.
  manager.ModelPolyData = model;
  // The row and the model are set directly here, because the model under test must be the cylinder
  // with its normals.
  manager.CurrentImplant = LibraryRow(10);
  const double at[3] = {1, 2, 3};
  manager.AddImplant(at);
  ImplantNode* node = manager.GetNode(0);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Surface->GetPointData()->GetNormals()->GetNumberOfTuples(),
            node->Surface->GetNumberOfPoints());
  vtkNew<vtkPlane> plane;
  // On CT the click is the lower end, so half the length of 10 above it is the implant's centre: 3
  // + 5 = 8.
  plane->SetOrigin(at[0], at[1], at[2] + 5);
  plane->SetNormal(0, 0, 1);
  vtkNew<vtkCutter> cutter;
  cutter->SetCutFunction(plane);
  cutter->SetInputData(node->Surface);
  cutter->Update();
  // The axis line crosses the plane in a single point, so more than two points show that the wall
  // was cut as well.
  EXPECT_GT(cutter->GetOutput()->GetNumberOfPoints(), 2);
  vtkNew<vtkCollection> handles;
  OverlayView view;
  view.viewId = 3048;
  view.handleWidgets = handles;
  // A 4x4 matrix by rows: the slice axes are the world axes and the last column holds the origin,
  // placed at the implant's centre so that the slice crosses it.
  const double axes[16] = {1, 0, 0, at[0], 0, 1, 0, at[1], 0, 0, 1, at[2] + 5, 0, 0, 0, 1};
  manager.ShowSectionsInSliceView(view, axes);
  EXPECT_EQ(handles->GetNumberOfItems(), 1);
  EXPECT_EQ(complaints.count, 0);
}

TEST_F(ManagerTest, PlantingOnCtPutsTheLowerEndOnTheClick) {
  ImplantNode* node = Plant(10, 20, 30);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(manager.Count, 1);
  EXPECT_EQ(manager.SelectedIndex, 0);
  // The centre sits half a length above the click: 30 + 10 / 2 = 35.
  ExpectVector(node->record.Center, {10, 20, 35}, "centre");
  EXPECT_STREQ(node->CrownRep->GetLabelText(), "1");
  EXPECT_EQ(node->record.ModelNumber, u"NX-10");
  EXPECT_EQ(node->record.ImplantColor[0], 0x80);
  EXPECT_EQ(node->record.ImplantColor[2], 0x20);
  double bounds[6];
  node->Surface->GetBounds(bounds);
  EXPECT_NEAR(bounds[4], 30 - 3, 1e-9);  // the model's end plus the axis line
  EXPECT_NEAR(bounds[5], 40 + 3, 1e-9);
  double colour[3];
  node->CrownRep->GetProperty()->GetColor(colour);
  // A newly planted crown shows the manager's planting colour, while the record keeps the library
  // colour checked above. The two differ here: red is 1.0 on screen and 0x80 in the record.
  EXPECT_DOUBLE_EQ(colour[0], manager.PlantColor[0]);
  EXPECT_EQ(host.posts, 1);
  EXPECT_EQ(host.listRefreshes, 1);
  EXPECT_GE(host.renders, 1);

  Plant(0, 0, 0);
  EXPECT_EQ(manager.SelectedIndex, 1);
  EXPECT_STREQ(manager.GetNode(1)->CrownRep->GetLabelText(), "2");
  // A negative index gives the first node, while an index at or past the end gives null. Code that
  // must refuse negative indices cannot leave that to GetNode.
  EXPECT_EQ(manager.GetNode(-4), manager.GetNode(0));
  EXPECT_EQ(manager.GetNode(2), nullptr);
}

TEST_F(ManagerTest, PlantingOnA2DImageLaysTheImplantInThePlane) {
  // The data kind decides how an implant is laid down, so it has to be set before the planting.
  StudyInfo.DataKind = kDataKindPanoramic;
  ImplantNode* node = Plant(10, 20, 0);
  // Unlike on CT, the click is the centre itself and no half length is added.
  ExpectVector(node->record.Center, {10, 20, 0}, "centre");
  ExpectVector(node->record.AxisZ, {0, -1, 0}, "long axis");
  ExpectVector(node->record.AxisY, {0, 0, 1}, "y axis");
  ExpectVector(node->record.CrossViewY, {0, 0, -1}, "cross view y");
  double bounds[6];
  node->Surface->GetBounds(bounds);
  EXPECT_NEAR(bounds[2], 20 - 8, 1e-6);  // 10 mm along y plus the axis line, about the click
  EXPECT_NEAR(bounds[3], 20 + 8, 1e-6);
  EXPECT_NEAR(bounds[5] - bounds[4], 4, 1e-6);
}

TEST_F(ManagerTest, AnEmptyModelPlantsNothing) {
  // A library row is chosen but no model is given. The planting must then leave the list alone and
  // post nothing.
  manager.CurrentImplant = LibraryRow(10);
  const double p[3] = {0, 0, 0};
  manager.AddImplant(p);
  EXPECT_EQ(manager.Count, 0);
  EXPECT_EQ(manager.ListLength(), 0);
  EXPECT_EQ(host.posts, 0);
}

TEST_F(ManagerTest, ReplacingByALongerImplantKeepsTheLowerEnd) {
  ImplantNode* node = Plant(0, 0, 0, 10);
  host.gridRow = LibraryRow(12, 0x000000ff);
  auto longer = BoxModel(5, 12);
  // The offset of 7 must not reach the planted surface; otherwise the bounds checked below would
  // be shifted by it.
  TranslatePolyData(longer, std::array<double, 3>{7, 7, 7}.data());  // centred by the manager
  manager.UpdateFromLibrary(0, longer);
  // The centre moves by half the difference in length, (12 - 10) / 2 = 1, from 5 to 6. The lower
  // end is then 6 - 6 = 0, where it was before.
  ExpectVector(node->record.Center, {0, 0, 6}, "centre moves +1 along the long axis");
  EXPECT_EQ(node->record.ModelNumber, u"NX-12");
  EXPECT_DOUBLE_EQ(node->record.ImplantLength, 12);
  ExpectVector(node->CrownRep->GetWorldPosition(), {0, 0, 6}, "crown");
  double bounds[6];
  node->Surface->GetBounds(bounds);
  EXPECT_NEAR(bounds[4], 0 - 3, 1e-9);  // lower end (with the axis line) stays
  double colour[3];
  node->CrownRep->GetProperty()->GetColor(colour);
  EXPECT_DOUBLE_EQ(colour[0], 1.0);
  // One post for the planting and one for the replacement.
  EXPECT_EQ(host.posts, 2);
}

TEST_F(ManagerTest, ReplacingWithoutAGridRowOrWithABadIndexChangesNothing) {
  ImplantNode* node = Plant(0, 0, 0, 10);
  vtkPolyData* surface = node->Surface;
  const auto longer = BoxModel(5, 12);
  manager.UpdateFromLibrary(0, longer);  // nothing chosen in the grid
  host.gridRow = LibraryRow(12);
  // With one implant planted, index 1 is just past the end. Index -1 must be refused as well,
  // although GetNode would turn it into the first implant. The last call has a good index and row
  // but no model.
  manager.UpdateFromLibrary(1, longer);
  manager.UpdateFromLibrary(-1, longer);
  manager.UpdateFromLibrary(0, nullptr);
  // Comparing the pointers shows that the surface was not even rebuilt, which equal bounds alone
  // would not reveal.
  EXPECT_EQ(node->Surface.Get(), surface);
  EXPECT_EQ(node->record.ModelNumber, u"NX-10");
  ExpectVector(node->record.Center, {0, 0, 5}, "centre");
  EXPECT_EQ(host.posts, 1);
}

TEST_F(ManagerTest, CollisionCandidatesAreThoseCloserThanTheirLengths) {
  // Models far wider than long: only the length rule keeps them from being tested.
  struct {
    double distance;
    int boxes;
  } cases[] = {{20.0, 0}, {19.9, 1}, {25.0, 0}};
  // Both implants have length 10, so the limit is 20 and it is exclusive: 20.0 gives no box and
  // 19.9 gives one. At 40 wide the models span -20 to 20 and 0 to 40 at the first distance, so
  // without the length rule they would be tested.
  for (const auto& c : cases) {
    ImplantSettingsScope scope;
    RecordingImplantHost h;
    // Each case gets its own manager and host, so the box count starts at zero and only two
    // implants are in the list.
    ImplantManager m(h);
    Choose(m, LibraryRow(10), 40);
    const double a[3] = {0, 0, 0}, b[3] = {c.distance, 0, 0};
    m.AddImplant(a);
    m.AddImplant(b);
    EXPECT_EQ(m.WarnOfCollision(1), c.boxes == 1) << c.distance;
    EXPECT_EQ(h.collisionBoxes, c.boxes) << c.distance;
  }
}

TEST_F(ManagerTest, ReleasingAHandleWarnsOnceAndKeepsTheMove) {
  Plant(0, 0, 0);
  Plant(6, 0, 0);
  ImplantNode* moved = Plant(30, 0, 0);
  // Select the third implant and attach the handles to it, as a double click does.
  moved->CrownWidget->Selected = true;
  // The crown event reads the widget's Selected flag, which is therefore set first. It selects the
  // implant and makes it the owner of the handles; without that the drag below would have nothing
  // to move.
  manager.OnCrownWidgetEvent(moved->CrownWidget);
  EXPECT_EQ(manager.SelectedIndex, 2);
  vtkZeTranslationRepresentation* arrow = manager.TranslationRep(0);
  EXPECT_EQ(arrow->Owner, moved);
  // A drag step along the arrow moves it between the other two, touching both.
  arrow->Displacement[0] = -27;
  manager.OnTranslationHandleEvent(manager.TranslationWidget(0), vtkCommand::InteractionEvent);
  // Record, crown and surface each hold the position, so a move has to change all three or they
  // drift apart.
  ExpectVector(moved->record.Center, {3, 0, 5}, "moved centre");
  ExpectVector(moved->CrownRep->GetWorldPosition(), {3, 0, 5}, "crown");
  ExpectVector(BoundsCentre(moved->Surface).data(), {3, 0, 5}, "surface");
  // Read after the drag step, so that the difference below counts the release alone.
  const int postsBefore = host.posts;
  manager.OnTranslationHandleEvent(manager.TranslationWidget(0), vtkCommand::EndInteractionEvent);
  // One box, although the implant touches two neighbours.
  EXPECT_EQ(host.collisionBoxes, 1);
  EXPECT_EQ(host.posts, postsBefore + 1);
  ExpectVector(moved->record.Center, {3, 0, 5}, "kept after the warning");
}

TEST_F(ManagerTest, HandlesOfAnUnselectedImplantMoveNothingButTheReleasePosts) {
  ImplantNode* node = Plant(0, 0, 0);
  Plant(5, 0, 0);
  node->CrownWidget->Selected = true;
  manager.OnCrownWidgetEvent(node->CrownWidget);
  // The handles have been attached and only the flag is cleared, so the drag is refused because of
  // the selection and not for want of an owner.
  node->CrownWidget->Selected = false;
  manager.TranslationRep(1)->Displacement[1] = 4;
  manager.OnTranslationHandleEvent(manager.TranslationWidget(1), vtkCommand::InteractionEvent);
  ExpectVector(node->record.Center, {0, 0, 5}, "not moved");
  const int posts = host.posts;
  manager.OnTranslationHandleEvent(manager.TranslationWidget(1), vtkCommand::EndInteractionEvent);
  manager.OnRotationHandleEvent(manager.RotationWidget(2), vtkCommand::EndInteractionEvent);
  // One post for each release, from an arrow and from a ring, even though nothing moved.
  EXPECT_EQ(host.posts, posts + 2);
  EXPECT_EQ(host.collisionBoxes, 0);  // the overlapping neighbour is not checked
}

TEST_F(ManagerTest, ASnapshotKeepsTheSurfaceItWasTaken) {
  ImplantNode* node = Plant(0, 0, 0);
  const std::vector<ImplantSnapshot> before = manager.Snapshot();
  ASSERT_EQ(before.size(), 1u);
  // Taken before the drag, as the snapshot shares its surface with the node at this moment.
  const auto centreBefore = BoundsCentre(before[0].surface);
  node->CrownWidget->Selected = true;
  manager.OnCrownWidgetEvent(node->CrownWidget);
  manager.TranslationRep(0)->Displacement[1] = 9;
  manager.OnTranslationHandleEvent(manager.TranslationWidget(0), vtkCommand::InteractionEvent);
  // A move gives the node a new surface instead of changing the old one. A thread still reading an
  // earlier snapshot therefore keeps consistent geometry without a lock; moving the points in
  // place would break that.
  EXPECT_NE(manager.Snapshot()[0].surface.Get(), before[0].surface.Get());
  // Compared exactly and without a tolerance, since the old surface must not have been touched at
  // all.
  EXPECT_EQ(BoundsCentre(before[0].surface), centreBefore);
  ExpectVector(before[0].record.Center, {0, 0, 5}, "old record");
  ExpectVector(manager.Snapshot()[0].record.Center, {0, 9, 5}, "new record");
}

TEST_F(ManagerTest, ResetEmptiesTheList) {
  Plant(0, 0, 0);
  Plant(9, 0, 0);
  manager.Reset();
  EXPECT_EQ(manager.Count, 0);
  EXPECT_EQ(manager.SelectedIndex, -1);
  EXPECT_EQ(manager.ListLength(), 0);
  EXPECT_TRUE(manager.Snapshot().empty());
}

TEST_F(ManagerTest, ProjectRoundTripKeepsPoses) {
  if (SevenZipArchiver::FindProgram({}).empty()) GTEST_SKIP() << "7-Zip (7zz) not installed";
  ArchiveSandbox box;
  RecordingUi ui;
  ImplantNode* first = Plant(1, 2, 3, 10);
  ImplantNode* second = Plant(-8, 4, 0, 12);
  // Turn the second implant as a ring drag would.
  const double axis[3] = {1, 0, 0};
  second->CrownRep->RotateHandle(25, axis);
  // RotateHandle is called on the representation directly, past the manager's handle events, so
  // the record's long axis is set by hand to match. Turning (0, 0, 1) by 25 degrees about x gives
  // (0, -0.4226, 0.9063).
  second->record.AxisZ[1] = -std::sin(25 * M_PI / 180);
  second->record.AxisZ[2] = std::cos(25 * M_PI / 180);
  manager.SetImplantVisible(1, false);  // hidden from the planted-implant list
  SolutionSources sources;
  sources.implants = &manager;
  ASSERT_EQ(SolutionSaver(box.place, {}, ui).Save(sources), SolutionSaveResult::Saved);
  bool listed = false;
  for (const auto& [name, size] : ListArchive(box.place.ArchivePath())) {
    if (name != "ImplantData.data") continue;
    listed = true;
    // Two records of 2432 bytes each. The size is part of the file format, so a change in the
    // record's layout shows up here.
    EXPECT_EQ(size, 4864);
  }
  EXPECT_TRUE(listed);

  RecordingImplantHost loadHost;
  ImplantManager loaded(loadHost);
  LoadImplants(loaded, box.place, ui);
  ASSERT_EQ(loaded.Count, 2);
  // Loading leaves the last implant selected, as planting does.
  EXPECT_EQ(loaded.SelectedIndex, 1);
  for (int i = 0; i < 2; ++i) {
    ImplantNode* was = i == 0 ? first : second;
    ImplantNode* now = loaded.GetNode(i);
    ExpectVector(now->record.Center, {was->record.Center[0], was->record.Center[1],
                                      was->record.Center[2]}, "centre");
    EXPECT_EQ(now->record.ModelNumber, was->record.ModelNumber);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(now->CrownRep->GetHandleMatrix()->GetElement(r, c),
                    was->CrownRep->GetHandleMatrix()->GetElement(r, c), 1e-9);
    double a[6], b[6];
    now->Surface->GetBounds(a);
    // The reference is the crown's handle with its matrix applied, which includes the 25 degree
    // turn made on the representation. The tolerance is wider than for the matrices because
    // transformed points are compared here.
    was->CrownRep->GetTransformedHandle()->GetBounds(b);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(a[k], b[k], 1e-4) << "implant " << i;
    EXPECT_STREQ(now->CrownRep->GetLabelText(), std::to_string(i + 1).c_str());
    double colour[3];
    now->CrownRep->GetProperty()->GetColor(colour);
    // After a load the crown takes the colour of its record, 0x80 / 255 or about 0.502, and not
    // the planting colour of 1.0.
    EXPECT_DOUBLE_EQ(colour[0], 0x80 / 255.0);
    EXPECT_EQ(now->record.Visible, i == 0 ? 1 : 0);
    // The hidden state must reach the representation as well as the record; otherwise the list
    // would call an implant hidden that is still drawn.
    EXPECT_EQ(now->CrownRep->GetVisibility(), i == 0 ? 1 : 0) << "implant " << i;
  }
  EXPECT_TRUE(ui.messages.empty());
}

namespace {

/// The bytes of each member of an archive, by name.
std::map<std::string, std::string> ArchiveMembers(const std::filesystem::path& archive) {
  ScratchFolder out("tolvane-members");
  std::map<std::string, std::string> members;
  if (!RunSevenZip({"x", "-y", archive.string()}, out.Path())) return members;
  for (const auto& entry : std::filesystem::directory_iterator(out.Path())) {
    std::ifstream in(entry.path(), std::ios::binary);
    // The braces build the string from a pair of stream iterators; the default one marks the end
    // of the stream.
    members[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return members;
}

}  // namespace

TEST_F(ManagerTest, RemovingAnImplantTakesItOutOfTheListTheHandlesAndTheCollisions) {
  ImplantNode* first = Plant(0, 0, 0);
  ImplantNode* second = Plant(3, 0, 0);  // overlapping the first
  ImplantNode* third = Plant(30, 0, 0);
  // Planting sets SelectedIndex but attaches no handles, so the two indices can differ. The crown
  // event below brings them together.
  EXPECT_EQ(manager.HandledIndex(), -1) << "planted, not selected";
  second->CrownWidget->Selected = true;
  manager.OnCrownWidgetEvent(second->CrownWidget);
  ASSERT_EQ(manager.HandledIndex(), 1);
  EXPECT_TRUE(manager.WarnOfCollision(0));
  // The counters are read after the collision above, so its box is not counted against the
  // removal.
  const int boxes = host.collisionBoxes, posts = host.posts, refreshes = host.listRefreshes;

  // The pointer second is not read again after this call; the other two must stay valid, as the
  // remaining nodes are kept and not rebuilt.
  EXPECT_TRUE(manager.RemoveImplant(1));
  EXPECT_EQ(manager.Count, 2);
  ASSERT_EQ(manager.ListLength(), 2);
  EXPECT_EQ(manager.GetNode(0), first);
  EXPECT_EQ(manager.GetNode(1), third);
  EXPECT_STREQ(third->CrownRep->GetLabelText(), "2") << "numbered as its sections are";
  EXPECT_EQ(manager.SelectedIndex, -1);
  EXPECT_EQ(manager.HandledIndex(), -1);
  for (int i = 0; i < 3; ++i) {
    // An owner left behind would let the next drag act on an implant that is no longer in the
    // list.
    EXPECT_EQ(manager.RotationRep(i)->Owner, nullptr);
    EXPECT_EQ(manager.TranslationRep(i)->Owner, nullptr);
  }
  const std::vector<ImplantSnapshot> list = manager.Snapshot();
  ASSERT_EQ(list.size(), 2u);
  // The serial stays with its implant while the index changes: the third moves from index 2 to 1
  // and keeps its serial.
  EXPECT_EQ(list[0].serial, first->serial);
  EXPECT_EQ(list[1].serial, third->serial);
  EXPECT_EQ(host.posts, posts + 1);
  EXPECT_EQ(host.listRefreshes, refreshes + 1);
  // The remaining two are 30 apart, beyond the limit of 20 for two lengths of 10, so no box is
  // shown.
  EXPECT_FALSE(manager.WarnOfCollision(0)) << "the removed implant still collides";
  EXPECT_EQ(host.collisionBoxes, boxes);

  // With two implants left, 2 is just past the end. A refused removal must neither change the list
  // nor post.
  for (int bad : {-1, 2}) EXPECT_FALSE(manager.RemoveImplant(bad)) << bad;
  EXPECT_EQ(manager.ListLength(), 2);
  EXPECT_EQ(host.posts, posts + 1);
}

TEST(ImplantRemoval, TheSelectionFollowsTheList) {
  const struct {
    int selected, removed, after;
  } cases[] = {{2, 0, 1}, {1, 1, -1}, {0, 1, 0}, {-1, 0, -1}};
  for (const auto& c : cases) {
    ImplantSettingsScope settings;
    RecordingImplantHost host;
    ImplantManager manager(host);
    Choose(manager, LibraryRow(10), 4);
    for (double x : {0.0, 20.0, 40.0}) {
      const double at[3] = {x, 0, 0};
      manager.AddImplant(at);
    }
    // Planting left the index at 2, so each case sets its own starting value just before the
    // removal.
    manager.SelectedIndex = c.selected;
    ASSERT_TRUE(manager.RemoveImplant(c.removed));
    EXPECT_EQ(manager.SelectedIndex, c.after) << c.selected << " less " << c.removed;
  }
}

// The save after a removal holds the others as they were; loaded and saved again it is the
// same bytes.
TEST_F(ManagerTest, APlanWithAnImplantRemovedSavesAndReloadsToTheSameBytes) {
  if (SevenZipArchiver::FindProgram({}).empty()) GTEST_SKIP() << "7-Zip (7zz) not installed";
  ArchiveSandbox box;
  RecordingUi ui;
  Plant(1, 2, 3, 10);
  Plant(-8, 4, 0, 12);
  Plant(9, -4, 2, 8);
  // The middle one goes, so the last implant has to move up in both the list and the saved files.
  ASSERT_TRUE(manager.RemoveImplant(1));
  SolutionSources sources;
  sources.implants = &manager;
  ASSERT_EQ(SolutionSaver(box.place, {}, ui).Save(sources), SolutionSaveResult::Saved);
  const std::map<std::string, std::string> saved = ArchiveMembers(box.place.ArchivePath());
  ASSERT_EQ(saved.count("ImplantData.data"), 1u);
  EXPECT_EQ(saved.at("ImplantData.data").size(), 2u * 2432);
  // With two implants left, no model file may carry the number 2; one from the longer list would
  // be a leftover.
  EXPECT_EQ(saved.count("ImplantNode2.orvek"), 0u);

  RecordingImplantHost loadHost;
  ImplantManager loaded(loadHost);
  LoadImplants(loaded, box.place, ui);
  ASSERT_EQ(loaded.Count, 2);
  ExpectVector(loaded.GetNode(0)->record.Center, {1, 2, 8}, "first");
  // The click was at z 2 and the length is 8, so the centre is 2 + 4 = 6. That it comes second
  // shows that the order of the list survived.
  ExpectVector(loaded.GetNode(1)->record.Center, {9, -4, 6}, "third");
  sources.implants = &loaded;
  // This writes to the same place as the first save, whose members were therefore read into memory
  // beforehand.
  ASSERT_EQ(SolutionSaver(box.place, {}, ui).Save(sources), SolutionSaveResult::Saved);
  // The members are compared by name and content instead of the archive files themselves, since an
  // archive can also hold file times that differ between two saves.
  EXPECT_EQ(ArchiveMembers(box.place.ArchivePath()), saved);
  EXPECT_TRUE(ui.messages.empty());
}
