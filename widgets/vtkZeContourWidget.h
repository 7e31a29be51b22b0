#pragma once
// Draws and edits a contour measurement: VTK's contour widget on the program's contour
// representation, completing the measure when the contour is complete.
//
// Event bindings (VTK's contour widget table, without its BackSpace binding):
//   left press      Select: add a node (Start, Define); drag a node or insert one on the
//                   contour (Manipulate). A click within the pixel tolerance of node 0 of a
//                   contour of more than 2 nodes closes the loop and completes the measure.
//   right press     AddFinalPoint: add the last node and complete the measure (Define).
//   mouse move      Move: the cursor node follows (FollowCursor); drag, shift, scale.
//   left release, middle release, right release: end of the drag, shift or scale.
//   Delete          delete the last node (Define) or the node under the cursor (Manipulate).
//   Shift+Delete    Reset: remove every node, back to Start.
//   middle press    shift the whole contour (Manipulate).
// Completing reports EndInteractionEvent and MeasureCompletedEvent (vtkZeWidgetEvents.h):
// after the final point End first, at a loop closed by a click MeasureCompleted first; the
// measure is already computed when MeasureCompletedEvent is reported.
#include <vtkContourWidget.h>

#include "widgets/vtkZeContourRepresentation.h"
#include "widgets/vtkZeMeasurementFields.h"

class vtkIdList;
class vtkPolyData;

class vtkZeContourWidget : public vtkContourWidget, public vtkZeMeasurementFields {
 public:
  static vtkZeContourWidget* New();
  vtkTypeMacro(vtkZeContourWidget, vtkContourWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The contour this widget edits.
  void SetRepresentation(vtkZeContourRepresentation* rep);
  /// Null when the representation is not one of the program's contours.
  vtkZeContourRepresentation* GetZeContourRepresentation();

  /// A vtkZeOrientedGlyphContourRepresentation with VTK's default look of the contour
  /// widget (sphere cursor of radius 0.5, green nodes, solid active node).
  void CreateDefaultRepresentation() override;

  /// VTK's Initialize ("Enable widget before initializing" when disabled, then on). Poly data
  /// needs a representation with a renderer: without one nothing changes and it reports.
  /// Poly data without points clears the nodes as null does.
  void Initialize(vtkPolyData* polyData, int state = 1, vtkIdList* idList = nullptr) override;
  void Initialize() override { this->Initialize(nullptr); }

  /// Adds a node at display pixel (x, y) as the first click of a drawing would; with
  /// FollowCursor a second node there follows the cursor.
  void AddNodeAt(int x, int y);
  /// Initialize(polyData, 1), then shows the measure (restore of a saved measurement).
  void InitializeFromPolyData(vtkPolyData* polyData);

 protected:
  vtkZeContourWidget();
  ~vtkZeContourWidget() override;

  static void SelectAction(vtkAbstractWidget* widget);
  static void AddFinalPointAction(vtkAbstractWidget* widget);

  /// Adds a node at the event position, or closes the loop when the click is near node 0;
  /// true when it closed the loop (and completed the measure).
  bool AddNodeOrCloseLoop();
  /// Computes and shows the measure (when the contour is the program's).
  void UpdateMeasure();
  /// Shows the representation, enters Define and reports the added node.
  void NodeAdded();

 public:
  vtkZeContourWidget(const vtkZeContourWidget&) = delete;
  void operator=(const vtkZeContourWidget&) = delete;
};
