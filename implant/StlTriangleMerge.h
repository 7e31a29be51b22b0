#pragma once
// Merging the corners of a triangle soup: corners with equal coordinates become one point
// (as VTK's vtkMergePoints merges them: exact equality, so 0 and -0 are one point), numbered
// in the order they first occur; a triangle left with two equal corners is dropped.
#include <cstdint>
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

/// `corners` holds 9 floats per triangle (x, y, z of its three corners).
MergedTriangles MergeTriangleCorners(const float* corners, vtkIdType triangleCount,
                                     bool listKept);
