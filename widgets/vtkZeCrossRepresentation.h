#pragma once
// The cross marker of a slice view: the twelve segments of vtkZeCrossSource in the colours of
// the other two views. A pick on the inner ring moves the cross, a pick farther out turns it
// about the view axis; GetHandleCenter reports the crossing point.
#include <vtkNew.h>

#include "widgets/vtkZeRotatePolygonalHandleRepresentation3D.h"

class vtkZeCrossSource;

class vtkZeCrossRepresentation : public vtkZeRotatePolygonalHandleRepresentation3D {
 public:
  static vtkZeCrossRepresentation* New();
  vtkTypeMacro(vtkZeCrossRepresentation, vtkZeRotatePolygonalHandleRepresentation3D);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// What the last pick hit.
  enum PickModes { PickNothing = 0, PickInnerRing = 1, PickOuterRings = 3 };

  /// Picks at display (X, Y): state 1 and PickMode 1 (inner ring: a drag moves) or 3 (outer
  /// rings: a drag turns) on a hit, the representation unconstrained; state 0 and PickMode 0
  /// on a miss (hidden when it is an active representation).
  int ComputeInteractionState(int X, int Y, int modify = 0) override;

  /// Colours the cells for slice view 3048 (axial), 3049 (sagittal) or 3050 (coronal): x
  /// segments and y segments in the colours of the other two views' labels. Other ids give
  /// white x and grey y segments.
  void SetViewColors(int viewId);

  /// Centre of the transformed geometry's bounds: the crossing point with z raised by
  /// 0.0001, in the slice view's world coordinates.
  void GetHandleCenter(double center[3]);
  /// The same, held by the representation until the next call.
  double* GetHandleCenter();

  /// Puts the cross at (0, 0, 0), unturned.
  void ResetHandle();

  /// A press that picks the cross keeps where the pointer holds it: a move puts the crossing
  /// at the pointer less that offset.
  void StartWidgetInteraction(double eventPos[2]) override;

  /// The slice view the cross belongs to; written by its creator.
  int ViewId = 0;
  /// What the last pick hit (PickModes).
  int PickMode = PickNothing;
  /// -1: a move is free in the view plane. Reset by every successful pick.
  int MoveAxis = -1;

 protected:
  vtkZeCrossRepresentation();
  ~vtkZeCrossRepresentation() override;

  /// The request for a move: the display projection, at world z 0, of the pointer's point
  /// less the offset it held the cross by. The cross follows the pointer, not the sum of its
  /// steps: when the cross is put elsewhere during the drag (a slice step of another view
  /// moves it along this view's plane), the next move puts it back under the pointer.
  void MoveFocusRequest(const double* p1, const double* p2, const double eventPos[2],
                        double requestedDisplayPos[3]) override;

  vtkNew<vtkZeCrossSource> CrossSource;
  double HandleCenter[3] = {0, 0, 0};
  /// The cross's position less the pointer's world point at the press.
  double GrabOffset[2] = {0, 0};

 public:
  vtkZeCrossRepresentation(const vtkZeCrossRepresentation&) = delete;
  void operator=(const vtkZeCrossRepresentation&) = delete;
};
