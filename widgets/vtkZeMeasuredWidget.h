#pragma once
// One of VTK's own widget classes carrying the measurement fields, for the tools that use
// a stock VTK widget as a measurement (the histogram region's spline widget).
#include "widgets/vtkZeMeasurementFields.h"
#include "widgets/vtkZeRoutedWidget.h"

template <class VtkWidget>
class vtkZeMeasuredWidget : public vtkZeRoutedWidget<VtkWidget>, public vtkZeMeasurementFields {
 public:
  static vtkZeMeasuredWidget* New() {
    auto* widget = new vtkZeMeasuredWidget;
    widget->InitializeObjectBase();
    return widget;
  }

 protected:
  vtkZeMeasuredWidget() = default;
  ~vtkZeMeasuredWidget() override = default;

 public:
  vtkZeMeasuredWidget(const vtkZeMeasuredWidget&) = delete;
  void operator=(const vtkZeMeasuredWidget&) = delete;
};
