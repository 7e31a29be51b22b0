#pragma once
// The measurement contour as drawn: VTK's node glyphs and lines, the program's Bezier
// interpolator by default, and a 3D text label at the last node showing "D:" and the length
// or "A:" and the enclosed area. It can be highlighted in red and set back to the colours
// saved by UpdateColors (the CT page blinks a measurement chosen in the list).
#include "widgets/vtkZeContourRepresentation.h"

class vtkZeOrientedGlyphContourRepresentation : public vtkZeContourRepresentation {
 public:
  static vtkZeOrientedGlyphContourRepresentation* New();
  vtkTypeMacro(vtkZeOrientedGlyphContourRepresentation, vtkZeContourRepresentation);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Length (AreaMode 0) along the contour's lines, a closed loop's step back to node 0
  /// included; or the area (AreaMode not 0) inside the contour's x and y as its lines are
  /// drawn, through the interpolated points (a contour of straight sides: the polygon of its
  /// nodes), closing an open loop first. Stores it in MeasureValue and shows that stored
  /// value at the last node with two decimals. Without nodes the value becomes 0 and the
  /// label keeps its text and place.
  void UpdateMeasureLabel() override;
  double GetMeasureValue() override { return MeasureValue; }

  /// Saves the current colours of the nodes, the lines and the label text, the ones that
  /// Highlight(0) restores. The measurement tools call it after setting their colours.
  void UpdateColors();
  /// Non-zero: nodes, lines and label red; zero: the saved colours. Renders the window of
  /// the representation's renderer when there is one. The active node keeps its colour.
  void Highlight(int highlight) override;

  /// Moves, shifts or scales as VTK does, then updates the measure label whenever the point
  /// placer found a position for the active node.
  void WidgetInteraction(double eventPos[2]) override;

  /// VTK's actors and then the label, when it is visible.
  void GetActors(vtkPropCollection* props) override;
  void ReleaseGraphicsResources(vtkWindow* window) override;
  int RenderOverlay(vtkViewport* viewport) override;
  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
  vtkTypeBool HasTranslucentPolygonalGeometry() override;

 protected:
  vtkZeOrientedGlyphContourRepresentation();
  ~vtkZeOrientedGlyphContourRepresentation() override;

  /// Whether the current drag operation can place the active node at this event position.
  bool ActiveNodeCanBePlaced(const double eventPos[2]);
  /// Length of the contour's first line cell, in world units.
  double LengthAlongLines();
  /// Unsigned area inside the world x and y of the nodes and the interpolated points
  /// between them, in contour order and closed back to node 0.
  double AreaInsideContour();
  /// With AlwaysOnTop, lifts the label a little towards the camera so that it stays above
  /// the slice it lies in, as the offsets keep the glyphs and lines above it.
  void PlaceLabelOnTop(vtkViewport* viewport);

  double NodeColor[3] = {1.0, 1.0, 1.0};
  double LinesColor[3] = {1.0, 1.0, 1.0};
  double LabelColor[3] = {1.0, 1.0, 1.0};

 public:
  vtkZeOrientedGlyphContourRepresentation(const vtkZeOrientedGlyphContourRepresentation&) = delete;
  void operator=(const vtkZeOrientedGlyphContourRepresentation&) = delete;
};
