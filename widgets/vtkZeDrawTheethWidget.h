#pragma once
// Two clicks over a tooth: the first fixes one corner, the rectangle follows the cursor, the
// second click fixes the other corner (where the last move left it) and ends with
// EndInteractionEvent. Nothing is completed or stored as a measurement; afterwards the corner
// handles stay switched off, so nothing moves.
#include "widgets/vtkZeDistanceWidget.h"
#include "widgets/vtkZeDrawTheethRepresentation.h"

class vtkZeDrawTheethWidget : public vtkZeDistanceWidget {
 public:
  static vtkZeDrawTheethWidget* New();
  vtkTypeMacro(vtkZeDrawTheethWidget, vtkZeDistanceWidget);

  /// A vtkZeDrawTheethRepresentation2D when none is set, with its corner handles.
  void CreateDefaultRepresentation() override;
  vtkZeDrawTheethRepresentation* GetDrawTheethRepresentation();
  void SetRepresentation(vtkZeDrawTheethRepresentation* rep) { this->SetWidgetRepresentation(rep); }

 protected:
  vtkZeDrawTheethWidget();
  ~vtkZeDrawTheethWidget() override = default;

  static void AddCornerAction(vtkAbstractWidget* widget);
  static void MoveCornerAction(vtkAbstractWidget* widget);

 public:
  vtkZeDrawTheethWidget(const vtkZeDrawTheethWidget&) = delete;
  void operator=(const vtkZeDrawTheethWidget&) = delete;
};
