#pragma once
// A circle note around the start point through the end point: 361 points, the last equal to
// the first, drawn as an outline.
#include "widgets/vtkZeNoteShapeRepresentation.h"

class vtkZeNoteShapeCircleRepresentation : public vtkZeNoteShapeRepresentation {
 public:
  static vtkZeNoteShapeCircleRepresentation* New();
  vtkTypeMacro(vtkZeNoteShapeCircleRepresentation, vtkZeNoteShapeRepresentation);

  /// Recomputes the 361 points, then renders.
  void BuildCircle();
  /// Within the radius of the centre (1) or not (0).
  int ComputeInteractionState(int X, int Y, int modify = 0) override;
  /// The points, then the centre and end point from points 0 and n/2.
  void SetShapePoints(vtkPolyData* polyData) override;

 protected:
  vtkZeNoteShapeCircleRepresentation();
  ~vtkZeNoteShapeCircleRepresentation() override;

  void BuildShape() override { BuildCircle(); }

 public:
  vtkZeNoteShapeCircleRepresentation(const vtkZeNoteShapeCircleRepresentation&) = delete;
  void operator=(const vtkZeNoteShapeCircleRepresentation&) = delete;
};
