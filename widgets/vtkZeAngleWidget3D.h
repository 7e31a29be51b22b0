#pragma once
// Three-click angle of the 3D view on vtkZeAngleRepresentation3D (angle in radians).
// Each placed or dropped point snaps to the point of the surface under the cursor; a miss
// keeps the handle's own placement. Handle drags report InteractionEvent only.
#include "widgets/vtkZeAngleWidget.h"

class vtkCellPicker;

class vtkZeAngleWidget3D : public vtkZeAngleWidget {
 public:
  static vtkZeAngleWidget3D* New();
  vtkTypeMacro(vtkZeAngleWidget3D, vtkZeAngleWidget);

  /// vtkZeAngleRepresentation3D when none is set, with its handles instantiated.
  void CreateDefaultRepresentation() override;
  vtkCellPicker* GetPicker() { return Picker; }

  void StartAngleInteraction() override {}
  void AngleInteraction(int handle) override;
  void EndAngleInteraction() override {}

 protected:
  vtkZeAngleWidget3D();
  ~vtkZeAngleWidget3D() override;

  bool Pick(double world[3]);

  static void AddPointAction3D(vtkAbstractWidget* widget);
  static void EndSelectAction3D(vtkAbstractWidget* widget);

  vtkCellPicker* Picker;

 public:
  vtkZeAngleWidget3D(const vtkZeAngleWidget3D&) = delete;
  void operator=(const vtkZeAngleWidget3D&) = delete;
};
