#pragma once
// The scale bar's axis: VTK's 2D axis that can tell where its labels end, so the bar can move
// inward instead of letting a long label ("1.9   cm") run past the view's edge.
#include <vtkAxisActor2D.h>

class vtkViewport;

class vtkZeScaleAxis2D : public vtkAxisActor2D {
 public:
  static vtkZeScaleAxis2D* New();
  vtkTypeMacro(vtkZeScaleAxis2D, vtkAxisActor2D);

  /// Lays the axis out for this viewport and returns the rightmost pixel column its visible
  /// labels cover; no labels (or no window to measure text in): the axis' own rightmost x.
  double LabelsRightEdge(vtkViewport* viewport);

 protected:
  vtkZeScaleAxis2D() = default;
  ~vtkZeScaleAxis2D() override = default;

 public:
  vtkZeScaleAxis2D(const vtkZeScaleAxis2D&) = delete;
  void operator=(const vtkZeScaleAxis2D&) = delete;
};
