/*
 * Finds the cells in which two placed surfaces cut each other. RequestData copies the inputs to
 * outputs 0 and 1, expresses input 1's placement in input 0's coordinates and walks both OBB trees
 * together; TestLeafPair receives pairs of overlapping leaves and tests their triangles edge
 * against face. Contacts are gathered as cell ids on the first two outputs and as world points on
 * the third. The Run members hand one run's data to the static callback and are cleared after the
 * walk. Both inputs need a transform or matrix beforehand.
 */
#include "implant/vtkZeCollisionDetectionFilter.h"

#include <vtkBox.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCommand.h>
#include <vtkFieldData.h>
#include <vtkIdTypeArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkLine.h>
#include <vtkLookupTable.h>
#include <vtkMatrix4x4.h>
#include <vtkMatrixToLinearTransform.h>
#include <vtkOBBTree.h>
#include <vtkObjectFactory.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolygon.h>
#include <vtkTriangle.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <array>
#include <cmath>

vtkStandardNewMacro(vtkZeCollisionDetectionFilter);

namespace {

// RequestData stores the arrays under this name and GetContactCells looks them up by it, so both
// have to use the same one.
constexpr const char* kContactCells = "ContactCells";
// Surfaces checked against each other in one session: all planted implants and a few more.
constexpr std::size_t kMostKeptTrees = 64;

// Takes nine doubles, three points in a row, and writes VTK's order of minimum and maximum per
// axis: x values 1, 4 and 2 give bounds[0] = 1 and bounds[1] = 4.
void Bounds3(const double* pts, double bounds[6]) {
  for (int k = 0; k < 3; ++k) {
    bounds[2 * k] = std::min({pts[k], pts[3 + k], pts[6 + k]});
    bounds[2 * k + 1] = std::max({pts[k], pts[3 + k], pts[6 + k]});
  }
}

bool PointInside(const double x[3], int npts, const double* pts, const double bounds[6],
                 const double normal[3], double tolerance) {
  // PointInTriangle compares the tolerance with squared distances, so 0.0001 accepts a point 0.01
  // outside an edge. The polygon test below takes no tolerance, and comparing with 1 also turns
  // down its answer for a degenerate polygon.
  if (npts == 3) return vtkTriangle::PointInTriangle(x, pts, pts + 3, pts + 6, tolerance) != 0;
  return vtkPolygon::PointInPolygon(const_cast<double*>(x), npts, const_cast<double*>(pts),
                                    const_cast<double*>(bounds), const_cast<double*>(normal)) == 1;
}

/// Collects crossing points: true once the mode has all it needs (one, or two for mode 0).
struct Crossings {
  // Both point at the caller's storage; x2 is written only in VTK_ALL_CONTACTS mode.
  double* x1;
  double* x2;
  int mode;
  // Keeps counting across both calls of EdgesAgainstPolygon, so one crossing from each triangle's
  // edges makes a complete pair.
  int found = 0;
  bool Add(const double x[3]) {
    std::copy(x, x + 3, found == 0 ? x1 : x2);
    ++found;
    // In VTK_ALL_CONTACTS the first point returns false and the second true; in the other modes
    // the first point is enough. Callers stop on true, so x2 is never overwritten by a third
    // point.
    return mode != vtkZeCollisionDetectionFilter::VTK_ALL_CONTACTS || found == 2;
  }
};

/// Edges of polygon A against polygon B; `coplanarStep` also tests edge pairs of coplanar
/// polygons. True when the crossings are complete.
bool EdgesAgainstPolygon(int npts, const double* pts, int npts2, const double* pts2,
                         const double bounds2[6], double tolerance, bool coplanarStep,
                         Crossings& crossings) {
  double normal[3];
  vtkPolygon::ComputeNormal(npts2, const_cast<double*>(pts2), normal);
  int edgesOffThePlane = 0;
  for (int i = 0; i < npts; ++i) {
    const double* p1 = pts + 3 * i;
    // The modulo closes the outline: for a triangle, edge 2 runs from point 2 back to point 0.
    const double* p2 = pts + 3 * ((i + 1) % npts);
    // Left unnormalized on purpose: IntersectBox accepts hits for t from 0 to 1, which is then
    // exactly the length of the edge.
    double ray[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    double coords[3], t = 0, x[3];
    double origin[3] = {p1[0], p1[1], p1[2]};
    double box[6];
    std::copy(bounds2, bounds2 + 6, box);
    // A cheap rejection before the plane test. An edge that misses the box is not counted in
    // edgesOffThePlane either. The box is a copy because the call takes a non-const array.
    if (!vtkBox::IntersectBox(box, origin, ray, coords, t)) continue;
    double onPlane[3] = {pts2[0], pts2[1], pts2[2]};
    // Returns 1 only when the crossing lies within the edge; an edge parallel to the plane gives 0
    // and so reaches the coplanar step.
    if (vtkPlane::IntersectWithLine(p1, p2, normal, onPlane, t, x) == 1) {
      if (PointInside(x, npts2, pts2, bounds2, normal, tolerance) && crossings.Add(x)) return true;
      continue;
    }
    // From the second edge that misses the plane on: coplanar polygons cross edge by edge.
    if (!coplanarStep || ++edgesOffThePlane < 2) continue;
    // A triangle that passes through a plane still has one edge that misses it, so misses alone
    // prove nothing. The edge's start has to lie exactly in the plane as well; a parallel polygon
    // at a distance is dropped here.
    if (vtkPlane::Evaluate(normal, onPlane, origin) != 0.0) continue;
    for (int a = 0; a < npts; ++a) {
      const double* a1 = pts + 3 * a;
      const double* a2 = pts + 3 * ((a + 1) % npts);
      for (int b = 0; b < npts2; ++b) {
        double u = 0, v = 0;
        if (vtkLine::Intersection(a1, a2, pts2 + 3 * b, pts2 + 3 * ((b + 1) % npts2), u, v) !=
            vtkLine::Intersect)
          continue;
        // The point at fraction u along A's edge: from (0,0,0) to (4,0,0) with u = 0.25 it is
        // (1,0,0).
        const double cross[3] = {a1[0] + u * (a2[0] - a1[0]), a1[1] + u * (a2[1] - a1[1]),
                                 a1[2] + u * (a2[2] - a1[2])};
        if (crossings.Add(cross)) return true;
      }
    }
  }
  return false;
}

}  // namespace

// Outputs 0 and 1 are the inputs with their contact cells attached; output 2 holds the contact
// points or lines.
vtkZeCollisionDetectionFilter::vtkZeCollisionDetectionFilter() {
  this->SetNumberOfInputPorts(2);
  this->SetNumberOfOutputPorts(3);
}

vtkZeCollisionDetectionFilter::~vtkZeCollisionDetectionFilter() = default;

void vtkZeCollisionDetectionFilter::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Box Tolerance: " << this->BoxTolerance << "\n";
  os << indent << "Cell Tolerance: " << this->CellTolerance << "\n";
  os << indent << "Number of cells per bucket: " << this->NumberOfCellsPerBucket << "\n";
}

int vtkZeCollisionDetectionFilter::FillInputPortInformation(int port, vtkInformation* info) {
  this->Superclass::FillInputPortInformation(port, info);
  // A missing input is reported by the run itself.
  info->Set(vtkAlgorithm::INPUT_IS_OPTIONAL(), 1);
  return 1;
}

void vtkZeCollisionDetectionFilter::SetInput(int index, vtkPolyData* surface) {
  if (index < 0 || index > 1) {
    vtkErrorMacro(<< "Index " << index << " is out of range in SetInput. Only two inputs allowed!");
    return;
  }
  // SetInputData makes no pipeline connection, so a filter that produces the surface has to be
  // updated by the caller.
  this->SetInputData(index, surface);
}

// Transform and Matrix are kept as a pair that describes the same placement, whichever of the two
// setters is used; null clears both.
void vtkZeCollisionDetectionFilter::SetTransform(int index, vtkLinearTransform* transform) {
  if (index < 0 || index > 1) {
    vtkErrorMacro(<< "Index " << index
                  << " is out of range in SetTransform. Only two transforms allowed!");
    return;
  }
  if (this->Transform[index] == transform) return;
  this->Transform[index] = transform;
  this->Matrix[index] = nullptr;
  if (transform) {
    transform->Update();
    // This is the transform's own matrix, not a copy. The Update in RequestData therefore brings
    // Matrix up to date as well.
    this->Matrix[index] = transform->GetMatrix();
  }
  this->Modified();
}

void vtkZeCollisionDetectionFilter::SetMatrix(int index, vtkMatrix4x4* matrix) {
  if (index < 0 || index > 1) {
    vtkErrorMacro(<< "Index " << index << " is out of range in SetMatrix. Only two matrices allowed!");
    return;
  }
  if (this->Matrix[index] == matrix) return;
  vtkDebugMacro(<< "Setting matrix: " << index);
  this->Matrix[index] = matrix;
  this->Transform[index] = nullptr;
  if (matrix) {
    // The wrapper follows the matrix it is given, so later edits of the matrix reach
    // TransformPoint after an Update.
    auto transform = vtkSmartPointer<vtkMatrixToLinearTransform>::New();
    transform->SetInput(matrix);
    this->Transform[index] = transform;
    vtkDebugMacro(<< "Setting Transform " << index);
  }
  this->Modified();
}

vtkLinearTransform* vtkZeCollisionDetectionFilter::GetTransform(int index) {
  return index == 0 || index == 1 ? this->Transform[index].Get() : nullptr;
}

vtkMatrix4x4* vtkZeCollisionDetectionFilter::GetMatrix(int index) {
  return index == 0 || index == 1 ? this->Matrix[index].Get() : nullptr;
}

// Entry j of array 0 and entry j of array 1 name the two cells of contact j. The arrays belong to
// the outputs and are attached by RequestData, so the filter has to run first.
vtkIdTypeArray* vtkZeCollisionDetectionFilter::GetContactCells(int index) {
  if (index < 0 || index > 1) {
    vtkErrorMacro(<< "Index " << index
                  << " is out of range in GetContactCells. There are only two contact cells arrays!");
    return nullptr;
  }
  vtkPolyData* output = this->GetOutput(index);
  return output ? vtkIdTypeArray::SafeDownCast(
                      output->GetFieldData()->GetAbstractArray(kContactCells))
                : nullptr;
}

// Counts the placements as part of the filter's state. Without them, moving a surface through its
// own transform or matrix would leave the filter looking up to date and the old contacts in place.
vtkMTimeType vtkZeCollisionDetectionFilter::GetMTime() {
  vtkMTimeType latest = this->Superclass::GetMTime();
  for (int i = 0; i < 2; ++i) {
    if (this->Transform[i]) latest = std::max(latest, this->Transform[i]->GetMTime());
    if (this->Matrix[i]) latest = std::max(latest, this->Matrix[i]->GetMTime());
  }
  return latest;
}

// Building an OBB tree is the costly part, so trees are kept per surface from run to run. Going
// back to a surface checked earlier finds its tree again, and the same surface on both inputs
// shares one.
vtkOBBTree* vtkZeCollisionDetectionFilter::TreeFor(int index, vtkPolyData* surface) {
  // Trees of surfaces nobody else holds any more go first.
  std::erase_if(this->Trees, [](const KeptTree& kept) {
    return !kept.surface || kept.surface->GetReferenceCount() <= 1;
  });
  auto kept = std::find_if(this->Trees.begin(), this->Trees.end(),
                           [surface](const KeptTree& k) { return k.surface == surface; });
  if (kept == this->Trees.end()) {
    // New trees are added at the end, so the first is the one added longest ago, however recently
    // it was used.
    if (this->Trees.size() >= kMostKeptTrees) this->Trees.erase(this->Trees.begin());
    this->Trees.push_back({surface, vtkSmartPointer<vtkOBBTree>::New()});
    // Taken afresh because push_back may move the elements and invalidate the earlier iterator.
    kept = this->Trees.end() - 1;
  }
  vtkOBBTree* tree = kept->tree;
  tree->SetDataSet(surface);
  tree->AutomaticOn();
  tree->SetNumberOfCellsPerNode(this->NumberOfCellsPerBucket);
  tree->SetTolerance(this->BoxTolerance);
  tree->BuildLocator();  // nothing to do while surface and settings are unchanged
  return tree;
}

int vtkZeCollisionDetectionFilter::RequestData(vtkInformation*, vtkInformationVector** inputVector,
                                               vtkInformationVector* outputVector) {
  vtkPolyData* input[2] = {vtkPolyData::GetData(inputVector[0], 0),
                           vtkPolyData::GetData(inputVector[1], 0)};
  vtkPolyData* output[2] = {vtkPolyData::GetData(outputVector, 0),
                            vtkPolyData::GetData(outputVector, 1)};
  vtkPolyData* contactsOutput = vtkPolyData::GetData(outputVector, 2);

  // The arrays and the empty contact geometry are attached before the inputs are checked, so a run
  // that stops early yields empty results instead of missing ones.
  vtkNew<vtkIdTypeArray> contacts[2];
  for (int i = 0; i < 2; ++i) {
    if (input[i]) output[i]->CopyStructure(input[i]);
    if (input[i]) output[i]->GetPointData()->PassData(input[i]->GetPointData());
    if (input[i]) output[i]->GetCellData()->PassData(input[i]->GetCellData());
    if (input[i]) output[i]->GetFieldData()->PassData(input[i]->GetFieldData());
    contacts[i]->SetName(kContactCells);
    // Adding an array replaces one of the same name, so a surface that already carries contact
    // cells from an earlier run does not pass them on.
    output[i]->GetFieldData()->AddArray(contacts[i]);
  }
  vtkNew<vtkPoints> contactPoints;
  vtkNew<vtkCellArray> contactCells;
  contactsOutput->SetPoints(contactPoints);
  if (this->CollisionMode == VTK_ALL_CONTACTS) {
    contactsOutput->SetLines(contactCells);
  } else {
    contactsOutput->SetVerts(contactCells);
  }

  if (!input[0]) {
    vtkWarningMacro(<< "Input 1 hasn't been added... can't execute!");
    // Reported as a completed run with no contacts, so the pipeline behind it goes on.
    return 1;
  }
  if (!input[1]) {
    vtkWarningMacro(<< "Input 2 hasn't been added... can't execute!");
    return 1;
  }
  if (!this->Transform[0] || !this->Transform[1]) {
    vtkWarningMacro(<< "Set two transforms or two matrices");
    return 1;
  }

  // A transform changed since it was set has a matrix to bring up to date.
  for (auto& transform : this->Transform) transform->Update();
  // Input 1's placement relative to input 0's.
  vtkNew<vtkMatrix4x4> relative;
  // The inverse of matrix 0 times matrix 1. If they shift x by 10 and by 12, the result shifts by
  // 2, which is where input 1 lies as seen from input 0. Matrix 0 has to be invertible.
  // Multiply4x4 works through a temporary, so it may write over its own operand.
  vtkMatrix4x4::Invert(this->Matrix[0], relative);
  vtkMatrix4x4::Multiply4x4(relative, this->Matrix[1], relative);
  this->InvokeEvent(vtkCommand::StartEvent, nullptr);

  this->Tree[0] = this->TreeFor(0, input[0]);
  this->Tree[1] = this->TreeFor(1, input[1]);
  // TestLeafPair is static and gets nothing but this filter as client data, so the run's inputs
  // and collectors travel through members. They are valid only until the walk returns.
  this->RunInput[0] = input[0];
  this->RunInput[1] = input[1];
  this->RunContacts[0] = contacts[0];
  this->RunContacts[1] = contacts[1];
  this->RunPoints = contactPoints;
  this->RunCells = contactCells;
  // The tree walk adds up the callback's return values and negates the sum when a negative one
  // stops it. With five leaf pairs finished and the first contact in the sixth, it gives -5 and 5
  // is stored.
  this->NumberOfBoxTests =
      std::abs(this->Tree[0]->IntersectWithOBBTree(this->Tree[1], relative, TestLeafPair, this));
  this->RunInput[0] = this->RunInput[1] = nullptr;
  this->RunContacts[0] = this->RunContacts[1] = nullptr;
  this->RunPoints = nullptr;
  this->RunCells = nullptr;

  if (this->GenerateScalars) {
    const int contactCount = static_cast<int>(contacts[0]->GetNumberOfTuples());
    for (int i = 0; i < 2; ++i) {
      this->ColourContacts(output[i], contacts[i], contactCount);
      vtkDebugMacro(<< "Created scalars on output " << i);
    }
  }
  this->InvokeEvent(vtkCommand::EndEvent, nullptr);
  return 1;
}

int vtkZeCollisionDetectionFilter::TestLeafPair(vtkOBBNode* nodeA, vtkOBBNode* nodeB,
                                                vtkMatrix4x4* xform, void* client) {
  auto* self = static_cast<vtkZeCollisionDetectionFilter*>(client);
  vtkPolyData* inputA = self->RunInput[0];
  vtkPolyData* inputB = self->RunInput[1];
  vtkIdList* cellsA = nodeA->Cells;
  vtkIdList* cellsB = nodeB->Cells;
  const double(*m)[4] = xform->Element;
  const double tolerance = self->CellTolerance;
  const int mode = self->CollisionMode;

  // The leaf's triangles of input 1, placed once for all triangles of input 0's leaf.
  struct Placed {
    vtkIdType cell;
    double pts[9];
    double bounds[6];
  };
  // Up to 16 cells need no heap allocation, which matters because this runs for each pair of
  // overlapping leaves; a leaf of 20 goes to the vector.
  constexpr int kMostOnStack = 16;
  Placed onStack[kMostOnStack];
  std::vector<Placed> onHeap;
  const vtkIdType countB = cellsB->GetNumberOfIds();
  Placed* placed = onStack;
  if (countB > kMostOnStack) {
    onHeap.resize(static_cast<std::size_t>(countB));
    placed = onHeap.data();
  }
  int placedCount = 0;
  for (vtkIdType b = 0; b < countB; ++b) {
    Placed& cell = placed[placedCount];
    cell.cell = cellsB->GetId(b);
    vtkIdType count = 0;
    const vtkIdType* ids = nullptr;
    inputB->GetCellPoints(cell.cell, count, ids);
    // A vertex or line cell has no area to cut. placedCount stays put, so the next cell reuses the
    // slot, and the loops below run to placedCount instead of countB.
    if (count <= 2) continue;
    // Three points are read whatever the cell's size, so both surfaces are expected to consist of
    // triangles.
    for (int k = 0; k < 3; ++k) {
      double p[3];
      inputB->GetPoint(ids[k], p);
      // The homogeneous divisor, which is 1 for a placement made of rotation, shift and scale.
      const double w = m[3][0] * p[0] + m[3][1] * p[1] + m[3][2] * p[2] + m[3][3];
      for (int r = 0; r < 3; ++r)
        cell.pts[3 * k + r] = (m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2] + m[r][3]) / w;
    }
    Bounds3(cell.pts, cell.bounds);
    ++placedCount;
  }

  for (vtkIdType a = 0; a < cellsA->GetNumberOfIds(); ++a) {
    const vtkIdType cellA = cellsA->GetId(a);
    vtkIdType countA = 0;
    const vtkIdType* idsA = nullptr;
    inputA->GetCellPoints(cellA, countA, idsA);
    if (countA <= 2) continue;
    double ptsA[9], boundsA[6];
    // Input 0's points stay in their own coordinates, the frame into which input 1's were just
    // placed.
    for (int k = 0; k < 3; ++k) inputA->GetPoint(idsA[k], ptsA + 3 * k);
    Bounds3(ptsA, boundsA);

    for (int b = 0; b < placedCount; ++b) {
      const Placed& cellB = placed[b];
      double x1[3], x2[3];
      if (!IntersectTriangles(3, ptsA, boundsA, 3, cellB.pts, cellB.bounds, tolerance, x1, x2, mode))
        continue;
      // Both arrays grow together, which keeps their entries paired. A cell appears once for each
      // contact it takes part in.
      self->RunContacts[0]->InsertNextValue(cellA);
      self->RunContacts[1]->InsertNextValue(cellB.cell);
      double world1[3], world2[3];
      // The crossing is in input 0's coordinates, so transform 0 takes it to the world: with a
      // shift of 10 in x, 2 becomes 12.
      self->Transform[0]->TransformPoint(x1, world1);
      if (mode == VTK_ALL_CONTACTS) {
        self->Transform[0]->TransformPoint(x2, world2);
        // Braces evaluate from left to right, so contact j owns points 2j and 2j + 1 of the third
        // output.
        const vtkIdType line[2] = {self->RunPoints->InsertNextPoint(world1),
                                   self->RunPoints->InsertNextPoint(world2)};
        self->RunCells->InsertNextCell(2, line);
      } else {
        const vtkIdType vertex = self->RunPoints->InsertNextPoint(world1);
        self->RunCells->InsertNextCell(1, &vertex);
      }
      if (mode == VTK_FIRST_CONTACT) return -1;  // stops the walk
    }
  }
  // Counts this leaf pair once in the sum that becomes NumberOfBoxTests.
  return 1;
}

bool vtkZeCollisionDetectionFilter::IntersectTriangles(int npts, const double* pts,
                                                       const double bounds[6], int npts2,
                                                       const double* pts2, const double bounds2[6],
                                                       double tolerance, double x1[3],
                                                       double x2[3], int mode) {
  // An edge of either triangle may pierce the other, so both directions are tried with the same
  // collector. The coplanar step belongs to the first pass alone, as it already compares all edge
  // pairs. x1 and x2 are valid only on true: in VTK_ALL_CONTACTS a single crossing fills x1 but is
  // no contact.
  Crossings crossings{x1, x2, mode};
  if (EdgesAgainstPolygon(npts, pts, npts2, pts2, bounds2, tolerance, true, crossings))
    return true;
  return EdgesAgainstPolygon(npts2, pts2, npts, pts, bounds, tolerance, false, crossings);
}

// Colours the cells of one output by contact: white for untouched cells, a table colour for
// touched ones. CopyStructure kept the cell ids, so the contact ids of the input fit the output.
void vtkZeCollisionDetectionFilter::ColourContacts(vtkPolyData* output, vtkIdTypeArray* contacts,
                                                   int contactCount) {
  vtkNew<vtkUnsignedCharArray> colours;
  colours->SetNumberOfComponents(4);
  colours->SetNumberOfTuples(output->GetNumberOfCells());
  // Untouched cells turn see-through only when there is a contact to reveal: Opacity 0.5 gives 127
  // (127.5 truncated), and no contacts gives 255. Opacity is expected within 0 to 1.
  const unsigned char alpha =
      contactCount == 0 ? 255 : static_cast<unsigned char>(this->Opacity * 255);
  for (vtkIdType c = 0; c < output->GetNumberOfCells(); ++c)
    colours->SetTypedTuple(c, std::array<unsigned char, 4>{255, 255, 255, alpha}.data());
  vtkNew<vtkLookupTable> table;
  // With all contacts, the table has one colour per contact. Both outputs build the same table, so
  // the two cells of contact j match in colour.
  if (this->CollisionMode == VTK_ALL_CONTACTS) {
    table->SetTableRange(0, contactCount - 1);
    table->SetNumberOfTableValues(contactCount);
  } else {
    table->SetTableRange(0, 1);
    table->SetNumberOfTableValues(contactCount + 1);
  }
  table->Build();
  for (int j = 0; j < contactCount; ++j) {
    const double* rgb = table->GetTableValue(j);
    const unsigned char colour[4] = {static_cast<unsigned char>(rgb[0] * 255),
                                     static_cast<unsigned char>(rgb[1] * 255),
                                     static_cast<unsigned char>(rgb[2] * 255), 255};
    // A cell with several contacts keeps the colour of the last: one listed in contacts 0 and 3
    // ends with colour 3.
    colours->SetTypedTuple(contacts->GetValue(j), colour);
  }
  // VTK mappers by default take unsigned char scalars as colours directly, without a lookup table.
  output->GetCellData()->SetScalars(colours);
}
