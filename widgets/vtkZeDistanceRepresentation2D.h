#pragma once
// The slice views' distance: a green line between two point handles, a dashed leader from
// the middle of the line to a draggable label in vector text showing the length.
#include "widgets/vtkZeDistanceRepresentation.h"

class vtkActor;
class vtkLineSource;
class vtkPolyDataMapper;
class vtkVectorText;

class vtkZeDistanceRepresentation2D : public vtkZeDistanceRepresentation {
 public:
  static vtkZeDistanceRepresentation2D* New();
  vtkTypeMacro(vtkZeDistanceRepresentation2D, vtkZeDistanceRepresentation);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Puts the label at a display position; the leader's far end follows it.
  void SetLabelDisplayPosition(double pos[3]);
  /// The leader's far end to where the label is now (after a label drag).
  void UpdateLeaderLine();
  /// The label goes to the display midpoint of the points at the first frame its renderer
  /// draws with a size: a view not yet on screen has no display positions to place it by.
  void PlaceLabelAtMiddleWhenDrawn() { LabelAwaitsFrame = true; }

  vtkActor* GetLeaderActor() { return LeaderActor; }
  /// The label's current text.
  const char* GetLabelText();

  void BuildRepresentation() override;
  /// Red while on; renders at once when there is a render window.
  void Highlight(int highlight) override;
  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  int RenderOverlay(vtkViewport* viewport) override;
  void ReleaseGraphicsResources(vtkWindow* window) override;

 protected:
  vtkZeDistanceRepresentation2D();
  ~vtkZeDistanceRepresentation2D() override;

  /// The line and the leader's near end (the middle of the line) follow.
  void PointMoved(int point, const double world[3]) override;
  /// Places an awaited label when viewport has a size.
  void PlaceAwaitedLabel(vtkViewport* viewport);

  vtkVectorText* LabelText;
  vtkLineSource* LeaderSource;
  vtkPolyDataMapper* LeaderMapper;
  vtkActor* LeaderActor;
  bool LabelAwaitsFrame = false;

 public:
  vtkZeDistanceRepresentation2D(const vtkZeDistanceRepresentation2D&) = delete;
  void operator=(const vtkZeDistanceRepresentation2D&) = delete;
};
