#pragma once
// Ties one point handle widget (0 point 1, 1 vertex, 2 point 2) to its angle widget.
#include <vtkCommand.h>

class vtkZeAngleWidget;

class vtkAngleWidgetCallback : public vtkCommand {
 public:
  static vtkAngleWidgetCallback* New() { return new vtkAngleWidgetCallback; }
  void Execute(vtkObject* caller, unsigned long eventId, void* callData) override;

  int HandleNumber = 0;
  vtkZeAngleWidget* AngleWidget = nullptr;

 protected:
  vtkAngleWidgetCallback() = default;
};
