#pragma once
// Crown handle of a planned implant in the 3D view: VTK's polygonal handle whose geometry the
// implant planner supplies (SetHandle), moves and turns through the handle matrix, and reads
// back as placed. As VTK's vtkPolygonalHandleRepresentation3D, the world position and the
// matrix translation differ by `Offset`, but the world position keeps the point given. The
// label (empty, white) is shown and sits 2 units along x from the world position.
#include <vtkAbstractPolygonalHandleRepresentation3D.h>
#include <vtkNew.h>

class vtkPolyData;
class vtkTransform;

class vtkZeImpToothRepresentation3D : public vtkAbstractPolygonalHandleRepresentation3D {
 public:
  static vtkZeImpToothRepresentation3D* New();
  vtkTypeMacro(vtkZeImpToothRepresentation3D, vtkAbstractPolygonalHandleRepresentation3D);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// World position minus matrix translation.
  vtkSetVector3Macro(Offset, double);
  vtkGetVector3Macro(Offset, double);

  /// The matrix translation becomes `q - Offset` and the world position `q`, unless a point
  /// placer (with a renderer set) rejects q.
  void SetWorldPosition(double q[3]) override;

  /// Puts the geometry's origin at t (world) and keeps the current world position, so that a
  /// later SetWorldPosition moves t by the change of the world position.
  void SetHandleTranslation(const double t[3]);
  /// Turns the geometry by `degrees` about `axis` through the matrix translation point.
  void RotateHandle(double degrees, const double axis[3]);
  /// Identity matrix, zero offset, world position (0, 0, 0).
  void ResetHandleTransform();
  /// The geometry as placed by the matrix (owned by the handle's transform filter).
  vtkPolyData* GetTransformedHandle();
  /// Deep-copies the placed geometry into `target`.
  void CopyTransformedHandle(vtkPolyData* target);

  /// The handle matrix (geometry to world).
  vtkMatrix4x4* GetHandleMatrix() const { return HandleTransformMatrix; }
  vtkFollower* GetLabelFollower() const { return LabelTextActor; }

  /// In state 4 (scaling) nothing moves; otherwise VTK's polygonal handle drag.
  void WidgetInteraction(double eventPos[2]) override;
  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
  int RenderOverlay(vtkViewport* viewport) override;
  vtkTypeBool HasTranslucentPolygonalGeometry() override;

 protected:
  vtkZeImpToothRepresentation3D();
  ~vtkZeImpToothRepresentation3D() override;

  /// Label faces the camera, scaled to a tenth of the geometry's diagonal unless a scale was
  /// set, at the world position + (2, 0, 0).
  void UpdateLabel() override;
  void PlaceLabel();

  double Offset[3] = {0, 0, 0};
  vtkNew<vtkTransform> RotationTransform;

 public:
  vtkZeImpToothRepresentation3D(const vtkZeImpToothRepresentation3D&) = delete;
  void operator=(const vtkZeImpToothRepresentation3D&) = delete;
};
