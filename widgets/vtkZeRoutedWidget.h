#pragma once
// One of VTK's own widget classes whose presses go through the press router, for the stock
// widgets the program uses as they are (the panorama's across line, and under the measurement
// fields the histogram's contour and spline).
#include "widgets/PressRouter.h"

template <class VtkWidget>
class vtkZeRoutedWidget : public VtkWidget {
 public:
  static vtkZeRoutedWidget* New() {
    auto* widget = new vtkZeRoutedWidget;
    widget->InitializeObjectBase();
    return widget;
  }

 protected:
  vtkZeRoutedWidget() { pressrouter::RoutePresses(this, this->EventCallbackCommand); }
  ~vtkZeRoutedWidget() override = default;

 public:
  vtkZeRoutedWidget(const vtkZeRoutedWidget&) = delete;
  void operator=(const vtkZeRoutedWidget&) = delete;
};
