#pragma once
// Ties one end-point handle widget to its distance widget: a dragged handle moves that end
// of the line, and the handle's interaction events become the distance widget's.
#include <vtkCommand.h>

class vtkZeDistanceWidget;

class vtkDistanceWidgetCallback : public vtkCommand {
 public:
  static vtkDistanceWidgetCallback* New() { return new vtkDistanceWidgetCallback; }
  void Execute(vtkObject* caller, unsigned long eventId, void* callData) override;

  int HandleNumber = 0;
  vtkZeDistanceWidget* DistanceWidget = nullptr;

 protected:
  vtkDistanceWidgetCallback() = default;
};
