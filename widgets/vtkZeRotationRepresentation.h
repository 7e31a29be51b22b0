#pragma once
// Rotation handle of the 3D view: a sphere on a ring about the rotation axis, a double arrow
// through it tangent to the ring, and while dragged the angle turned since the press. The
// owner places the ring (SetRotationCircle), reads the axis and the angle increment on every
// InteractionEvent of the widget, turns its object, and places the ring again.
#include "widgets/vtkZeAxisHandleRepresentation.h"

class vtkPolyDataMapper;
class vtkRegularPolygonSource;
class vtkSphereSource;

class vtkZeRotationRepresentation : public vtkZeAxisHandleRepresentation {
 public:
  static vtkZeRotationRepresentation* New();
  /// Builds the arrow all handles share on a thread of its own, so that the first handle, made
  /// with the main window, finds it ready (or waits for it). Calling it is optional; without
  /// room for a thread nothing is started.
  static void PrepareSharedArrow();
  vtkTypeMacro(vtkZeRotationRepresentation, vtkZeAxisHandleRepresentation);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Ring about `center` with axis `normal` through `handlePoint` (world): radius is the
  /// distance centre to handle, sides ceil(radius * pi); sphere of radius 1.5 at the handle,
  /// double arrow 8 units long through it, tangent to the ring.
  void SetRotationCircle(const double center[3], const double normal[3],
                         const double handlePoint[3]);
  /// The rotation axis: the ring's normal (owned by the ring source).
  double* GetRotationAxis();
  /// 0: degrees turned since the press; 1: the same before the last move; any other value:
  /// the increment of the last move. Right-handed about the rotation axis.
  double GetRotationAngle(int which) const;
  /// Shows or hides the ring.
  void SetRingVisibility(int on);

  vtkSphereSource* GetSphereSource() const { return SphereSource; }
  vtkRegularPolygonSource* GetRingSource() const { return RingSource; }
  vtkActor* GetRingActor() const { return RingActor; }
  vtkActor* GetArrowActor() const { return ArrowActor; }
  vtkActor* GetSphereActor() const { return SphereActor; }

  void SetWorldPosition(double position[3]) override;
  double* GetBounds() override;
  void GetActors(vtkPropCollection* props) override;
  void ReleaseGraphicsResources(vtkWindow* window) override;
  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;

 protected:
  vtkZeRotationRepresentation();
  ~vtkZeRotationRepresentation() override;

  void GetFocus(double focus[3]) override;
  void Manipulate(const double p1[3], const double p2[3]) override { Rotate(p1, p2); }
  void UpdateGeometry() override;
  void ApplyProperty(vtkProperty* property) override;

  /// Angle of the drag from p1 (grab point) to p2, seen on screen about the ring centre;
  /// puts the sphere on the ring at that angle from the grab point.
  void Rotate(const double p1[3], const double p2[3]);
  void PlaceArrow(const double position[3], const double direction[3], double scale);

  vtkNew<vtkActor> SphereActor;
  vtkNew<vtkPolyDataMapper> SphereMapper;
  vtkNew<vtkSphereSource> SphereSource;
  vtkNew<vtkActor> ArrowActor;
  vtkNew<vtkPolyDataMapper> ArrowMapper;
  vtkNew<vtkActor> RingActor;
  vtkNew<vtkPolyDataMapper> RingMapper;
  vtkNew<vtkRegularPolygonSource> RingSource;
  double Bounds[6] = {0, 0, 0, 0, 0, 0};

 public:
  vtkZeRotationRepresentation(const vtkZeRotationRepresentation&) = delete;
  void operator=(const vtkZeRotationRepresentation&) = delete;
};
