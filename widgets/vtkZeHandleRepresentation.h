#pragma once
// The program's abstract handle representation: a point handle with a display and a world
// position (two vtkCoordinate objects, each with its own time stamp), a pick tolerance,
// the active-representation and constrained flags and a point placer (a plain vtkPointPlacer
// by default). Copying is shallow only.
#include <vtkWidgetRepresentation.h>

class vtkCoordinate;
class vtkPointPlacer;

class vtkZeHandleRepresentation : public vtkWidgetRepresentation {
 public:
  vtkTypeMacro(vtkZeHandleRepresentation, vtkWidgetRepresentation);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Interaction states of a handle.
  enum InteractionStates { Outside = 0, Nearby, Selecting, Translating, Scaling };

  /// Display position in pixels. With a renderer and a placer the position is taken only
  /// when the placer validates it and finds a world position for it.
  virtual void SetDisplayPosition(double pos[3]);
  /// The display position, recomputed from the world position when that is newer or the
  /// window changed since the last build.
  virtual void GetDisplayPosition(double pos[3]);
  virtual double* GetDisplayPosition();
  /// World position; with a renderer and a placer refused unless the placer validates it.
  virtual void SetWorldPosition(double pos[3]);
  virtual void GetWorldPosition(double pos[3]);
  virtual double* GetWorldPosition();

  /// Pick tolerance in pixels, 1..100; default 15.
  vtkSetClampMacro(Tolerance, int, 1, 100);
  vtkGetMacro(Tolerance, int);

  /// An active representation hides itself while the pointer is outside it.
  vtkSetMacro(ActiveRepresentation, int);
  vtkGetMacro(ActiveRepresentation, int);
  vtkBooleanMacro(ActiveRepresentation, int);

  vtkSetClampMacro(InteractionState, int, Outside, Scaling);

  /// A constrained drag moves along one axis only.
  vtkSetMacro(Constrained, int);
  vtkGetMacro(Constrained, int);
  vtkBooleanMacro(Constrained, int);

  /// Always 1: every position satisfies the constraint.
  virtual int CheckConstraint(vtkRenderer* renderer, double pos[2]);

  /// Takes tolerance, flags and (shared) point placer of another handle representation.
  void ShallowCopy(vtkProp* prop) override;
  /// Both positions take the renderer as their viewport; a display position set before the
  /// renderer is then brought into the world.
  void SetRenderer(vtkRenderer* ren) override;
  vtkMTimeType GetMTime() override;

  virtual void SetPointPlacer(vtkPointPlacer* placer);
  vtkGetObjectMacro(PointPlacer, vtkPointPlacer);

 protected:
  vtkZeHandleRepresentation();
  ~vtkZeHandleRepresentation() override;

  int Tolerance = 15;
  int ActiveRepresentation = 0;
  int Constrained = 0;
  vtkCoordinate* DisplayPosition;
  vtkCoordinate* WorldPosition;
  vtkTimeStamp DisplayPositionTime;
  vtkTimeStamp WorldPositionTime;
  vtkPointPlacer* PointPlacer = nullptr;

 public:
  vtkZeHandleRepresentation(const vtkZeHandleRepresentation&) = delete;
  void operator=(const vtkZeHandleRepresentation&) = delete;
};
