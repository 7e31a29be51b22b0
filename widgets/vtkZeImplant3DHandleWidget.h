#pragma once
// Picks a planned implant in the 3D view by its crown handle; it never drags. Bindings:
//   left press on the handle: arms; the second press of a double click on it starts an
//     interaction (StartInteractionEvent, handle highlighted), a single press re-arms.
//     Presses beside the handle leave the armed click as it is. A hidden crown takes no clicks.
//   release of any button after that start: `Selected` toggles (the highlight stays while
//     selected), EndInteractionEvent.
// A double click is what the window system tells by the events' own times (the interactor's
// repeat count, set from Qt's double click), so a busy processor that handles the clicks late
// cannot break one, nor make one of two slow clicks handled together. A press on the crown
// is the implant's: the widgets below it (a measurement's point there) do not take it, while
// the view still may turn from it. Priority 1.0, as an implant's sections in the slice views.
#include <vtkHandleRepresentation.h>

#include "widgets/vtkZeAbstract3DHandleWidget.h"

class vtkZeImplant3DHandleWidget : public vtkZeAbstract3DHandleWidget {
 public:
  static vtkZeImplant3DHandleWidget* New();
  vtkTypeMacro(vtkZeImplant3DHandleWidget, vtkZeAbstract3DHandleWidget);

  void SetRepresentation(vtkHandleRepresentation* rep) { this->SetWidgetRepresentation(rep); }
  /// VTK's point handle; the planner always sets a vtkZeImpToothRepresentation3D instead.
  void CreateDefaultRepresentation() override;

  /// Clears the selection and its highlight.
  void ResetWidgetState();

  /// The implant is selected; toggled at the end of every double click.
  bool Selected = false;

 protected:
  vtkZeImplant3DHandleWidget();
  ~vtkZeImplant3DHandleWidget() override;

  /// Hand over the handle, default cursor elsewhere, when the widget manages the cursor.
  void SetCursor(int state) override;

  static void ClickAction(vtkAbstractWidget* widget);
  static void EndAction(vtkAbstractWidget* widget);

  int ClickArmed = 0;

 public:
  vtkZeImplant3DHandleWidget(const vtkZeImplant3DHandleWidget&) = delete;
  void operator=(const vtkZeImplant3DHandleWidget&) = delete;
};
