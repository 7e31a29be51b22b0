#pragma once
// A polygonal handle (VTK's: handle polydata placed by HandleTransformMatrix through a
// transform filter, cell picker, focal-plane point placer) whose interaction state 4, VTK's
// scaling state, turns the handle about the view axis instead of scaling it. Keeps the
// bookkeeping of the turn for its owner: the angle of the latest step and the centres of the
// transformed geometry at the start and after the latest step.
#include <vtkAbstractPolygonalHandleRepresentation3D.h>
#include <vtkNew.h>

class vtkTransform;

class vtkZeAbstractRotatePolygonalHandleRepresentation3D
    : public vtkAbstractPolygonalHandleRepresentation3D {
 public:
  vtkTypeMacro(vtkZeAbstractRotatePolygonalHandleRepresentation3D,
               vtkAbstractPolygonalHandleRepresentation3D);
  void PrintSelf(ostream& os, vtkIndent indent) override;
  using vtkAbstractPolygonalHandleRepresentation3D::Translate;

  /// Places the handle geometry: rotation part the accumulated turn, translation part the
  /// world position minus any offset. Callers may read and write its elements directly
  /// (saved view positions); mark it modified after writing.
  virtual vtkMatrix4x4* GetHandleTransformMatrix() { return this->HandleTransformMatrix; }

  /// Degrees turned by the latest rotation step, positive from +x towards +y; kept after the
  /// interaction ends until the next rotation step.
  virtual double GetdAngle() { return this->dAngle; }

  /// Brings the transform filter's output (the transformed handle geometry) up to date.
  void UpdateHandle() override;

  /// As VTK's; when the handle is picked also records the pointer's angle around the handle
  /// position and the centre of the transformed geometry.
  void StartWidgetInteraction(double eventPos[2]) override;
  /// One interaction step: states 2 and 3 move the handle as VTK's polygonal handle does,
  /// state 4 turns it (Rotate); then records the centre of the transformed geometry.
  void WidgetInteraction(double eventPos[2]) override;

  /// Angle of the pointer around the handle at the previous rotation step, radians.
  double LastAngle = 0;
  /// Angle of the latest rotation step, degrees.
  double dAngle = 0;
  /// Centre of the transformed geometry's bounds at the start of the interaction.
  double StartCenter[3] = {0, 0, 0};
  /// The same after the latest interaction step.
  double CurrentCenter[3] = {0, 0, 0};

 protected:
  vtkZeAbstractRotatePolygonalHandleRepresentation3D();
  ~vtkZeAbstractRotatePolygonalHandleRepresentation3D() override;

  /// One rotation step about the view axis through the handle position; only p2, the world
  /// point under the pointer, is used.
  virtual void Rotate(const double* p1, const double* p2, const double eventPos[2]);
  /// The scaling state turns the handle: it never scales.
  void Scale(const double* p1, const double* p2, const double eventPos[2]) override;
  /// Add the motion p2 - p1 (or its component along ConstraintAxis) to the world position.
  void MoveFocus(const double* p1, const double* p2) override;
  void Translate(const double* p1, const double* p2) override;
  /// Display position requested for a move from p1 to p2 (smooth motion: the projection of
  /// the world position plus the motion).
  virtual void MoveFocusRequest(const double* p1, const double* p2, const double eventPos[2],
                                double requestedDisplayPos[3]);
  /// Centre of the bounds of the transform filter's current output.
  void ComputeTransformedCenter(double center[3]);

  /// Scratch space of the rotation step.
  vtkNew<vtkTransform> RotationTransform;

 public:
  vtkZeAbstractRotatePolygonalHandleRepresentation3D(
      const vtkZeAbstractRotatePolygonalHandleRepresentation3D&) = delete;
  void operator=(const vtkZeAbstractRotatePolygonalHandleRepresentation3D&) = delete;
};
