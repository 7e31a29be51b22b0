#pragma once
// Places and drags the current registration point on the surface models of the 3D view.
// Bindings:
//   Start:  left press with an unplaced current handle: the handle goes to the mesh vertex
//           nearest to the surface pick (PlacePointEvent) and the drag starts at once; left
//           press on the placed current handle: the drag starts (StartInteractionEvent); a
//           press with no current handle or beside it goes on to the other observers; mouse
//           move tracks the hand cursor.
//   Active: mouse move puts the handle at the exact surface pick under the pointer
//           (InteractionEvent), and leaves it where it is over empty background; the release
//           of any button ends the drag (EndInteractionEvent).
// Middle and right presses start nothing.
#include <vtkNew.h>

#include "widgets/vtkZeAbstract3DHandleWidget.h"

class vtkCellPicker;
class vtkZeAlignHandleRepresentation;

class vtkZeAlignHandleWidget : public vtkZeAbstract3DHandleWidget {
 public:
  static vtkZeAlignHandleWidget* New();
  vtkTypeMacro(vtkZeAlignHandleWidget, vtkZeAbstract3DHandleWidget);

  void SetRepresentation(vtkZeAlignHandleRepresentation* rep);
  vtkZeAlignHandleRepresentation* GetAlignRepresentation();
  /// A vtkZeAlignHandleRepresentation when none is set.
  void CreateDefaultRepresentation() override;

 protected:
  vtkZeAlignHandleWidget();
  ~vtkZeAlignHandleWidget() override;

  static void SelectAction(vtkAbstractWidget* widget);
  static void EndAction(vtkAbstractWidget* widget);
  static void MoveAction(vtkAbstractWidget* widget);

  /// Picks any pickable actor of the renderer under (x, y); false over empty background.
  bool PickSurface(int x, int y);

  vtkNew<vtkCellPicker> SurfacePicker;

 public:
  vtkZeAlignHandleWidget(const vtkZeAlignHandleWidget&) = delete;
  void operator=(const vtkZeAlignHandleWidget&) = delete;
};
