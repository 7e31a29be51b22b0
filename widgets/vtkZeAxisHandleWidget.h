#pragma once
// Mouse handling of the rotation and translation handles. Bindings:
//   Start:  left press on the hot spot grabs the focus and starts a drag (state 3 of the
//           representation); middle press on it starts one without grabbing (state 4);
//           mouse move tracks the hand cursor and shows the guide (ring or axis line) while
//           the pointer is over the hot spot.
//   Active: mouse move drags (InteractionEvent); the release of any button ends the drag
//           (EndInteractionEvent) and hides the guide when the pointer is off the hot spot.
// The right button starts nothing.
#include "widgets/vtkZeAbstract3DHandleWidget.h"

class vtkZeAxisHandleWidget : public vtkZeAbstract3DHandleWidget {
 public:
  vtkTypeMacro(vtkZeAxisHandleWidget, vtkZeAbstract3DHandleWidget);

 protected:
  vtkZeAxisHandleWidget();
  ~vtkZeAxisHandleWidget() override;

  /// Shows or hides the ring or the axis line.
  virtual void SetGuideVisibility(int on) = 0;

  static void SelectAction(vtkAbstractWidget* widget);
  static void MiddlePressAction(vtkAbstractWidget* widget);
  static void EndAction(vtkAbstractWidget* widget);
  static void MoveAction(vtkAbstractWidget* widget);

 public:
  vtkZeAxisHandleWidget(const vtkZeAxisHandleWidget&) = delete;
  void operator=(const vtkZeAxisHandleWidget&) = delete;
};
