#pragma once
// The pick record of a view window: refilled on mouse move, on a left click with a tool and
// on a lens wheel turn, and posted with the pick messages as a copy the receiver owns
// (PostRecordCopy), so a later fill never changes what a queued message carries.
#include <vtkMatrix4x4.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <utility>

#include "basics/ViewToolIds.h"
#include "platform/core/WinTypes.h"

/// A matrix held as a value: a copy gets a matrix of its own with the same elements, so a kept
/// record never changes with what later happens to the view's matrix.
class OwnedMatrix {
 public:
  OwnedMatrix() = default;
  OwnedMatrix(const OwnedMatrix& other) : matrix_(CopyOf(other.matrix_)) {}
  OwnedMatrix(OwnedMatrix&&) noexcept = default;
  OwnedMatrix& operator=(const OwnedMatrix& other) {
    if (this != &other) matrix_ = CopyOf(other.matrix_);
    return *this;
  }
  OwnedMatrix& operator=(OwnedMatrix&&) noexcept = default;
  /// Holds matrix itself (the view's own record adopts its matrix this way); null empties.
  OwnedMatrix& operator=(vtkSmartPointer<vtkMatrix4x4> matrix) {
    matrix_ = std::move(matrix);
    return *this;
  }

  vtkMatrix4x4* Get() const { return matrix_; }
  operator vtkMatrix4x4*() const { return matrix_; }
  vtkMatrix4x4* operator->() const { return matrix_; }

 private:
  static vtkSmartPointer<vtkMatrix4x4> CopyOf(vtkMatrix4x4* matrix) {
    if (!matrix) return nullptr;
    auto copy = vtkSmartPointer<vtkMatrix4x4>::New();
    copy->DeepCopy(matrix);
    return copy;
  }

  vtkSmartPointer<vtkMatrix4x4> matrix_;
};

struct ViewPickInfo {
  vtkSmartPointer<vtkRenderer> renderer;  ///< the renderer under the point
  double worldX = 0;                      ///< world point of the display point, mm
  double worldY = 0;
  double worldZ = 0;  ///< always 0
  int cellIndex = 0;  ///< cross-section cells: index in the grid; view windows leave it
  int viewId = 0;     ///< the sender's view id
  int displayX = 0;   ///< VTK display point (origin bottom left), pixels
  int displayY = 0;
  HWND window = 0;         ///< the sending view window
  int sectionIndex = -1;   ///< cells: section number; -1 from a view window
  int sectionViewId = -1;  ///< cells: 3083; -1 from a view window
  int sectionValue = -1;   ///< cells: curve index; -1 from a view window
  /// A view window's own matrix (the measurement router copies reslice axes into it); a
  /// copy of the record gets a copy of it. Null in cells.
  OwnedMatrix viewMatrix;
};
