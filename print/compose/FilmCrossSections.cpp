// The cross-section grid on the film, and the marks that link it to the pan base and panoramic
// images: section lines across the curve, ticks along the panorama and the first numbers.
#include <vtkCollection.h>
#include <vtkDataArray.h>
#include <vtkImageAppend.h>
#include <vtkImageChangeInformation.h>
#include <vtkImageClip.h>
#include <vtkImageData.h>
#include <vtkImageResample.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "data/VolumeScalarType.h"
#include "panorama/PanCurveModel.h"
#include "panorama/PanGeometry.h"
#include "print/FilmCompose.h"
#include "print/FilmPage.h"
#include "print/FilmSetup.h"
#include "print/OverlayRaster.h"
#include "print/compose/FilmComposer.h"
#include "print/compose/FilmText.h"
#include "print/compose/OverlayFrame.h"
#include "print/compose/ViewCorners.h"
#include "views/ViewIds.h"
#include "views/ui/vtkMFCWindowZE.h"

namespace {
// Values written straight into the 16-bit film pixels. The section lines get 1000 against the
// curve's 5000, so where both are burnt they stay apart in brightness.
constexpr std::int16_t kCurveBurn = 5000;
constexpr std::int16_t kPanBaseSectionBurn = 1000;
constexpr std::int16_t kTickBurn = 5000;

std::wstring Number(int value) { return std::to_wstring(value); }

/// A cell image cropped to what its window shows; null when the window shows nothing.
vtkSmartPointer<vtkImageData> ClipCell(vtkImageData* centred, const double spacing[2],
                                       vtkRenderer* renderer) {
  double lowerLeft[2], upperRight[2];
  FilmViewCorners(renderer, lowerLeft, upperRight);
  // The visible part is an index extent in the centred image. A false return means no overlap with
  // the window, and the caller then gives up on the whole grid.
  int visible[6];
  if (!VisibleExtentOfView(centred, spacing, lowerLeft, upperRight, false, visible))
    return nullptr;
  vtkNew<vtkImageClip> clip;
  clip->SetInputData(centred);
  // Without this the filter only changes the announced extent and its output may still carry the
  // uncropped data, which the deep copy would take along.
  clip->ClipDataOn();
  clip->SetOutputWholeExtent(visible);
  clip->Update();
  auto cell = vtkSmartPointer<vtkImageData>::New();
  cell->DeepCopy(clip->GetOutput());
  return cell;
}

/// Air of dims in the sections' scalar type (the grid's append takes one type only), centred
/// like the sections.
vtkSmartPointer<vtkImageData> Placeholder(const int dims[3], const double spacing[2],
                                          int scalarType) {
  auto empty = vtkSmartPointer<vtkImageData>::New();
  empty->SetDimensions(dims[0], dims[1], dims[2]);
  empty->SetSpacing(spacing[0], spacing[1], 1);
  // Puts the middle of the air image at 0,0. With 101 columns at 0.2 mm the origin is -(100 * 0.2)
  // / 2 = -10, so the columns run from -10 to 10, as they do in a centred section of that size.
  empty->SetOrigin(-(dims[0] - 1) * spacing[0] / 2, -(dims[1] - 1) * spacing[1] / 2, 0);
  empty->AllocateScalars(scalarType, 1);
  empty->GetPointData()->GetScalars()->Fill(volumetype::OutsideValueOf(scalarType));
  return empty;
}

/// The cells joined row by row (row k: cells k x columns ..), the first row on top.
vtkSmartPointer<vtkImageData> JoinCells(const std::vector<vtkSmartPointer<vtkImageData>>& cells,
                                        int columns) {
  const int count = static_cast<int>(cells.size());
  // Rounds up so that a partly filled last row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3
  // rows. Columns must be at least 1, which the caller checks.
  const int rows = (count + columns - 1) / columns;
  vtkNew<vtkImageAppend> column;
  column->SetAppendAxis(1);
  std::vector<vtkSmartPointer<vtkImageData>> joinedRows;
  // VTK's y runs upwards: the last row goes in first.
  for (int k = rows - 1; k >= 0; --k) {
    vtkNew<vtkImageAppend> row;
    row->SetAppendAxis(0);
    // The i < count test lets the last row be short. For 5 cells in 2 columns, k = 2 takes cell 4
    // alone, then k = 1 takes cells 2 and 3, and k = 0 takes cells 0 and 1 and ends on top.
    for (int i = k * columns; i < count && i < (k + 1) * columns; ++i) row->AddInputData(cells[i]);
    row->Update();
    auto joined = vtkSmartPointer<vtkImageData>::New();
    joined->DeepCopy(row->GetOutput());
    joinedRows.push_back(joined);
    column->AddInputData(joined);
  }
  column->Update();
  vtkNew<vtkImageResample> resample;
  resample->SetInputConnection(column->GetOutputPort());
  resample->Update();
  auto result = vtkSmartPointer<vtkImageData>::New();
  result->DeepCopy(resample->GetOutput());
  return result;
}

/// Segments (six doubles each) rasterised into one mask of the image, burnt with value.
void BurnSegmentLists(const std::vector<std::vector<double>>& lists, vtkImageData* image,
                      std::int16_t* pixels, std::int16_t value) {
  const OverlayFrame frame(image);
  if (!pixels || !frame.usable) return;
  const int w = frame.w, h = frame.h;
  const double* bounds = frame.bounds;
  // One entry per pixel. Both factors are widened before the product, so a large image can't
  // overflow int.
  OverlayMask mask(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  vtkNew<vtkPoints> ends;
  ends->SetNumberOfPoints(2);
  for (const std::vector<double>& list : lists) {
    // A segment is x, y, z of one end followed by x, y, z of the other. An incomplete group at the
    // end of a list is skipped.
    for (std::size_t s = 0; s + 6 <= list.size(); s += 6) {
      ends->SetPoint(0, &list[s]);
      ends->SetPoint(1, &list[s + 3]);
      RasterizeOverlayGeometry(ends, bounds[0], bounds[1], bounds[2], bounds[3], w, h, &mask,
                               kOverlaySegment);
    }
  }
  // Burnt once after all lists are in the mask, so crossing or repeated segments set a pixel to
  // the same value as a single one.
  BurnOverlayMask(mask, w, h, value, pixels);
}

bool HasCurvePoints(const PanCurveModel* model) {
  // Covers a missing model, a curve not yet resampled and an empty curve, so callers can use the
  // curve without further checks once this is true.
  return model && model->ResampledCurve() && model->ResampledCurve()->GetNumberOfPoints() > 0;
}

int SectionStep(const PanCurveModel& model) {
  // The distance between neighbouring sections, counted in points of the resampled curve. Anything
  // below 1 becomes 1, as a step of 0 would put every section on the same curve point.
  return model.crossSectionSpacing < 1 ? 1 : model.crossSectionSpacing;
}
}  // namespace

vtkImageData* FilmComposer::PanoramaOfMode() const {
  ICtPage* ct = CtPage();
  PanCurveModel* model = ct ? ct->GetPanCurveModel() : nullptr;
  if (!model) return nullptr;
  vtkImageData* image = ct->GetPanoramaDisplayMode() == 0 ? model->PanImage() : model->MaxImage();
  // An image without points counts as no image, so callers need only test for null.
  return image && image->GetNumberOfPoints() > 0 ? image : nullptr;
}

void FilmComposer::ComposeCrossSectionsForFilm(bool share) {
  IFilmPage* film = links_.filmPage ? links_.filmPage() : nullptr;
  ICtPage* ct = CtPage();
  // Each of these early exits is silent and comes before anything on the film or in the label
  // lists is changed.
  if (!film || film->IsFilmBusy() || !ct) return;
  PanCurveModel* model = ct->GetPanCurveModel();
  vtkCollection* sections = model ? model->CrossSectionImages() : nullptr;
  const int columns = ct->GetCrossGridColumns();
  if (!sections || sections->GetNumberOfItems() < 1 || columns < 1) return;

  std::vector<vtkSmartPointer<vtkImageData>> cells;
  double spacing[2] = {1, 1};
  int firstDims[3] = {0, 0, 0};
  int firstType = VTK_SHORT;
  for (int i = 0; i < sections->GetNumberOfItems(); ++i) {
    vtkSmartPointer<vtkImageData> section = vtkImageData::SafeDownCast(sections->GetItemAsObject(i));
    // An item that is not an image becomes an empty one. Its extent ends at -1, so it gets a
    // placeholder further down instead of shifting the later cells.
    if (!section) section = vtkSmartPointer<vtkImageData>::New();
    vtkNew<vtkImageChangeInformation> centring;
    centring->SetInputData(section);
    // Moves the origin so that the section's middle lies at 0,0. Sections and placeholders then
    // share one coordinate system for the crop and for the measurements.
    centring->CenterImageOn();
    centring->Update();
    vtkImageData* centred = centring->GetOutput();
    // The first section sets the spacing used to crop all cells and printed in the text, as well
    // as the size and scalar type of the placeholders.
    if (i == 0) {
      const double* cellSpacing = centred->GetSpacing();
      spacing[0] = cellSpacing[0];
      spacing[1] = cellSpacing[1];
      int dims[3];
      centred->GetDimensions(dims);
      if (dims[0] > 0 && dims[1] > 0 && dims[2] > 0) std::copy_n(dims, 3, firstDims);
      firstType = centred->GetScalarType();
    }
    int extent[6];
    centred->GetExtent(extent);
    vtkSmartPointer<vtkImageData> shown = centred;
    // An empty section at the end of the curve keeps its cell with the first one's size.
    if (extent[1] < 0 || extent[3] < 0) {
      // The first section was empty itself, so there is no size to give a placeholder and the
      // composition ends.
      if (firstDims[0] < 1) return;
      shown = Placeholder(firstDims, spacing, firstType);
    }
    vtkRenderer* renderer = ct->GetCrossSectionRenderer(i);
    // Section i is cropped by the window of cell i. A cell without a renderer ends the composition
    // just like one that shows nothing.
    vtkSmartPointer<vtkImageData> cell = renderer ? ClipCell(shown, spacing, renderer) : nullptr;
    if (!cell) return;  // a cell that shows nothing of its section stops the composition
    cells.push_back(cell);
  }
  vtkSmartPointer<vtkImageData> grid = JoinCells(cells, columns);
  int extent[6];
  grid->GetExtent(extent);
  // Extents include both ends, so 0 to 299 is 300 pixels. An empty extent such as 0 to -1 gives 0
  // and is caught by the size check below.
  const int w = std::max(0, extent[1] - extent[0] + 1);
  const int h = std::max(0, extent[3] - extent[2] + 1);

  FilmLinkedCells* linked = film->LinkedCells();
  // Each collect call appends another segment list, and the burn functions draw all lists they
  // find, so the marks are gathered here only while the flag is set.
  if (linked && linked->CrossGridPending) {
    CollectPanBaseSections();
    CollectPanTicks();
  }
  const double windowWidth = CurrentWindowLevel.Width;
  const double windowCentre = CurrentWindowLevel.Center;
  FilmViewPixels film16 = FilmPixelsOfImage(grid, windowWidth, windowCentre, false);
  // Only the colours are moved out. The pixels and the value shift of film16 are still needed
  // below.
  film->SetColorSource(std::move(film16.colours));
  std::vector<std::int16_t>& pixels = film16.pixels;
  if (pixels.empty() || w * h < 1) {
    Message(L"IDD207_0003");
    return;
  }
  // Must come before the share branch so that a shared image carries the measurements too. It
  // takes the separate cells because their bounds, not those of the joined grid, place each
  // measurement.
  DrawCrossSectionOverlays(cells, pixels.data(), w, h);
  if (share) {
    Share(pixels.data(), w, h, L"[Cross-Section]", false);
    return;
  }

  // Values shifted to fit the film pixels take their window with them.
  const double windowScale = 1.0 / (1 << film16.valueShift);
  // A shift of 1 gives a scale of 1 / 2, so a window of 4000 around 1000 is passed on as 2000
  // around 500. The casts drop any fraction.
  FilmImageItem item(pixels.data(), static_cast<int>(windowWidth * windowScale),
                     static_cast<int>(windowCentre * windowScale), w, h);
  item.TopLeftText = L"B";
  item.TopRightText = L"L";
  wchar_t text[96];
  // T is the pixel spacing and S the distance between sections, the step times that spacing. With
  // 0.25 mm and a step of 4 the text reads T:0.25mm and S:1.00mm.
  std::swprintf(text, 96, L"T:%.2fmm\r\nS:%.2fmm\r\n", spacing[0],
                SectionStep(*model) * spacing[0]);
  item.BottomLeftText = text;
  int paneColumns = 0, paneRows = 0;
  // When the page can't tell its pane size the stored settings are used, and a stored value below
  // 1 falls back to 5 columns or 1 row.
  if (!ct->GetCrossGridPaneSize(&paneColumns, &paneRows)) {
    const AppSettings& settings = StudyInfo.Settings;
    paneColumns = settings.CROSS_WINDOW_COL < 1 ? 5 : settings.CROSS_WINDOW_COL;
    paneRows = settings.CROSS_WINDOW_ROW < 1 ? 1 : settings.CROSS_WINDOW_ROW;
  }
  item.SubGridColumns = paneColumns;
  item.SubGridRows = paneRows;
  const int first = ct->GetCrossScrollPosition();
  // Numbers follow the scroll position: at position 12 with 3 sections shown the labels are 12, 13
  // and 14.
  for (int j = 0; j < model->shownCrossSections; ++j) item.SubGridLabels.push_back(Number(first + j));
  if (!MeasureLabelList.empty()) item.MeasureLabels = MeasureLabelList;
  item.Ruler = links_.rulerTicked && links_.rulerTicked();
  item.PixelSpacing = StudyInfo.PixelSpacing[0];
  PlaceOnFilm(item);
}

void FilmComposer::CollectPanBaseSections() {
  ICtPage* ct = CtPage();
  PanCurveModel* model = ct ? ct->GetPanCurveModel() : nullptr;
  if (!HasCurvePoints(model)) return;
  vtkPoints* curve = model->ResampledCurve();
  const vtkIdType count = curve->GetNumberOfPoints();
  const int step = SectionStep(*model);
  const double length = model->crossSectionLength;
  const int first = ct->GetCrossScrollPosition();
  const double normal[3] = {0, 0, 1};
  std::vector<double> segments;
  double anchor[3] = {0, 0, 0};
  bool anchored = false;
  for (int i = 0; i < model->shownCrossSections; ++i) {
    // Turns a section number into a curve point index. With first = 10 and a step of 5 the lines
    // stand at points 50, 55, 60 and so on.
    const vtkIdType g = static_cast<vtkIdType>(first + i) * step;
    // Point g + 1 is needed as well, because the line's direction is taken from the stretch
    // between the two points.
    if (g < 0 || g + 1 >= count) break;  // past the curve's end
    double a[3], b[3], out1[3], out2[3];
    curve->GetPoint(g, a);
    curve->GetPoint(g + 1, b);
    // Every fifth line reaches 10 mm further on each side.
    const double half = length / 2 + (i % 5 == 0 ? 10 : 0);
    PerpendicularSegment(a, b, out1, out2, normal, half);
    segments.insert(segments.end(), out1, out1 + 3);
    segments.insert(segments.end(), out2, out2 + 3);
    if (i == 0) {
      // The number goes to the first line's out1 end, or to out2 when both ends have practically
      // the same y.
      std::copy_n(std::fabs(out2[1] - out1[1]) > 1e-5 ? out1 : out2, 3, anchor);
      anchored = true;
    }
  }
  // Appended even when no line was made, so the list grows by one per call. The label is added
  // only if the pan base view can be cropped.
  PanBaseSectionSegments.push_back(std::move(segments));

  vtkMFCWindowZE* view = ct->GetViewWindow(IDC_VIEW_PAN_SLICE);
  vtkImageData* image = ct->GetFilmImage(IDC_VIEW_PAN_SLICE);
  vtkRenderer* renderer = view ? view->GetRenderer() : nullptr;
  if (!anchored || !image || !renderer) return;
  double lowerLeft[2], upperRight[2];
  FilmViewCorners(renderer, lowerLeft, upperRight);
  // The label position counts from the corner of the cropped image, so the crop has to be made
  // here before any pixel is computed.
  const FilmViewCrop crop = CropImageToView(image, lowerLeft, upperRight, false, false);
  const OverlayFrame frame(crop.image);
  if (!frame.usable) return;
  const double* bounds = frame.bounds;
  const double px = frame.px, py = frame.py;
  SNumTextInfo label;
  label.text = Number(first);
  // Adding 0.5 before the cast rounds to the nearest pixel. With a left bound of -50, a spacing of
  // 0.5 and an anchor at 10 this is 60 / 0.5 + 0.5, cut to 120. The row below counts down from the
  // upper bound.
  label.x = static_cast<int>((anchor[0] - bounds[0]) / px + 0.5);
  label.y = static_cast<int>((bounds[3] - anchor[1]) / py + 0.5);
  PanBaseNumberLabels.push_back(label);
}

void FilmComposer::CollectPanTicks() {
  ICtPage* ct = CtPage();
  PanCurveModel* model = ct ? ct->GetPanCurveModel() : nullptr;
  if (!HasCurvePoints(model)) return;
  vtkPoints* curve = model->ResampledCurve();
  const int step = SectionStep(*model);
  const int first = ct->GetCrossScrollPosition();
  const double mean = MeanSegmentLength(curve);
  const double total = static_cast<double>(curve->GetNumberOfPoints()) * mean;
  std::vector<double> segments;
  double anchorX = 0;
  for (int i = 0; i < model->shownCrossSections; ++i) {
    // Distance along the curve, measured from the panorama's middle. With 201 points 0.5 mm apart
    // the total is 100.5, so section 20 at a step of 2 lies at 20 - 50.25 = -30.25.
    const double x = (first + i) * mean * step - total / 2;
    // The first tick crosses the whole band; every fifth is 5 mm longer.
    const double top = i == 0 ? 40 : (i % 5 == 0 ? -30 : -35);
    // Ticks stand on y = -40: an ordinary one is 5 mm long, a fifth one 10 mm and the first 80 mm.
    segments.insert(segments.end(), {x, top, 0, x, -40, 0});
    if (i == 0) anchorX = x;
  }
  PanTickSegments.push_back(std::move(segments));

  vtkImageData* image = PanoramaOfMode();
  if (!image || model->shownCrossSections < 1) return;
  const OverlayFrame frame(image);
  if (!frame.usable) return;
  const double W = frame.bounds[1] - frame.bounds[0], H = frame.bounds[3] - frame.bounds[2];
  const double px = frame.px, py = frame.py;
  SPaSignNumInfo label;
  label.text = Number(first);
  // Adding half the width relies on a panorama centred on x = 0, as the tick positions do. The y
  // below counts up from the lower edge: with H = 100 and a spacing of 0.5 it is 10 / 0.5 = 20.
  label.x = static_cast<int>((anchorX + W / 2) / px + 0.5);
  label.y = static_cast<int>((-40 + H / 2) / py + 0.5);
  PanNumberLabels.push_back(label);
}

void FilmComposer::BurnPanCurve(vtkImageData* image, std::int16_t* pixels) {
  ICtPage* ct = CtPage();
  if (!image || !pixels || !ct) return;
  vtkNew<vtkPolyData> curve;
  if (!ct->GetPanCurvePolyData(curve) || !curve->GetPoints() || curve->GetNumberOfPoints() < 1)
    return;
  const OverlayFrame frame(image);
  if (!frame.usable) return;
  vtkPoints* points = curve->GetPoints();
  // The curve is burnt as separate points, so they must lie close together or the line would show
  // gaps.
  DensifyOverlayCurve(points, StudyInfo.PixelSpacing[0]);
  const double* bounds = frame.bounds;
  OverlayMask mask(static_cast<std::size_t>(frame.w) * static_cast<std::size_t>(frame.h), 0);
  RasterizeOverlayGeometry(points, bounds[0], bounds[1], bounds[2], bounds[3], frame.w, frame.h,
                           &mask, kOverlayPoints);
  BurnOverlayMask(mask, frame.w, frame.h, kCurveBurn, pixels);
}

void FilmComposer::BurnPanBaseSections(vtkImageData* image, std::int16_t* pixels) {
  BurnSegmentLists(PanBaseSectionSegments, image, pixels, kPanBaseSectionBurn);
}

void FilmComposer::BurnPanTicks(vtkImageData* image, std::int16_t* pixels) {
  ICtPage* ct = CtPage();
  // Stored ticks are burnt only while the model still has a curve, whereas the section lines on
  // the pan base image need no such check.
  if (!HasCurvePoints(ct ? ct->GetPanCurveModel() : nullptr)) return;
  BurnSegmentLists(PanTickSegments, image, pixels, kTickBurn);
}
