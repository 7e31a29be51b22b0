#pragma once
// Drives a vtkZePolygonalHandleRepresentation3D in the 2D views (nerve points, implant axis
// handles, the oblique slice handle). Event bindings:
//   left button press   -> Select: RotateMode off; on the handle a drag (state 2) starts,
//                          with Shift constrained to one axis
//   middle button press -> Translate: on the handle a drag (state 3) starts
//   right button press  -> Rotate: RotateMode on; with AllowHandleResize, on the handle a
//                          turning drag (state 4) starts
//   mouse move          -> during a drag: InteractionEvent; else hover (cursor)
//   any button release  -> RotationAngleChange is taken; a running drag ends with
//                          EndInteractionEvent
//   any press while a drag runs -> ignored, consumed
// While a tool is in use its presses never reach the widget (PressRouter).
// A positive CurrentTool is held negative while a drag runs (DragToolSuspension). The widget
// never reads its owner tags.
#include <utility>

#include "widgets/DragToolSuspension.h"
#include "widgets/vtkZeAbstractWidget.h"

class vtkZePolygonalHandleRepresentation3D;

class vtkZeSectionHandleWidget : public vtkZeAbstractWidget {
 public:
  static vtkZeSectionHandleWidget* New();
  vtkTypeMacro(vtkZeSectionHandleWidget, vtkZeAbstractWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum WidgetStates { Start = 0, Active = 1 };

  void SetRepresentation(vtkZePolygonalHandleRepresentation3D* rep);
  /// Creates a vtkZePolygonalHandleRepresentation3D when none is set.
  void CreateDefaultRepresentation() override;

  /// Shift at a press constrains the drag to one axis; default on.
  vtkSetMacro(EnableAxisConstraint, int);
  vtkGetMacro(EnableAxisConstraint, int);
  vtkBooleanMacro(EnableAxisConstraint, int);
  /// The right button may start a (turning) drag; default on.
  vtkSetMacro(AllowHandleResize, int);
  vtkGetMacro(AllowHandleResize, int);
  vtkBooleanMacro(AllowHandleResize, int);
  /// 0 waiting, 1 while a drag runs.
  virtual int GetWidgetState() { return this->WidgetState; }

  /// Owner's tags, by convention: item index, view id, sub-item index.
  int OwnerIndex = 0;
  int OwnerViewId = 0;
  int OwnerSubIndex = 0;
  /// True after a right press, false after a left press; a middle press leaves it.
  bool RotateMode = false;
  /// The representation's RotationAngle at the last release minus the one at the release
  /// before, degrees; taken before EndInteractionEvent.
  double RotationAngleChange = 0;

 protected:
  vtkZeSectionHandleWidget();
  ~vtkZeSectionHandleWidget() override = default;

  /// VTK's default cursor outside the handle (state 0), its hand cursor otherwise.
  void SetCursor(int state) override;

  static void SelectAction(vtkAbstractWidget* widget);
  static void TranslateAction(vtkAbstractWidget* widget);
  static void RotateAction(vtkAbstractWidget* widget);
  static void MoveAction(vtkAbstractWidget* widget);
  static void EndAction(vtkAbstractWidget* widget);

  /// Consumes a press that comes while a drag runs; true when it did.
  bool IgnorePressDuringDrag();
  /// The common start of a drag in the given representation state.
  void BeginDrag(int representationState);
  vtkZePolygonalHandleRepresentation3D* HandleRepresentation();

  int WidgetState = Start;
  DragToolSuspension ToolSuspension;
  int EnableAxisConstraint = 1;
  int AllowHandleResize = 1;
  double LastRotationAngle = 0;

 public:
  vtkZeSectionHandleWidget(const vtkZeSectionHandleWidget&) = delete;
  void operator=(const vtkZeSectionHandleWidget&) = delete;
};
