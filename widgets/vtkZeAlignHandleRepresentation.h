#pragma once
// Six registration points on surface models in the 3D view, in three pairs: handles 0 and 1
// carry the label "1", 2 and 3 "2", 4 and 5 "3", and both of a pair share a colour. The owner
// makes one handle current; every operation applies to it alone, and without one they do
// nothing. Interaction states: 0 outside the placed current handle, 2 no current handle,
// 3 current handle not placed yet, 4 over the current handle or dragging it.
#include <vtkHandleRepresentation.h>
#include <vtkNew.h>
#include <vtkProperty.h>  // for the property accessors
#include <vtkSmartPointer.h>

#include <array>

class vtkActor;
class vtkCellPicker;
class vtkFollower;
class vtkPolyDataMapper;
class vtkSphereSource;
class vtkVectorText;

class vtkZeAlignHandleRepresentation : public vtkHandleRepresentation {
 public:
  static constexpr int kHandleCount = 6;

  static vtkZeAlignHandleRepresentation* New();
  vtkTypeMacro(vtkZeAlignHandleRepresentation, vtkHandleRepresentation);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkGetObjectMacro(SelectedProperty, vtkProperty);
  /// Colours of the current handle's sphere while it is dragged (green by default).
  void SetSelectedProperty(vtkProperty* property);

  /// Makes handle 0..5 current and answers true; any other index changes nothing and answers
  /// false.
  bool SetCurrentHandle(int index);
  /// 0..5, or -1 before the owner chose one.
  int GetCurrentHandle() const { return CurrentHandle; }
  /// First placement of the current handle at `point` (world): shown, radius 1.0. A placed
  /// handle stays where it is. Always 0.
  int PlaceHandle(const double point[3]);
  /// Radius of the current handle's sphere (world units).
  void SetSphereRadius(double radius);

  bool IsHandlePlaced(int index) const;
  vtkActor* GetHandleActor(int index) const;
  vtkFollower* GetLabelActor(int index) const;
  vtkSphereSource* GetSphereSource(int index) const;

  /// Without a current handle nothing moves and the base's position answers.
  void SetWorldPosition(double position[3]) override;
  double* GetWorldPosition() override;
  void GetWorldPosition(double position[3]) override;
  void SetDisplayPosition(double position[3]) override;

  /// Needs a current handle: picks it at the press, state 4 on a hit, 0 otherwise.
  void StartWidgetInteraction(double eventPos[2]) override;
  /// Takes a world point (three values) from the widget's surface pick, not a display
  /// position: in state 4 the current handle moves there.
  void WidgetInteraction(double worldPoint[2]) override;
  int ComputeInteractionState(int X, int Y, int modify = 0) override;
  void Highlight(int highlight) override;
  void BuildRepresentation() override;
  void PlaceWidget(double bounds[6]) override;
  /// None without a current handle; otherwise a cube of the sphere's radius about the
  /// camera's focal point.
  double* GetBounds() override;
  void GetActors(vtkPropCollection* props) override;
  void ShallowCopy(vtkProp* prop) override;
  void DeepCopy(vtkProp* prop) override;
  void ReleaseGraphicsResources(vtkWindow* window) override;
  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
  void RegisterPickers() override;

  vtkSetClampMacro(InteractionState, int, 0, 6);

 protected:
  vtkZeAlignHandleRepresentation();
  ~vtkZeAlignHandleRepresentation() override;

  bool HasCurrent() const { return CurrentHandle >= 0 && CurrentHandle < kHandleCount; }

  struct Handle {
    vtkNew<vtkActor> Sphere;
    vtkNew<vtkPolyDataMapper> SphereMapper;
    vtkNew<vtkSphereSource> SphereSource;
    bool Placed = false;
    vtkNew<vtkFollower> Label;
    vtkNew<vtkPolyDataMapper> LabelMapper;
    vtkNew<vtkVectorText> LabelText;
    vtkNew<vtkCellPicker> Picker;
    vtkNew<vtkProperty> Property;
  };
  std::array<Handle, kHandleCount> Handles;
  int CurrentHandle = -1;
  vtkSmartPointer<vtkProperty> SelectedProperty;
  double Bounds[6] = {0, 0, 0, 0, 0, 0};

 public:
  vtkZeAlignHandleRepresentation(const vtkZeAlignHandleRepresentation&) = delete;
  void operator=(const vtkZeAlignHandleRepresentation&) = delete;
};
