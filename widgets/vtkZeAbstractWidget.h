#pragma once
// The program's own abstract widget: VTK's vtkAbstractWidget, carrying the measurement
// fields, whose enabling puts the widget into its representation's renderer instead of the
// renderer under the last event position. Base of the section handle widget.
#include <vtkAbstractWidget.h>

#include "widgets/vtkZeMeasurementFields.h"

class vtkZeAbstractWidget : public vtkAbstractWidget, public vtkZeMeasurementFields {
 public:
  vtkTypeMacro(vtkZeAbstractWidget, vtkAbstractWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Enabling needs an interactor (else the VTK error "The interactor must be set prior to
  /// enabling the widget") and a current renderer; without one the widget takes its
  /// representation's renderer, and stays disabled silently when there is none.
  void SetEnabled(int enabling) override;

 protected:
  vtkZeAbstractWidget();
  ~vtkZeAbstractWidget() override;

 public:
  vtkZeAbstractWidget(const vtkZeAbstractWidget&) = delete;
  void operator=(const vtkZeAbstractWidget&) = delete;
};
