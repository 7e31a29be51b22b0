#pragma once
// Two-click distance of the 3D view. Each placed or dropped point snaps to the point of the
// surface under the cursor (a miss keeps the handle's own placement); the label follows the
// second point while it moves. Handle drags report nothing. Moving and restoring are the
// slice views' distance's.
#include "widgets/vtkZeDistanceWidget.h"

class vtkCellPicker;

class vtkZeDistanceWidget3D : public vtkZeDistanceWidget {
 public:
  static vtkZeDistanceWidget3D* New();
  vtkTypeMacro(vtkZeDistanceWidget3D, vtkZeDistanceWidget);

  /// A vtkZeDistanceRepresentation3D when none is set, with its handles instantiated.
  void CreateDefaultRepresentation() override;
  vtkCellPicker* GetPicker() { return Picker; }

  void StartDistanceInteraction() override {}
  void DistanceInteraction(int handle) override;
  void EndDistanceInteraction() override {}

 protected:
  vtkZeDistanceWidget3D();
  ~vtkZeDistanceWidget3D() override;

  bool Pick(double world[3]);
  void SetWorldPoint(int handle, double world[3]);

  static void AddPointAction3D(vtkAbstractWidget* widget);
  static void EndSelectAction3D(vtkAbstractWidget* widget);

  vtkCellPicker* Picker;

 public:
  vtkZeDistanceWidget3D(const vtkZeDistanceWidget3D&) = delete;
  void operator=(const vtkZeDistanceWidget3D&) = delete;
};
