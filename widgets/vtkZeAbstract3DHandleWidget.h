#pragma once
// What the handle widgets of the 3D view share: the handle widget's members (state, axis
// constraint, resize flag), the hand cursor over a handle, and the start and end of a drag
// with their interaction events. Base of the crown, rotation, translation and registration
// point widgets.
#include <vtkAbstractWidget.h>

#include "widgets/vtkZeMeasurementFields.h"

class vtkHandleRepresentation;

class vtkZeAbstract3DHandleWidget : public vtkAbstractWidget, public vtkZeMeasurementFields {
 public:
  vtkTypeMacro(vtkZeAbstract3DHandleWidget, vtkAbstractWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Shift held at the press constrains the drag to an axis when this is on (default on).
  vtkSetMacro(EnableAxisConstraint, vtkTypeBool);
  vtkGetMacro(EnableAxisConstraint, vtkTypeBool);
  vtkBooleanMacro(EnableAxisConstraint, vtkTypeBool);

  /// Kept and printed only: these handles never resize (default on).
  vtkSetMacro(AllowHandleResize, vtkTypeBool);
  vtkGetMacro(AllowHandleResize, vtkTypeBool);
  vtkBooleanMacro(AllowHandleResize, vtkTypeBool);

  /// Start (0) or Active (1, between the press that grabbed the handle and the release).
  vtkGetMacro(WidgetState, int);

  enum WidgetStates { Start = 0, Active = 1 };

 protected:
  vtkZeAbstract3DHandleWidget();
  ~vtkZeAbstract3DHandleWidget() override;

  /// Hand cursor over a handle (any non-zero state), default cursor elsewhere; only when the
  /// widget manages the cursor. Shows the representation, which a pick needs.
  void SetCursor(int state) override;

  vtkHandleRepresentation* HandleRep() const;

  /// The start of every drag: cursor, Shift constraint, highlight, abort flag,
  /// StartInteractionEvent, render.
  void StartDrag();
  /// The end of every drag after the subclass's own steps: focus released, abort flag,
  /// EndInteractionEvent, back to Start, render.
  void FinishDrag();

  int WidgetState = Start;
  vtkTypeBool EnableAxisConstraint = 1;
  vtkTypeBool AllowHandleResize = 1;

 public:
  vtkZeAbstract3DHandleWidget(const vtkZeAbstract3DHandleWidget&) = delete;
  void operator=(const vtkZeAbstract3DHandleWidget&) = delete;
};
