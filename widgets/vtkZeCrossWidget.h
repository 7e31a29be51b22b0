#pragma once
// The cross marker widget of a slice view. Event bindings:
//   start state (0): mouse move         -> hover: PickMode picks the cursor (137 move, 168 turn)
//                    left button press  -> on the cross: drag starts (state 1), moving from the
//                                          inner ring, turning from the outer rings; else
//                                          the press goes on to the other observers
// While a tool is in use its presses never reach the widget (PressRouter), and a hover shows
// VTK's default cursor.
//   active state (1): mouse move         -> move or turn step: InteractionEvent, then
//                                           CrossRotatedEvent (4081) when turning, then
//                                           StartInteractionEvent
//                     left button release -> EndInteractionEvent, back to state 0
//                     left button press   -> ignored (a lost release), consumed
// A positive CurrentTool is held negative during a drag (DragToolSuspension); the implant
// placing tool 2279 is left untouched.
#include <vtkAbstractWidget.h>

#include <utility>

#include "widgets/DragToolSuspension.h"
#include "widgets/vtkZeMeasurementFields.h"

class vtkZeCrossRepresentation;

class vtkZeCrossWidget : public vtkAbstractWidget, public vtkZeMeasurementFields {
 public:
  static vtkZeCrossWidget* New();
  vtkTypeMacro(vtkZeCrossWidget, vtkAbstractWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum WidgetStates { Start = 0, Active = 1 };

  void SetRepresentation(vtkZeCrossRepresentation* rep);
  /// Creates a vtkZeCrossRepresentation when none is set.
  void CreateDefaultRepresentation() override;
  /// 0 waiting, 1 while a drag runs.
  virtual int GetWidgetState() { return this->WidgetState; }

 protected:
  vtkZeCrossWidget();
  ~vtkZeCrossWidget() override = default;

  /// Asks for the cursor of a pick mode: 0 VTK's default, 1 move (137), 2 slide (167), 3 turn
  /// (168), anything else VTK's hand. Shapes 137/167/168 are vtkZeCursorShapes.
  void SetCursor(int state) override;

  static void SelectAction(vtkAbstractWidget* widget);
  static void MoveAction(vtkAbstractWidget* widget);
  static void EndSelectAction(vtkAbstractWidget* widget);

  vtkZeCrossRepresentation* CrossRepresentation();
  void ContinueInteraction(vtkZeCrossRepresentation* rep);

  int WidgetState = Start;
  DragToolSuspension ToolSuspension;

 public:
  vtkZeCrossWidget(const vtkZeCrossWidget&) = delete;
  void operator=(const vtkZeCrossWidget&) = delete;
};
