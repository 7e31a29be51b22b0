#pragma once
// Merging the corners of a triangle soup: corners with equal coordinates become one point
// (as VTK's vtkMergePoints merges them: exact equality, so 0 and -0 are one point), numbered
// in the order they first occur; a triangle left with two equal corners is dropped.
#include <cstdint>
#include <memory>
#include <vector>

#include <vtkSmartPointer.h>
#include <vtkType.h>

class vtkFloatArray;
class vtkIdTypeArray;

struct MergedTriangles {
  vtkSmartPointer<vtkFloatArray> points;         ///< 3 components
  vtkSmartPointer<vtkIdTypeArray> connectivity;  ///< three point ids per kept triangle
  std::vector<vtkIdType> kept;  ///< the input index of each kept triangle, when asked for
};

/// The merge fed one triangle at a time, as a reader gets them, so that no copy of all the
/// corners is needed. Points and ids go straight into the output's memory.
class TriangleCornerMerge {
 public:
  /// Room for at most `triangleCount` triangles; listKept: record each kept triangle's index.
  /// Ready() is false when the memory is not there.
  TriangleCornerMerge(vtkIdType triangleCount, bool listKept);
  ~TriangleCornerMerge();
  TriangleCornerMerge(const TriangleCornerMerge&) = delete;
  TriangleCornerMerge& operator=(const TriangleCornerMerge&) = delete;

  bool Ready() const { return ready_; }
  /// The next triangle: x, y, z of its three corners. At most triangleCount of them.
  void Add(const float corners[9]);
  /// The merged points and triangles; the merge is empty afterwards.
  MergedTriangles Finish();

 private:
  class PointTable;
  bool Insert(const float* xyz, uint32_t& id);

  vtkIdType capacity_;
  bool listKept_;
  bool ready_ = false;
  vtkIdType added_ = 0;
  vtkIdType kept_ = 0;
  std::uint32_t pointCount_ = 0;
  vtkSmartPointer<vtkFloatArray> points_;
  vtkSmartPointer<vtkIdTypeArray> ids_;
  float* pointValues_ = nullptr;   ///< points_' memory
  vtkIdType* idValues_ = nullptr;  ///< ids_' memory
  std::vector<vtkIdType> keptList_;
  std::unique_ptr<PointTable> table_;
};
