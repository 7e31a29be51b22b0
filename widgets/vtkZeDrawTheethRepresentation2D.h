#pragma once
// The tooth outline in a view: a blue rectangle in display pixels between the corners, the
// world width (|dx|) at the middle of its top edge and the world height (|dy|) at the middle
// of its right edge. Only WidgetInteraction redraws it, so it stays on the screen where it was
// drawn when the camera moves.
#include "widgets/vtkZeDrawTheethRepresentation.h"

class vtkActor2D;
class vtkPolyData;
class vtkPolyDataMapper2D;
class vtkTextActor;

class vtkZeDrawTheethRepresentation2D : public vtkZeDrawTheethRepresentation {
 public:
  static vtkZeDrawTheethRepresentation2D* New();
  vtkTypeMacro(vtkZeDrawTheethRepresentation2D, vtkZeDrawTheethRepresentation);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkPolyData* GetOutlinePolyData() { return OutlinePolyData; }
  vtkActor2D* GetOutlineActor() { return OutlineActor; }
  vtkTextActor* GetWidthTextActor() { return WidthTextActor; }
  vtkTextActor* GetHeightTextActor() { return HeightTextActor; }

  /// Point 2 to the event position; the rectangle and its labels follow.
  void WidgetInteraction(double e[2]) override;
  void Highlight(int) override {}
  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  int RenderOverlay(vtkViewport* viewport) override;
  void ReleaseGraphicsResources(vtkWindow* window) override;

 protected:
  vtkZeDrawTheethRepresentation2D();
  ~vtkZeDrawTheethRepresentation2D() override;

  vtkPolyData* OutlinePolyData;
  vtkPolyDataMapper2D* OutlineMapper;
  vtkActor2D* OutlineActor;
  vtkTextActor* WidthTextActor;
  vtkTextActor* HeightTextActor;

 public:
  vtkZeDrawTheethRepresentation2D(const vtkZeDrawTheethRepresentation2D&) = delete;
  void operator=(const vtkZeDrawTheethRepresentation2D&) = delete;
};
