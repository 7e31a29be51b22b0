#pragma once
// Which triangles of two placed surfaces touch: the oriented-bounding-box trees of the two
// inputs are walked against each other under the placement of input 1 relative to input 0
// (inverse(Matrix[0]) x Matrix[1]); every triangle pair of two overlapping leaves is tested.
// Outputs 0 and 1 are copies of the inputs with a "ContactCells" id array in their field data
// (entry k of both forms contact pair k); output 2 holds the contact points in input 0's
// placement: a line per contact (all contacts) or a vertex (first or half contacts).
//
// Trees are kept per surface between runs and rebuilt only when the surface changed, so
// checking one surface against many others builds each tree once.
#include <vtkNew.h>
#include <vtkPolyDataAlgorithm.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <vector>

class vtkIdTypeArray;
class vtkLinearTransform;
class vtkMatrix4x4;
class vtkOBBNode;
class vtkOBBTree;
class vtkPoints;
class vtkCellArray;

class vtkZeCollisionDetectionFilter : public vtkPolyDataAlgorithm {
 public:
  static vtkZeCollisionDetectionFilter* New();
  vtkTypeMacro(vtkZeCollisionDetectionFilter, vtkPolyDataAlgorithm);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum CollisionModes { VTK_ALL_CONTACTS = 0, VTK_FIRST_CONTACT = 1, VTK_HALF_CONTACTS = 2 };

  vtkSetClampMacro(CollisionMode, int, VTK_ALL_CONTACTS, VTK_HALF_CONTACTS);
  vtkGetMacro(CollisionMode, int);
  vtkSetMacro(BoxTolerance, float);
  vtkGetMacro(BoxTolerance, float);
  vtkSetMacro(CellTolerance, float);
  vtkGetMacro(CellTolerance, float);
  vtkSetMacro(GenerateScalars, int);
  vtkGetMacro(GenerateScalars, int);
  vtkBooleanMacro(GenerateScalars, int);
  vtkGetMacro(NumberOfBoxTests, int);
  vtkSetMacro(NumberOfCellsPerBucket, int);
  vtkGetMacro(NumberOfCellsPerBucket, int);
  vtkSetClampMacro(Opacity, float, 0.0f, 1.0f);
  vtkGetMacro(Opacity, float);

  /// Input `index` (0 or 1); another index is an error and changes nothing.
  void SetInput(int index, vtkPolyData* surface);
  /// Placement of input `index` as a transform; its matrix becomes Matrix[index].
  void SetTransform(int index, vtkLinearTransform* transform);
  /// Placement of input `index` as a matrix; Transform[index] becomes a transform of it.
  void SetMatrix(int index, vtkMatrix4x4* matrix);
  vtkLinearTransform* GetTransform(int index);
  vtkMatrix4x4* GetMatrix(int index);
  /// The "ContactCells" array of output `index` (0 or 1), null otherwise.
  vtkIdTypeArray* GetContactCells(int index);
  vtkPolyData* GetContactsOutput() { return this->GetOutput(2); }

  /// The latest of the filter's own time and those of the transforms and matrices.
  vtkMTimeType GetMTime() override;

 protected:
  vtkZeCollisionDetectionFilter();
  ~vtkZeCollisionDetectionFilter() override;

  int FillInputPortInformation(int port, vtkInformation* info) override;
  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

  /// The tree of a surface, built now or kept from an earlier run while unchanged.
  vtkOBBTree* TreeFor(int index, vtkPolyData* surface);
  /// Called by the tree walk for two leaves; negative stops the walk (first contact found).
  static int TestLeafPair(vtkOBBNode* nodeA, vtkOBBNode* nodeB, vtkMatrix4x4* xform, void* self);
  /// Whether two polygons (points 3 per corner, with their bounds) cross; the crossing
  /// point(s) go to x1 (and x2 for all contacts).
  static bool IntersectTriangles(int npts, const double* pts, const double bounds[6], int npts2,
                                 const double* pts2, const double bounds2[6], double tolerance,
                                 double x1[3], double x2[3], int mode);
  void ColourContacts(vtkPolyData* output, vtkIdTypeArray* contacts, int contactCount);

  vtkSmartPointer<vtkLinearTransform> Transform[2];
  vtkSmartPointer<vtkMatrix4x4> Matrix[2];
  int NumberOfBoxTests = 0;
  int NumberOfCellsPerBucket = 2;
  int GenerateScalars = 0;
  float BoxTolerance = 0;
  float CellTolerance = 0;
  float Opacity = 1.0f;
  int CollisionMode = VTK_ALL_CONTACTS;

  /// The tree of each input in the current run.
  vtkOBBTree* Tree[2] = {nullptr, nullptr};

 private:
  struct KeptTree {
    vtkWeakPointer<vtkPolyData> surface;
    vtkSmartPointer<vtkOBBTree> tree;
  };
  std::vector<KeptTree> Trees;

  // State of one run, read by the leaf test.
  vtkPolyData* RunInput[2] = {nullptr, nullptr};
  vtkIdTypeArray* RunContacts[2] = {nullptr, nullptr};
  vtkPoints* RunPoints = nullptr;
  vtkCellArray* RunCells = nullptr;

 public:
  vtkZeCollisionDetectionFilter(const vtkZeCollisionDetectionFilter&) = delete;
  void operator=(const vtkZeCollisionDetectionFilter&) = delete;
};
