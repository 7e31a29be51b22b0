#pragma once
// Rules of the cross-section grid and the panoramic view that need no window: where a click in
// the panoramic view seeks to, the layer scroll bar of a thick panorama, the cross-section
// markers (building, showing, hover colour), the layer line of one thick-panorama layer, the
// decimation of a curve's nodes, and which measurements a grid cell or the panoramic view
// shows.
#include <optional>
#include <vector>

class PageMeasurementList;
class PanCurveModel;
class vtkCollection;
class vtkPoints;
class vtkPolyData;
class vtkRenderWindowInteractor;
class vtkRenderer;

namespace crossgrid {

/// Marker colours: resting and under the mouse (RGB 0..1).
constexpr double kMarkerColour[3] = {0.8, 0.8, 1.0};
constexpr double kHoverColour[3] = {1.0, 0.2, 0.2};
constexpr double kMarkerLabelColour[3] = {1, 0, 1};

/// The cross-section a click at world (x, y) of the panoramic view seeks to:
/// trunc((x - xmin) / (spacing x pixelSpacing) + 0.5), spacing in curve points (below 1 taken
/// as 1). Empty unless the point lies strictly inside imageBounds (xmin, xmax, ymin, ymax, ...)
/// and the pixel spacing is above 0.
std::optional<int> SeekSection(double x, double y, const double imageBounds[6], int spacing,
                               double pixelSpacingMm);

struct ScrollSetting {
  int minimum = 0;
  int maximum = 0;
  int position = 0;
  bool operator==(const ScrollSetting&) const = default;
};
/// The panoramic pane's layer scroll bar: 1 .. offsetCurves for a panorama thicker than one
/// pixel spacing, else 0 .. 0; the position in the middle, (minimum + maximum) / 2.
ScrollSetting PanLayerScroll(double slabThicknessMm, double pixelSpacingMm, int offsetCurves);
/// A thick panorama has layers to step through.
inline bool HasPanLayers(double slabThicknessMm, double pixelSpacingMm) {
  return slabThicknessMm > pixelSpacingMm;
}

/// Makes the model's four marker collections hold count markers: with as many markers as
/// before only their visibility follows the model's markers-shown flag; otherwise every old
/// marker leaves its renderer and new ones are made: a line in each view (the panoramic one at
/// z 0.1) and for every fifth a label, all shown by the flag. Either renderer may be null.
void RebuildMarkers(PanCurveModel& model, vtkRenderer* panSlice, vtkRenderer* panorama, int count);
/// Every marker line of both collections in the resting colour, then marker index (when it is
/// one of them) in the hover colour.
void ColourHoveredMarker(vtkCollection* panSliceLines, vtkCollection* panoramaLines, int index);

/// The layer line of a thick-panorama layer from its display offset curve: every tenth point
/// and the last one, y negated, joined by line cells. False (line emptied) for no points.
bool BuildLayerLine(vtkPoints* curve, vtkPolyData* line);
/// Replaces the polydata's points and lines by n nodes: input point k x (N / (n - 1)) for
/// k < n - 1 and the last input point, joined in order. Nothing unless n >= 2 and the polydata
/// has points and lines.
void ResampleCurveNodes(vtkPolyData* polyData, int n);

/// What one grid cell shows.
struct CellSection {
  int curveIndex = 0;
  int sectionNumber = -1;
};
struct CellMeasurementPlace {
  enum Action { kKeep, kAttach, kDisable };
  Action action = kKeep;
  int cell = -1;  ///< the cell to attach to
  bool operator==(const CellMeasurementPlace&) const = default;
};
/// Where a measurement made in a grid cell (its pan and section index) goes, given the cells
/// that show a cross-section (in index order, consecutive sections of one curve): the cell
/// showing its section; none when it belongs to another curve or lies outside the shown
/// sections; left alone otherwise.
CellMeasurementPlace PlaceCellMeasurement(int panIndex, int sectionIndex,
                                          const std::vector<CellSection>& shown);

/// A grid cell as the measurement rules need it.
struct GridCell {
  vtkRenderWindowInteractor* interactor = nullptr;
  vtkRenderer* renderer = nullptr;
  CellSection section;
};
/// Every grid-cell measurement of the list takes the interactor of the cell showing its
/// section and is enabled, or is disabled (PlaceCellMeasurement).
void UpdateCellMeasurements(const PageMeasurementList& list, const std::vector<GridCell>& shown);
/// Every panoramic-view measurement is enabled exactly when it belongs to currentCurve (one
/// without an interactor stays off).
void UpdatePanoramaMeasurements(const PageMeasurementList& list, int currentCurve);
/// Every widget of the list on that interactor is disabled and let go of it, so none keeps an
/// interactor that is about to be destroyed.
void ReleaseMeasurementsOn(const PageMeasurementList& list, vtkRenderWindowInteractor* interactor);

}  // namespace crossgrid
