#pragma once
// One of VTK's own widget classes carrying the measurement fields, for the tools that use
// a stock VTK widget as a measurement (the histogram region's spline widget).
#include "widgets/PressRouter.h"
#include "widgets/vtkZeMeasurementFields.h"

template <class VtkWidget>
class vtkZeMeasuredWidget : public VtkWidget, public vtkZeMeasurementFields {
 public:
  static vtkZeMeasuredWidget* New() {
    auto* widget = new vtkZeMeasuredWidget;
    widget->InitializeObjectBase();
    return widget;
  }

 protected:
  vtkZeMeasuredWidget() { pressrouter::RoutePresses(this, this->EventCallbackCommand); }
  ~vtkZeMeasuredWidget() override = default;

 public:
  vtkZeMeasuredWidget(const vtkZeMeasuredWidget&) = delete;
  void operator=(const vtkZeMeasuredWidget&) = delete;
};
