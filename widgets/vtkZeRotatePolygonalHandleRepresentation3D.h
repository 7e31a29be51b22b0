#pragma once
// The turning polygonal handle with an offset between its geometry and its world position,
// as VTK's vtkPolygonalHandleRepresentation3D: a requested position minus Offset becomes the
// translation of HandleTransformMatrix, and the world position is read back from it. Setting the
// world position brings the transformed geometry up to date at once, so its bounds are right before
// the next render.
#include "widgets/vtkZeAbstractRotatePolygonalHandleRepresentation3D.h"

class vtkZeRotatePolygonalHandleRepresentation3D
    : public vtkZeAbstractRotatePolygonalHandleRepresentation3D {
 public:
  static vtkZeRotatePolygonalHandleRepresentation3D* New();
  vtkTypeMacro(vtkZeRotatePolygonalHandleRepresentation3D,
               vtkZeAbstractRotatePolygonalHandleRepresentation3D);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Refused when a renderer and a point placer are set and the placer rejects p; otherwise
  /// the handle moves to p (minus Offset) and the transformed geometry is updated.
  void SetWorldPosition(double p[3]) override;

  /// World offset between the handle geometry's origin and the handle position.
  vtkSetVector3Macro(Offset, double);
  vtkGetVector3Macro(Offset, double);

 protected:
  vtkZeRotatePolygonalHandleRepresentation3D();
  ~vtkZeRotatePolygonalHandleRepresentation3D() override = default;

  double Offset[3] = {0, 0, 0};

 public:
  vtkZeRotatePolygonalHandleRepresentation3D(const vtkZeRotatePolygonalHandleRepresentation3D&) =
      delete;
  void operator=(const vtkZeRotatePolygonalHandleRepresentation3D&) = delete;
};
