#pragma once
// Widget of the translation handle: the axis handle bindings (see vtkZeAxisHandleWidget) with
// the axis line as the guide shown while the pointer is over the arrow.
#include "widgets/vtkZeAxisHandleWidget.h"

class vtkZeTranslationRepresentation;

class vtkZeTranslationWidget : public vtkZeAxisHandleWidget {
 public:
  static vtkZeTranslationWidget* New();
  vtkTypeMacro(vtkZeTranslationWidget, vtkZeAxisHandleWidget);

  void SetRepresentation(vtkZeTranslationRepresentation* rep);
  vtkZeTranslationRepresentation* GetTranslationRepresentation();
  /// A vtkZeTranslationRepresentation when none is set.
  void CreateDefaultRepresentation() override;

 protected:
  vtkZeTranslationWidget();
  ~vtkZeTranslationWidget() override;

  void SetGuideVisibility(int on) override;

 public:
  vtkZeTranslationWidget(const vtkZeTranslationWidget&) = delete;
  void operator=(const vtkZeTranslationWidget&) = delete;
};
