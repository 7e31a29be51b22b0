#pragma once
// What the rotation and translation handles of the 3D view share: a hot spot picked by its
// own cell picker, the drag measured from the grab point (a turn about a ring, a slide along
// an axis), the optional Shift constraint, the value label beside the handle, the colours
// and the owner's bookkeeping. Interaction states: 0 outside, 3 over the hot spot and during
// a left drag, 4 during a middle drag.
#include <vtkHandleRepresentation.h>
#include <vtkNew.h>
#include <vtkProperty.h>  // for the property accessors
#include <vtkSmartPointer.h>

class vtkActor;
class vtkActor2D;
class vtkCellPicker;
class vtkMatrix4x4;
class vtkTextMapper;
class vtkTextProperty;

class vtkZeAxisHandleRepresentation : public vtkHandleRepresentation {
 public:
  vtkTypeMacro(vtkZeAxisHandleRepresentation, vtkHandleRepresentation);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// 1 (default): a left drag turns or slides the handle; 0: it moves the handle freely.
  vtkSetMacro(TranslationMode, vtkTypeBool);
  vtkGetMacro(TranslationMode, vtkTypeBool);
  vtkBooleanMacro(TranslationMode, vtkTypeBool);

  vtkGetObjectMacro(Property, vtkProperty);
  vtkGetObjectMacro(SelectedProperty, vtkProperty);

  /// Hot-spot radius as a fraction of the placed length, 0..1 (default 0.05).
  vtkSetClampMacro(HotSpotSize, double, 0.0, 1.0);
  vtkGetMacro(HotSpotSize, double);

  /// Colours when not highlighted; shared with the caller, given to the drawn actors at once.
  void SetProperty(vtkProperty* property);
  /// Colours while dragged; shared with the caller, used from the next highlight on.
  void SetSelectedProperty(vtkProperty* property);

  /// The label with the measured value, in display coordinates; shown while highlighted.
  vtkActor2D* GetLabelActor() const { return LabelActor; }
  vtkTextMapper* GetLabelMapper() const { return LabelMapper; }

  /// Arrow pose for a handle: VTK's arrow (x from 0 to 1) scaled by `scale`, its x axis along
  /// `direction`, its origin at `position`. The roll about the axis is fixed by taking the
  /// perpendicular x cross the unit axis of the direction's smallest component. Returns
  /// false and leaves `matrix` untouched for a zero direction.
  static bool ComputeArrowMatrix(const double position[3], const double direction[3], double scale,
                                 vtkMatrix4x4* matrix);

  void BuildRepresentation() override;
  void PlaceWidget(double bounds[6]) override;
  void StartWidgetInteraction(double eventPos[2]) override;
  void WidgetInteraction(double eventPos[2]) override;
  int ComputeInteractionState(int X, int Y, int modify = 0) override;
  void Highlight(int highlight) override;
  void SetDisplayPosition(double position[3]) override;
  void ShallowCopy(vtkProp* prop) override;
  void DeepCopy(vtkProp* prop) override;
  void RegisterPickers() override;

  /// States 0 outside, 3 over the hot spot or left drag, 4 middle drag; clamped to 0..5.
  vtkSetClampMacro(InteractionState, int, 0, 5);

  /// The owner's own bookkeeping, never read here (1 planted implant, 2 guide scene).
  int OwnerKind = 0;
  void* Owner = nullptr;

 protected:
  vtkZeAxisHandleRepresentation();
  ~vtkZeAxisHandleRepresentation() override;

  /// Point that free motion moves: the sphere centre or the arrow origin.
  virtual void GetFocus(double focus[3]) = 0;
  /// Turns or slides the handle for a drag from the grab point p1 to the pick point p2.
  virtual void Manipulate(const double p1[3], const double p2[3]) = 0;
  /// Brings the hot spot's source up to date.
  virtual void UpdateGeometry() = 0;
  /// Gives the drawn actors a property.
  virtual void ApplyProperty(vtkProperty* property) = 0;

  /// -1 unconstrained, 0..2 an axis; with Shift held and no axis yet, waits for motion, or
  /// answers the picker's cell id when the pick lies outside the hot spot.
  int DetermineConstraintAxis(int constraint, const double* x);
  /// Moves the focus by p2 - p1, along one axis for a constraint 0..2 and freely otherwise.
  void MoveFocus(const double p1[3], const double p2[3]);
  /// Places `arrow` by ComputeArrowMatrix; a zero direction leaves it where it was.
  static void PoseArrow(vtkActor* arrow, const double position[3], const double direction[3],
                        double scale);
  /// Label text is the measured value ("%1.1f"), 7 pixels right of and above `world`.
  void ShowLabelAt(const double world[3]);

  vtkNew<vtkCellPicker> Picker;
  vtkNew<vtkTextProperty> LabelTextProperty;
  vtkNew<vtkTextMapper> LabelMapper;
  vtkNew<vtkActor2D> LabelActor;
  vtkSmartPointer<vtkProperty> Property;
  vtkSmartPointer<vtkProperty> SelectedProperty;

  double LastPickPosition[3] = {0, 0, 0};
  double LastEventPosition[2] = {0, 0};
  double StartPickPosition[3] = {0, 0, 0};
  int ConstraintAxis = -1;
  double HotSpotSize = 0.05;
  int WaitingForMotion = 0;
  int WaitCount = 0;
  vtkTypeBool TranslationMode = 1;
  /// Angle (degrees) or distance (world units) since the press, and before the last move.
  double Measure = 0;
  double PreviousMeasure = 0;

 public:
  vtkZeAxisHandleRepresentation(const vtkZeAxisHandleRepresentation&) = delete;
  void operator=(const vtkZeAxisHandleRepresentation&) = delete;
};
