#pragma once
// A handle in the 2D views drawn as polygonal geometry that its owner supplies already placed
// at the handle's point (SetHandle). A free drag moves the actor and HandleCenter by the
// pointer's motion; a constrained drag moves the world position only; state 4 turns the
// actor about the world z axis through the handle's centre. Owners read the public
// bookkeeping (HandleCenter - StartHandleCenter, DeltaAngle, RotationAngle) in their
// interaction callbacks and apply the same motion to their own data, then call ResetActor.
#include <vtkSmartPointer.h>

#include "widgets/vtkZeHandleRepresentation.h"

class vtkActor;
class vtkCellPicker;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkProperty;
class vtkTextActor;
class vtkAbstractTransform;

class vtkZePolygonalHandleRepresentation3D : public vtkZeHandleRepresentation {
 public:
  static vtkZePolygonalHandleRepresentation3D* New();
  vtkTypeMacro(vtkZePolygonalHandleRepresentation3D, vtkZeHandleRepresentation);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Takes a copy of the geometry. Only the first call sets HandleCenter (the centre of its
  /// bounds) and the actor's origin; later calls change the drawn geometry only.
  void SetHandle(vtkPolyData* geometry);
  vtkPolyData* GetHandle();

  /// Replaces the actor by a fresh one (no position, origin or orientation) once the owner
  /// has applied the motion to its geometry; HandleCenter becomes the geometry's centre and
  /// the rotation starts anew.
  void ResetActor();

  /// Subtracted from every position given to SetWorldPosition.
  vtkSetVector3Macro(Offset, double);
  vtkGetVector3Macro(Offset, double);

  void SetProperty(vtkProperty* property);
  void SetSelectedProperty(vtkProperty* property);
  virtual vtkProperty* GetProperty();
  virtual vtkProperty* GetSelectedProperty();
  /// No transform: the actor itself carries the motion.
  virtual vtkAbstractTransform* GetTransform() { return nullptr; }

  vtkSetMacro(LabelVisibility, int);
  vtkGetMacro(LabelVisibility, int);
  vtkBooleanMacro(LabelVisibility, int);
  virtual void SetLabelText(const char* text);
  /// The label, placed at each frame where the handle's centre shows.
  vtkTextActor* GetLabelTextActor() const;
  /// Tolerance of the handle picker (fraction of the window diagonal); default 0.01.
  virtual void SetPickTolerance(double tolerance);

  /// Converts a display position into the local position of this renderer's viewport, for
  /// windows whose renderers share the window as a regular grid of equal viewports.
  void DisplayToViewportLocal(const double* displayPos, double* viewportPos);

  void SetWorldPosition(double p[3]) override;
  void SetDisplayPosition(double p[3]) override;
  void SetRenderer(vtkRenderer* ren) override;
  void RegisterPickers() override;
  void BuildRepresentation() override;
  int ComputeInteractionState(int X, int Y, int modify = 0) override;
  void StartWidgetInteraction(double eventPos[2]) override;
  void WidgetInteraction(double eventPos[2]) override;
  void Highlight(int highlight) override;

  void ShallowCopy(vtkProp* prop) override;
  void GetActors(vtkPropCollection* collection) override;
  void ReleaseGraphicsResources(vtkWindow* window) override;
  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
  int RenderOverlay(vtkViewport* viewport) override;
  vtkTypeBool HasTranslucentPolygonalGeometry() override;
  double* GetBounds() override;

  /// Rotation reference unset while not below this (1e38 in single precision).
  static constexpr double NoReferenceAngle = static_cast<double>(1e38f);

  /// Draws the handle; owners colour it through its property and may move it.
  vtkSmartPointer<vtkActor> Actor;
  /// Accumulated turn in degrees, kept within -180..180.
  double RotationAngle = 0;
  /// Degrees of the latest rotation step.
  double DeltaAngle = 0;
  /// World centre of the handle.
  double HandleCenter[3] = {0, 0, 0};
  /// HandleCenter at the last press.
  double StartHandleCenter[3] = {0, 0, 0};

 protected:
  vtkZePolygonalHandleRepresentation3D();
  ~vtkZePolygonalHandleRepresentation3D() override;

  /// One rotation step from p1 to p2 about HandleCenter in the x-y plane; the first step
  /// after construction or ResetActor only arms the rotation.
  void UpdateRotationAngle(const double* p1, const double* p2);
  /// Axis of a constrained drag, as VTK's polygonal handle chooses it.
  int DetermineConstraintAxis(int constraint, const double* pick, const double* startPick);

  vtkSmartPointer<vtkPolyDataMapper> Mapper;
  vtkSmartPointer<vtkPolyData> Handle;
  vtkSmartPointer<vtkCellPicker> HandlePicker;
  double LastPickPosition[3] = {0, 0, 0};
  double LastEventPosition[2] = {0, 0};
  double Offset[3] = {0, 0, 0};
  int ConstraintAxis = -1;
  vtkSmartPointer<vtkProperty> Property;
  vtkSmartPointer<vtkProperty> SelectedProperty;
  int WaitingForMotion = 0;
  int WaitCount = 0;
  bool FirstHandle = true;
  double ReferenceAngle = NoReferenceAngle;
  int LabelVisibility = 1;
  vtkSmartPointer<vtkTextActor> LabelTextActor;

 public:
  vtkZePolygonalHandleRepresentation3D(const vtkZePolygonalHandleRepresentation3D&) = delete;
  void operator=(const vtkZePolygonalHandleRepresentation3D&) = delete;
};
