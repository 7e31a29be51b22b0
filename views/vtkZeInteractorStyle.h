#pragma once
// Base of the view styles: VTK's interactor style without the 3D-mouse (TDx) device style,
// carrying the measurement fields of every observer of the program (never used by styles).
// States: 0 none, 1 rotate, 2 pan, 3 spin, 4 dolly, 5 zoom, 6 uniform scale, 7 timer;
// the image style adds 1024 window/level and 1025 pick. A start operation leaves state 0
// only; an end operation stops only its own state.
#include <vtkInteractorStyle.h>

#include "widgets/vtkZeMeasurementFields.h"

class vtkZeInteractorStyle : public vtkInteractorStyle, public vtkZeMeasurementFields {
 public:
  static vtkZeInteractorStyle* New();
  vtkTypeMacro(vtkZeInteractorStyle, vtkInteractorStyle);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Observes the interactor as VTK's style does, but no 3D-mouse events.
  void SetInteractor(vtkRenderWindowInteractor* interactor) override;

  /// VTK's keys; P and p pick in the renderer under the cursor.
  void OnChar() override;

 protected:
  vtkZeInteractorStyle();
  ~vtkZeInteractorStyle() override;

 public:
  vtkZeInteractorStyle(const vtkZeInteractorStyle&) = delete;
  void operator=(const vtkZeInteractorStyle&) = delete;
};
