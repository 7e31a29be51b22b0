#pragma once
// Draws a curve on the CT page: VTK's contour widget on VTK's own contour representation,
// ended only by the right button, which reports CurveCompletedEvent (vtkZeWidgetEvents.h).
//
// Event bindings (VTK's contour widget table, without its BackSpace binding):
//   left press      Select: add a node (Start, Define), also near node 0 (the loop never
//                   closes by a click); drag a node or insert one on the contour (Manipulate).
//   right press     AddFinalPoint: add the last node, then EndInteractionEvent and
//                   CurveCompletedEvent, once each.
//   mouse move      Move: the cursor node follows (FollowCursor); drag, shift, scale.
//   left release, middle release, right release: end of the drag, shift or scale.
//   Delete          delete the last node (Define) or the node under the cursor (Manipulate).
//   Shift+Delete    Reset: remove every node, back to Start.
//   middle press    shift the whole contour (Manipulate).
// A miss in Manipulate and a release with no operation leave the point locator alone.
#include <vtkContourWidget.h>

#include "widgets/vtkZeMeasurementFields.h"

class vtkIdList;
class vtkPolyData;

class vtkZeFinalPointActionContourWidget : public vtkContourWidget, public vtkZeMeasurementFields {
 public:
  static vtkZeFinalPointActionContourWidget* New();
  vtkTypeMacro(vtkZeFinalPointActionContourWidget, vtkContourWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// VTK's Initialize, also on a disabled widget and without any error output. Poly data
  /// needs a representation with a renderer: without one nothing changes and it reports.
  /// Poly data without points clears the nodes as null does.
  void Initialize(vtkPolyData* polyData, int state = 1, vtkIdList* idList = nullptr) override;
  void Initialize() override { this->Initialize(nullptr); }

 protected:
  vtkZeFinalPointActionContourWidget();
  ~vtkZeFinalPointActionContourWidget() override;

  static void SelectAction(vtkAbstractWidget* widget);
  static void AddFinalPointAction(vtkAbstractWidget* widget);
  static void EndSelectAction(vtkAbstractWidget* widget);

  /// Adds a node at the event position; a click near node 0 is a node like any other.
  void AddNodeAtEvent();

 private:
  // The curve's state is driven by the mouse alone.
  using vtkContourWidget::GetWidgetState;
  using vtkContourWidget::SetWidgetState;

 public:
  vtkZeFinalPointActionContourWidget(const vtkZeFinalPointActionContourWidget&) = delete;
  void operator=(const vtkZeFinalPointActionContourWidget&) = delete;
};
