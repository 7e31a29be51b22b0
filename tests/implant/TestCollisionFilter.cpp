// The collision filter: which triangles of two placed surfaces touch, in the three modes,
// against VTK's own filter, and the refusals of bad indexes and missing placements.
#include <gtest/gtest.h>

#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkCollisionDetectionFilter.h>
#include <vtkCommand.h>
#include <vtkIdTypeArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>

#include "implant/vtkZeCollisionDetectionFilter.h"
#include "tools/DemoImplantLibrary.h"

namespace {

// A faceted sphere round the origin. Its corners lie on the radius and its flat triangles inside
// it, so two spheres further apart than the sum of their radii cannot touch. The source must run
// before its output is taken; the returned pointer keeps that output alive after the source is
// gone.
vtkSmartPointer<vtkPolyData> Sphere(double radius, int resolution = 16) {
  vtkNew<vtkSphereSource> source;
  source->SetRadius(radius);
  source->SetThetaResolution(resolution);
  source->SetPhiResolution(resolution);
  source->Update();
  return source->GetOutput();
}

// A surface of one triangle, so the sole cell a contact can name is cell 0.
vtkSmartPointer<vtkPolyData> Triangle(const double a[3], const double b[3], const double c[3]) {
  auto poly = vtkSmartPointer<vtkPolyData>::New();
  vtkNew<vtkPoints> points;
  for (const double* p : {a, b, c}) points->InsertNextPoint(p);
  vtkNew<vtkCellArray> cells;
  const vtkIdType ids[3] = {0, 1, 2};
  cells->InsertNextCell(3, ids);
  poly->SetPoints(points);
  poly->SetPolys(cells);
  return poly;
}

// A new vtkMatrix4x4 is the identity, so writing the last column alone gives a pure translation.
vtkSmartPointer<vtkMatrix4x4> Moved(double x, double y, double z) {
  auto m = vtkSmartPointer<vtkMatrix4x4>::New();
  m->SetElement(0, 3, x);
  m->SetElement(1, 3, y);
  m->SetElement(2, 3, z);
  return m;
}

// Counts the errors and warnings an object raises. The observed object keeps the command, and the
// command holds a plain pointer to this struct, so the struct must stay where it was built and
// nothing may be raised on the object after it is gone.
struct Events {
  int errors = 0, warnings = 0;
  vtkNew<vtkCallbackCommand> command;
  explicit Events(vtkObject* object) {
    command->SetClientData(this);
    command->SetCallback([](vtkObject*, unsigned long event, void* self, void*) {
      auto* e = static_cast<Events*>(self);
      (event == vtkCommand::ErrorEvent ? e->errors : e->warnings)++;
    });
    object->AddObserver(vtkCommand::ErrorEvent, command);
    object->AddObserver(vtkCommand::WarningEvent, command);
  }
};

// Sets both surfaces, both placements and the mode, runs the filter and returns the number of
// contact pairs, read from input 0's list. Matrices made inside the call's arguments live until
// the call returns, which covers the run.
vtkIdType Contacts(vtkZeCollisionDetectionFilter* filter, vtkPolyData* a, vtkPolyData* b,
                   vtkMatrix4x4* placeA, vtkMatrix4x4* placeB, int mode) {
  filter->SetInput(0, a);
  filter->SetInput(1, b);
  filter->SetMatrix(0, placeA);
  filter->SetMatrix(1, placeB);
  filter->SetCollisionMode(mode);
  filter->Update();
  return filter->GetContactCells(0)->GetNumberOfTuples();
}

}  // namespace

TEST(CollisionFilter, DefaultsAndClamps) {
  vtkNew<vtkZeCollisionDetectionFilter> filter;
  EXPECT_EQ(filter->GetNumberOfInputPorts(), 2);
  EXPECT_EQ(filter->GetNumberOfOutputPorts(), 3);
  EXPECT_EQ(filter->GetCollisionMode(), 0);
  EXPECT_EQ(filter->GetNumberOfCellsPerBucket(), 2);
  EXPECT_EQ(filter->GetGenerateScalars(), 0);
  EXPECT_EQ(filter->GetNumberOfBoxTests(), 0);
  EXPECT_FLOAT_EQ(filter->GetOpacity(), 1.0f);
  // A value out of range is pulled to the nearest bound rather than refused: mode 7 becomes 2, and
  // an opacity of -3 becomes 0.
  filter->SetCollisionMode(7);
  EXPECT_EQ(filter->GetCollisionMode(), 2);
  filter->SetOpacity(-3);
  EXPECT_FLOAT_EQ(filter->GetOpacity(), 0.0f);
}

TEST(CollisionFilter, PlacedSpheresTouchOnlyWhenTheyOverlap) {
  const auto a = Sphere(5), b = Sphere(5);
  vtkNew<vtkZeCollisionDetectionFilter> filter;
  // Both radii are 5, so the surfaces part once the centres are more than 10 apart: 8 overlaps and
  // 10.5 does not. At 2 the spheres lie deep in one another, yet two shells of equal size still
  // cross.
  struct {
    const char* what;
    double offset;
    bool touch;
  } cases[] = {{"overlap", 8, true}, {"apart", 10.5, false}, {"deep", 2, true}};
  for (int mode : {0, 1, 2}) {
    for (const auto& c : cases) {
      // Both placements carry the shift (1, 2, 3), so the distance between the centres is exactly
      // the case's offset.
      const vtkIdType found = Contacts(filter, a, b, Moved(1, 2, 3), Moved(1 + c.offset, 2, 3), mode);
      EXPECT_EQ(found > 0, c.touch) << c.what << " mode " << mode;
      // Mode 1 needs one contact to give its answer, so it may list no more than one pair.
      if (mode == 1) EXPECT_LE(found, 1) << c.what;
      // Entry k of list 0 and entry k of list 1 together name one touching pair, so the two lists
      // must be of equal length.
      EXPECT_EQ(filter->GetContactCells(1)->GetNumberOfTuples(), found);
    }
  }
}

// Triangle b pierces the flat triangle a. Its edge b0-b1 meets z = 0 at (1, 1) and its edge b2-b0
// at (1.25, 0.75); both points have x + y = 2, inside a's limit of 4. The contact is therefore the
// segment between them: two points and one line.
TEST(CollisionFilter, OneCrossingTrianglePair) {
  const double a0[3] = {0, 0, 0}, a1[3] = {4, 0, 0}, a2[3] = {0, 4, 0};
  const double b0[3] = {1, 1, -1}, b1[3] = {1, 1, 1}, b2[3] = {1.5, 0.5, 1};
  const auto a = Triangle(a0, a1, a2), b = Triangle(b0, b1, b2);
  vtkNew<vtkMatrix4x4> identity;
  vtkNew<vtkZeCollisionDetectionFilter> filter;
  // Fatal on failure, because the next lines read entry 0 of the contact lists.
  ASSERT_EQ(Contacts(filter, a, b, identity, identity, 0), 1);
  EXPECT_EQ(filter->GetContactCells(0)->GetValue(0), 0);
  EXPECT_EQ(filter->GetContactCells(1)->GetValue(0), 0);
  // All contacts: a line between the two crossing points, in input 0's placement.
  vtkPolyData* points = filter->GetContactsOutput();
  EXPECT_EQ(points->GetNumberOfLines(), 1);
  EXPECT_EQ(points->GetNumberOfPoints(), 2);
  double p[3];
  points->GetPoint(0, p);
  EXPECT_NEAR(p[2], 0, 1e-12);

  // Raising both triangles by 10 keeps the pair touching, while the contact now lies at z = 10 in
  // the placed space. Mode 1 marks it with a vertex instead of a line.
  ASSERT_EQ(Contacts(filter, a, b, Moved(0, 0, 10), Moved(0, 0, 10), 1), 1);
  EXPECT_EQ(filter->GetContactsOutput()->GetNumberOfVerts(), 1);
  filter->GetContactsOutput()->GetPoint(0, p);
  EXPECT_NEAR(p[2], 10, 1e-12);  // the placement of input 0 applied

  // Moved up by 1.5 the vertical triangle stops short of the flat one.
  EXPECT_EQ(Contacts(filter, a, b, identity, Moved(0, 0, 1.5), 0), 0);
}

TEST(CollisionFilter, CoplanarOverlapIsAContact) {
  const double a0[3] = {0, 0, 0}, a1[3] = {4, 0, 0}, a2[3] = {2, 4, 0};
  const double b0[3] = {0, 3, 0}, b1[3] = {4, 3, 0}, b2[3] = {2, -1, 0};
  const auto a = Triangle(a0, a1, a2), b = Triangle(b0, b1, b2);
  vtkNew<vtkMatrix4x4> identity;
  vtkNew<vtkZeCollisionDetectionFilter> filter;
  EXPECT_EQ(Contacts(filter, a, b, identity, identity, 1), 1);
  EXPECT_EQ(Contacts(filter, a, b, identity, Moved(20, 0, 0), 1), 0);
}

// Turns the facets into a surface in which the triangles share no points: a corner common to
// several triangles is stored once for each of them. Corner k is read from floats 3 + 3k to 5 +
// 3k; the facet's normal is not used.
vtkSmartPointer<vtkPolyData> DemoImplant() {
  auto poly = vtkSmartPointer<vtkPolyData>::New();
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> cells;
  for (const StlFacet& f : DemoImplantFacets(4.1, 3.4, 10)) {
    vtkIdType ids[3];
    for (int k = 0; k < 3; ++k) ids[k] = points->InsertNextPoint(f[3 + 3 * k], f[4 + 3 * k], f[5 + 3 * k]);
    cells->InsertNextCell(3, ids);
  }
  poly->SetPoints(points);
  poly->SetPolys(cells);
  return poly;
}

// Compares the pairs by position in the lists, not as sets, so the filter must also find them in
// the same order as VTK's filter.
TEST(CollisionFilter, ContactPairsEqualVtks) {
  struct Case {
    const char* what;
    vtkSmartPointer<vtkPolyData> a, b;
    vtkSmartPointer<vtkTransform> place;
  };
  auto turned = vtkSmartPointer<vtkTransform>::New();
  // vtkTransform puts later steps before earlier ones by default, so the sphere first turns about
  // its own centre and then moves. The centres end about 6.1 apart, between 5 - 4 = 1 and 5 + 4 =
  // 9, so the surfaces cross; the tilt keeps their facets from lining up.
  turned->Translate(6, 1, 0.5);
  turned->RotateWXYZ(30, 0.2, 1, 0.3);
  auto beside = vtkSmartPointer<vtkTransform>::New();
  beside->Translate(0, -3.5, 0);
  const Case cases[] = {{"spheres", Sphere(5, 20), Sphere(4, 14), turned},
                        {"implant bodies", DemoImplant(), DemoImplant(), beside}};
  for (const Case& c : cases)
  for (int mode : {0, 1, 2}) {
    const auto& a = c.a;
    const auto& b = c.b;
    vtkTransform* turn = c.place;
    vtkNew<vtkZeCollisionDetectionFilter> ours;
    vtkNew<vtkCollisionDetectionFilter> vtk;
    vtkNew<vtkMatrix4x4> identity;
    ours->SetInput(0, a);
    ours->SetInput(1, b);
    ours->SetMatrix(0, identity);
    ours->SetTransform(1, turn);
    ours->SetCollisionMode(mode);
    ours->Update();
    vtk->SetInputData(0, a);
    vtk->SetInputData(1, b);
    vtk->SetMatrix(0, identity);
    vtk->SetTransform(1, turn);
    vtk->SetCollisionMode(mode);
    // The bucket size decides how the triangles are split among the tree's leaves, and so the
    // order in which pairs are tried. With different sizes the lists could differ in order, and
    // mode 1 could stop at another pair.
    vtk->SetNumberOfCellsPerNode(ours->GetNumberOfCellsPerBucket());
    vtk->Update();
    for (int i = 0; i < 2; ++i) {
      vtkIdTypeArray* mine = ours->GetContactCells(i);
      vtkIdTypeArray* theirs = vtk->GetContactCells(i);
      // Without a contact in VTK's list the comparison below would pass with nothing compared.
      ASSERT_GT(theirs->GetNumberOfTuples(), 0) << c.what;
      ASSERT_EQ(mine->GetNumberOfTuples(), theirs->GetNumberOfTuples()) << c.what << " mode " << mode;
      for (vtkIdType k = 0; k < theirs->GetNumberOfTuples(); ++k)
        EXPECT_EQ(mine->GetValue(k), theirs->GetValue(k)) << c.what << " mode " << mode << " pair " << k;
    }
    // The contact points are compared by number; their positions are not checked here.
    EXPECT_EQ(ours->GetContactsOutput()->GetNumberOfPoints(),
              vtk->GetContactsOutput()->GetNumberOfPoints());
  }
}

TEST(CollisionFilter, ASurfaceChangedInPlaceIsTestedAfresh) {
  // The filter keeps each surface's tree between runs: a change must still count.
  auto a = Sphere(5), b = Sphere(5);
  vtkNew<vtkMatrix4x4> identity;
  vtkNew<vtkZeCollisionDetectionFilter> filter;
  // The first run makes the filter build its trees, so the second run has something out of date to
  // reuse.
  EXPECT_GT(Contacts(filter, a, b, identity, Moved(8, 0, 0), 1), 0);
  vtkPoints* points = b->GetPoints();
  for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
    double p[3];
    points->GetPoint(i, p);
    // The points move 5 along x in the surface's own space. With the placement's 8 the centres are
    // then 13 apart, beyond the 10 at which the spheres could still touch.
    p[0] += 5;
    points->SetPoint(i, p);
  }
  // SetPoint leaves the modification time alone; without this call the filter could not learn that
  // the points changed.
  points->Modified();
  EXPECT_EQ(Contacts(filter, a, b, identity, Moved(8, 0, 0), 1), 0);
}

TEST(CollisionFilter, BadIndexesAreRefused) {
  vtkNew<vtkZeCollisionDetectionFilter> filter;
  Events events(filter);
  const auto sphere = Sphere(1);
  vtkNew<vtkMatrix4x4> matrix;
  vtkNew<vtkTransform> transform;
  // Taken before the refused calls, to show that they leave the filter unmodified and so cause no
  // new run.
  const vtkMTimeType before = filter->GetMTime();
  filter->SetInput(2, sphere);
  filter->SetInput(-1, sphere);
  filter->SetMatrix(2, matrix);
  filter->SetTransform(5, transform);
  EXPECT_EQ(filter->GetContactCells(2), nullptr);
  // One error for each refused call: two inputs, a matrix, a transform and the request for contact
  // cells.
  EXPECT_EQ(events.errors, 5);
  EXPECT_EQ(filter->GetMTime(), before);
  EXPECT_EQ(filter->GetNumberOfInputConnections(0) + filter->GetNumberOfInputConnections(1), 0);
}

// With one placement missing the run gives a single warning and leaves empty contact lists, not
// null ones, so a caller can read their length without a check.
TEST(CollisionFilter, MissingPlacementOnlyWarns) {
  vtkNew<vtkZeCollisionDetectionFilter> filter;
  Events events(filter);
  const auto a = Sphere(5), b = Sphere(5);
  vtkNew<vtkMatrix4x4> identity;
  filter->SetInput(0, a);
  filter->SetInput(1, b);
  filter->SetMatrix(0, identity);
  filter->Update();
  EXPECT_EQ(events.warnings, 1);
  EXPECT_EQ(events.errors, 0);
  ASSERT_NE(filter->GetContactCells(0), nullptr);
  EXPECT_EQ(filter->GetContactCells(0)->GetNumberOfTuples(), 0);
  EXPECT_EQ(filter->GetContactCells(1)->GetNumberOfTuples(), 0);
  // Both placements set later: the run goes ahead.
  filter->SetMatrix(1, identity);
  filter->Update();
  // Still the one warning of the first run: the second had both placements and added none.
  EXPECT_EQ(events.warnings, 1);
}

// Setting either the matrix or the transform of an input must make the other give the same
// placement, so that readers may use whichever they like.
TEST(CollisionFilter, MatrixAndTransformStayPaired) {
  vtkNew<vtkZeCollisionDetectionFilter> filter;
  vtkNew<vtkTransform> transform;
  transform->Translate(1, 2, 3);
  filter->SetTransform(0, transform);
  ASSERT_NE(filter->GetMatrix(0), nullptr);
  // Row 1 of the last column holds the shift along y, which is 2 in Translate(1, 2, 3).
  EXPECT_EQ(filter->GetMatrix(0)->GetElement(1, 3), 2);
  vtkNew<vtkMatrix4x4> matrix;
  matrix->SetElement(0, 3, 7);
  filter->SetMatrix(0, matrix);
  ASSERT_NE(filter->GetTransform(0), nullptr);
  double p[3] = {0, 0, 0};
  filter->GetTransform(0)->TransformPoint(p, p);
  EXPECT_EQ(p[0], 7);
  const vtkMTimeType before = filter->GetMTime();
  // Changed in place, without a new SetMatrix call. The filter's modification time must take in
  // its matrix's, or the next Update would keep the old contacts.
  matrix->SetElement(0, 3, 8);
  EXPECT_GT(filter->GetMTime(), before);
}

TEST(CollisionFilter, ScalarsColourTheContactCellsLikeVtks) {
  const auto a = Sphere(5), b = Sphere(5);
  for (int mode : {0, 2}) {
    vtkNew<vtkZeCollisionDetectionFilter> ours;
    vtkNew<vtkCollisionDetectionFilter> vtk;
    vtkNew<vtkMatrix4x4> identity;
    const auto moved = Moved(8, 0, 0);
    ours->GenerateScalarsOn();
    ours->SetOpacity(0.5);
    vtk->GenerateScalarsOn();
    vtk->SetOpacity(0.5);
    // The same bucket size as the filter's own default, which the other filter keeps here.
    vtk->SetNumberOfCellsPerNode(2);
    Contacts(ours, a, b, identity, moved, mode);
    vtk->SetInputData(0, a);
    vtk->SetInputData(1, b);
    vtk->SetMatrix(0, identity);
    vtk->SetMatrix(1, moved);
    vtk->SetCollisionMode(mode);
    vtk->Update();
    for (int i = 0; i < 2; ++i) {
      vtkDataArray* mine = ours->GetOutput(i)->GetCellData()->GetScalars();
      vtkDataArray* theirs = vtk->GetOutput(i)->GetCellData()->GetScalars();
      ASSERT_NE(mine, nullptr);
      ASSERT_EQ(mine->GetNumberOfTuples(), theirs->GetNumberOfTuples());
      ASSERT_EQ(mine->GetNumberOfComponents(), 4);
      int contactCells = 0;
      for (vtkIdType c = 0; c < mine->GetNumberOfTuples(); ++c) {
        for (int k = 0; k < 4; ++k)
          ASSERT_EQ(mine->GetComponent(c, k), theirs->GetComponent(c, k)) << mode << " " << c;
        // Adds one for a cell of full alpha. With the opacity at 0.5 the cells without contact
        // stay below 255, so this counts the contact cells.
        contactCells += mine->GetComponent(c, 3) == 255;
      }
      // Some cells must be in contact and some not; otherwise equal colours would not show that
      // the two kinds are told apart.
      EXPECT_GT(contactCells, 0);
      EXPECT_LT(contactCells, mine->GetNumberOfTuples());
    }
  }
}
