#pragma once
// A text box in a view whose click (EndInteractionEvent) its owner observes. Bindings as
// vtkZeBorderWidget.
#include "views/text/vtkZeBorderWidget.h"

class vtkZeTextRepresentation;

class vtkZeTextWidget : public vtkZeBorderWidget {
 public:
  static vtkZeTextWidget* New();
  vtkTypeMacro(vtkZeTextWidget, vtkZeBorderWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  void SetRepresentation(vtkZeTextRepresentation* rep);
  vtkZeTextRepresentation* GetTextRepresentation();

  /// Makes a vtkZeTextRepresentation when none is set.
  void CreateDefaultRepresentation() override;

  /// Kept for the owner (the render mode of a view's mode label); never read here.
  int ClickCount = -1;

 protected:
  vtkZeTextWidget();
  ~vtkZeTextWidget() override;

 private:
  vtkZeTextWidget(const vtkZeTextWidget&) = delete;
  void operator=(const vtkZeTextWidget&) = delete;
};
