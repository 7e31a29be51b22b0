#pragma once
// The volume-of-interest box of the 3D view: VTK's box widget with one colour per handle, a grey
// selected handle, a cursor per handle axis, and a face click passed on to the view.
// Event bindings (state in brackets):
//   left press   on a handle     -> [Moving] handle and its face highlighted, cursor of its axis
//                                   (123 x, 125 y, 126 z, 124 centre), consumed
//                on a face       -> [Moving] face highlighted; not consumed, so the view's camera
//                                   gets the press; with Shift: translate (outline selected),
//                                   consumed
//                elsewhere       -> [Outside] not consumed
//   middle press on the box      -> [Moving] translate; right press on the box -> [Scaling]
//   mouse move   [Moving]        -> face handle: moves its face; centre: translates; face
//                                   (rotation off): nothing and not consumed
//                [Scaling]       -> scales about the centre, 1.03 up, 0.97 otherwise
//   release                      -> [Start], default cursor; EndInteractionEvent
// StartInteractionEvent on a grab, InteractionEvent on every drag step that changes the box.
#include <array>

#include <vtkBoxWidget.h>
#include <vtkSmartPointer.h>

class vtkProperty;
class vtkTransform;

/// Cursor shapes the box asks for through vtkInteractorObserver::RequestCursorShape; the view
/// that hosts the render window maps them to the program's own cursor images.
namespace vtkZeBoxCursorShapes {
constexpr int AxisX = 123;  ///< horizontal double arrow with an X
constexpr int Move = 124;   ///< four-way move arrow
constexpr int AxisY = 125;  ///< diagonal double arrow with a Y
constexpr int AxisZ = 126;  ///< vertical double arrow with a Z
constexpr bool IsBoxCursor(int shape) { return shape >= AxisX && shape <= AxisZ; }
}  // namespace vtkZeBoxCursorShapes

class vtkZeBoxWidget : public vtkBoxWidget {
 public:
  static vtkZeBoxWidget* New();
  vtkTypeMacro(vtkZeBoxWidget, vtkBoxWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  static constexpr int kHandleCount = 7;

  /// Adds the actors and gives handle i its own property i.
  void SetEnabled(int enabling) override;
  /// Places the box by the transform of the bounds it was last placed on; a null transform
  /// reports "vtkTransform t must be non-NULL" and changes nothing.
  void SetTransform(vtkTransform* t) override;

  /// The property of handle i (0..5 faces -x, +x, -y, +y, -z, +z; 6 centre); null outside.
  vtkProperty* GetHandleProperty(int handle);
  using vtkBoxWidget::GetHandleProperty;
  /// Colour of handle i as set at construction.
  const std::array<double, 3>& GetHandleColor(int handle) const { return HandleColors[handle]; }

  /// 0 Start, 1 Moving, 2 Scaling, 3 Outside.
  int GetInteractionState() const { return this->State; }
  /// The highlighted face (0..5), or -1.
  int GetCurrentFace() const { return this->CurrentHexFace; }
  /// The cursor for a handle (0..6), VTK's default for anything else.
  static int CursorForHandle(int handle);

 protected:
  vtkZeBoxWidget();
  ~vtkZeBoxWidget() override;

  void OnMouseMove() override;
  void OnLeftButtonDown() override;
  void OnLeftButtonUp() override;
  void OnMiddleButtonDown() override;
  void OnMiddleButtonUp() override;
  void OnRightButtonDown() override;
  void OnRightButtonUp() override;

  /// Gives every handle its own property unless it is the highlighted one.
  void ApplyHandleProperties();
  /// Index of a handle actor, -1 for anything else.
  int HandleIndex(vtkProp* prop) const;
  /// True while a plain face press holds the box without anything to drag: the view's camera
  /// has the drag, so moves and the release are left to it.
  bool FaceDragForCamera() const;

  std::array<vtkSmartPointer<vtkProperty>, kHandleCount> HandleProperties;
  std::array<std::array<double, 3>, kHandleCount> HandleColors;
  bool CursorSet = false;

 public:
  vtkZeBoxWidget(const vtkZeBoxWidget&) = delete;
  void operator=(const vtkZeBoxWidget&) = delete;
};
