#pragma once
// Widget of the rotation handle: the axis handle bindings (see vtkZeAxisHandleWidget) with the
// ring as the guide shown while the pointer is over the sphere.
#include "widgets/vtkZeAxisHandleWidget.h"

class vtkZeRotationRepresentation;

class vtkZeRotationWidget : public vtkZeAxisHandleWidget {
 public:
  static vtkZeRotationWidget* New();
  vtkTypeMacro(vtkZeRotationWidget, vtkZeAxisHandleWidget);

  void SetRepresentation(vtkZeRotationRepresentation* rep);
  vtkZeRotationRepresentation* GetRotationRepresentation();
  /// A vtkZeRotationRepresentation when none is set.
  void CreateDefaultRepresentation() override;

 protected:
  vtkZeRotationWidget();
  ~vtkZeRotationWidget() override;

  void SetGuideVisibility(int on) override;

 public:
  vtkZeRotationWidget(const vtkZeRotationWidget&) = delete;
  void operator=(const vtkZeRotationWidget&) = delete;
};
