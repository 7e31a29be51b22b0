// The measurements of a view burnt into its film image, with their value labels.
#include <vtkAbstractWidget.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "basics/StudyInfo.h"
#include "measure/MeasureToolManager.h"
#include "panorama/PanGeometry.h"
#include "print/OverlayLabels.h"
#include "print/OverlayRaster.h"
#include "print/compose/FilmComposer.h"
#include "print/compose/FilmText.h"
#include "print/compose/OverlayFrame.h"
#include "views/ViewIds.h"
#include "views/text/vtkZeTextRepresentation.h"
#include "widgets/vtkZeMeasurementFields.h"
#include "workspaces/ct/CtToolGeometry.h"

namespace {
/// The note's own text, empty when it has none.
std::wstring NoteText(vtkAbstractWidget* widget) {
  // A null widget, a missing representation or one of another class all end as a null pointer
  // here, and the result is an empty string.
  auto* rep = vtkZeTextRepresentation::SafeDownCast(widget ? widget->GetRepresentation() : nullptr);
  const char16_t* text = rep ? rep->GetText() : nullptr;
  std::wstring out;
  for (; text && *text; ++text) out += static_cast<wchar_t>(*text);
  return out;
}

/// The burn mode of a kind; -1 for a text note, which burns only its label.
int BurnMode(int kind) {
  switch (kind) {
    case 0:
    case 9: return kOverlaySegment;
    case 1:
    case 2: return kOverlayOpenPolyline;
    case 4:
    case 5: return kOverlayClosedPolyline;
    case 7: return -1;
    // The remaining kinds, among them 3, 8 and 10, are burnt point by point, which is why
    // RasterizeNode first densifies them.
    default: return kOverlayPoints;
  }
}

/// What one measurement puts on the film: its kind, geometry, label text and anchor point A.
struct NodeOverlay {
  int kind = -1;
  vtkSmartPointer<vtkPolyData> geometry;
  // Borrowed from geometry, which keeps the points alive for as long as this struct exists.
  vtkPoints* points = nullptr;
  vtkIdType count = 0;
  std::wstring text;
  double a[3] = {0, 0, 0};
};

/// False for a node without fields or geometry points.
bool ReadNodeOverlay(const MeasurementNode& node, NodeOverlay& out) {
  const vtkZeMeasurementFields* fields = node.widget ? MeasurementFieldsOf(node.widget) : nullptr;
  if (!fields) return false;
  out.kind = fields->MeasurementTypeCode;
  out.geometry = MeasureToolManager::GetGeometry(node, 1);
  out.points = out.geometry ? out.geometry->GetPoints() : nullptr;
  out.count = out.points ? out.points->GetNumberOfPoints() : 0;
  // From here on at least one point exists, so the index of the last point is valid.
  if (out.count < 1) return false;
  const double value = MeasureToolManager::GetValue(node);
  const vtkIdType last = out.count - 1;
  // The last point is the default anchor; only kinds 1 and 10 replace it below.
  out.points->GetPoint(last, out.a);
  // A kind without a case here, such as 5, keeps an empty text. Its geometry is still burnt and
  // its label entry is still added.
  switch (out.kind) {
    case 0:
    case 9: out.text = FilmText(L"%.2f", value); break;
    case 1:
    case 10:
      out.text = FilmText(L"%.2f", value);
      // With three points the last index is 2, so the anchor is point 1. A single point serves as
      // its own anchor.
      out.points->GetPoint(out.count >= 2 ? last - 1 : last, out.a);  // the vertex
      break;
    case 2:
    case 3: out.text = FilmText(L"D:%.2f", value); break;
    case 4:
    case 8: out.text = FilmText(L"A:%.2f", value); break;
    case 7: out.text = NoteText(node.widget); break;
    default: break;
  }
  return true;
}

/// Burns a node's geometry into mask by its kind; a text note burns nothing.
void RasterizeNode(const NodeOverlay& node, double spacing, const double bounds[6], int w, int h,
                   OverlayMask* mask) {
  const int mode = BurnMode(node.kind);
  if (mode < 0) return;
  // This resamples the node's own points in place, so count no longer fits them afterwards.
  // Callers therefore work out the label position before they rasterise.
  if (mode == kOverlayPoints) DensifyOverlayCurve(node.points, spacing);
  RasterizeOverlayGeometry(node.points, bounds[0], bounds[1], bounds[2], bounds[3], w, h, mask,
                           mode);
}
}  // namespace

void DensifyOverlayCurve(vtkPoints* points, double spacing) {
  // Written as a negation so that a NaN spacing is turned away along with zero and negative ones.
  if (!points || !(spacing > 0)) return;
  ResamplePolyline(points, points, spacing);
  // One pass may leave the mean distance above the spacing, so it is repeated. The limit of 10
  // ends the loop when further passes don't bring the mean down far enough.
  for (int again = 0; again < 10 && MeanSegmentLength(points) > spacing; ++again)
    ResamplePolyline(points, points, spacing);
}

bool FilmComposer::IsOnCurrentSlice(int viewId, const double* sliceAxes,
                                    const double* measureMatrix) {
  // A measurement without a matrix, or a view without axes, counts as not on the slice and so is
  // not burnt.
  if (!sliceAxes || !measureMatrix) return false;
  // The page's own rule: what it shows on this slice is what the film gets.
  if (HasSlicePlane(viewId)) return ctslices::SamePlane(measureMatrix, sliceAxes);
  // Reached by views without a slice plane. The panorama and X-ray answers don't keep their
  // measurements off the film, as DrawMeasureOverlays skips this test for both.
  switch (viewId) {
    case IDC_VIEW_3D:
    case IDC_VIEW_PANORAMA:
    case IDC_VIEW_CROSS_CELL:
    case IDC_VIEW_XRAY: return false;
    default: return true;
  }
}

void FilmComposer::DrawMeasureOverlays(int viewId, vtkImageData* image, std::int16_t* pixels) {
  if (viewId == IDC_VIEW_3D || viewId == IDC_VIEW_CROSS_CELL || !image || !pixels) return;
  const OverlayFrame frame(image);
  const int w = frame.w, h = frame.h;
  if (w < 1 || h < 1) return;
  const double* bounds = frame.bounds;
  const double xMin = bounds[0], xMax = bounds[1], yMin = bounds[2], yMax = bounds[3];
  const double W = xMax - xMin, H = yMax - yMin;
  const double px = frame.px, py = frame.py;
  // Cleared before the search for measurements, so a view that has none doesn't pass on the labels
  // of the view composed before it.
  MeasureLabelList.clear();
  const MeasureToolManager* manager = links_.measurements ? links_.measurements() : nullptr;
  std::vector<const MeasurementNode*> nodes;
  if (!manager || !manager->CollectForView(viewId, nodes) || nodes.empty()) return;
  if (!frame.usable) return;

  ICtPage* ct = links_.ctPage ? links_.ctPage() : nullptr;
  vtkNew<vtkMatrix4x4> shown;
  // When this fails, null axes go to IsOnCurrentSlice and only panorama and X-ray measurements can
  // still be burnt.
  const bool haveAxes = ct && ct->GetViewResliceAxes(viewId, shown);
  OverlayMask mask(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  const double spacing = StudyInfo.PixelSpacing[0];
  // Image coordinates to the nearest pixel, rows counted from the top. With xMin = -40, yMax = 40
  // and 0.25 mm pixels, the point (-30, 38) falls on column 40, row 8.
  auto column = [&](double x) { return static_cast<int>((x - xMin) / px + 0.5); };
  auto row = [&](double y) { return static_cast<int>((yMax - y) / py + 0.5); };

  for (const MeasurementNode* node : nodes) {
    if (viewId != IDC_VIEW_PANORAMA && viewId != IDC_VIEW_XRAY &&
        !IsOnCurrentSlice(viewId, haveAxes ? shown->GetData() : nullptr,
                          node->matrix ? node->matrix->GetData() : nullptr))
      continue;
    NodeOverlay overlay;
    if (!ReadNodeOverlay(*node, overlay)) continue;
    SMeasureInfo label;
    label.text = overlay.text;
    const double* a = overlay.a;
    switch (overlay.kind) {
      case 0:
      case 9: {
        double b[3];
        // The other end of the distance is the point before the last. With a single point both
        // ends coincide.
        overlay.points->GetPoint(overlay.count >= 2 ? overlay.count - 2 : overlay.count - 1, b);
        int cA = column(a[0]), rA = row(a[1]), cB = column(b[0]), rB = row(b[1]);
        if (viewId == IDC_VIEW_PANORAMA) {
          cA = static_cast<int>((a[0] - xMin - W / 2) / px + 0.5);
          rA = static_cast<int>((yMax + H / 2 - a[1]) / py + 0.5);
          cB = static_cast<int>((b[0] - xMin + W / 2) / px + 0.5);
          rB = static_cast<int>((yMax - H / 2 - b[1]) / py + 0.5);
        }
        const OverlayLabelPoint at = DistanceLabelPoint(cA, rA, cB, rB);
        label.x = at.x;
        label.y = at.y;
        break;
      }
      case 7: {
        double p[3];
        overlay.points->GetPoint(0, p);
        // A note stores its place as a fraction of the image. With xMin = -40 and W = 80, a
        // fraction of 0.25 is x = -20.
        const double xw = xMin + W * p[0], yw = yMin + H * p[1];
        const OverlayLabelPoint at = NoteLabelPoint(column(xw), row(yw), W / px, H / py);
        label.x = at.x;
        label.y = at.y;
        break;
      }
      default:
        label.x = column(a[0]);
        label.y = row(a[1]);
        break;
    }
    MeasureLabelList.push_back(label);
    // All measurements share one mask, so they are burnt together at the end with a single value
    // and overlaps don't matter.
    RasterizeNode(overlay, spacing, bounds, w, h, &mask);
  }
  // The image's maximum as the film pixels hold it: X-ray values above the signed range
  // reach them halved.
  const std::int16_t brightest =
      *std::max_element(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  // The maximum is taken before this call, so the burnt marks can't influence their own
  // brightness. The size check at the top guarantees at least one pixel to search.
  BurnOverlayMask(mask, w, h, OverlayBurnValue(brightest), pixels);
}

void FilmComposer::DrawCrossSectionOverlays(const std::vector<vtkSmartPointer<vtkImageData>>& cells,
                                            std::int16_t* pixels, int columns, int rows) {
  MeasureLabelList.clear();
  ICtPage* ct = CtPage();
  const int cols = ct ? ct->GetCrossGridColumns() : 0;
  if (!pixels || cells.empty() || cols < 1) return;
  const int first = ct->GetCrossScrollPosition();
  // The range of section numbers on the grid, both ends included: 6 cells from scroll position 12
  // are sections 12 to 17.
  const int last = first + static_cast<int>(cells.size()) - 1;
  const MeasureToolManager* manager = links_.measurements ? links_.measurements() : nullptr;
  std::vector<const MeasurementNode*> nodes;
  if (!manager || !manager->CollectForView(IDC_VIEW_CROSS_CELL, nodes) || nodes.empty()) return;
  const double spacing = StudyInfo.PixelSpacing[0];

  for (const MeasurementNode* node : nodes) {
    const vtkZeMeasurementFields* fields =
        node->widget ? MeasurementFieldsOf(node->widget) : nullptr;
    // Widgets without fields get -1, which lies below the first section shown and is skipped by
    // the next line.
    const int s = fields ? fields->SectionIndex : -1;
    if (s < first || s > last) continue;
    const int k = s - first;
    // Column and row of the cell, row 0 on top. Section 16 with first = 12 and 3 columns gives k =
    // 4, so column 1 of row 1.
    const int cc = k % cols, cr = k / cols;
    const OverlayFrame frame(cells[static_cast<std::size_t>(k)]);
    if (!frame.usable) continue;
    // The cell's place in the composite is worked out from its own size, which fits only if all
    // cells were cropped to the same width and height.
    const int t = frame.w, u = frame.h;
    const double* bounds = frame.bounds;
    const double xMin = bounds[0], yMin = bounds[2], yMax = bounds[3];
    const double W = bounds[1] - xMin, H = yMax - yMin;
    const double px = frame.px, py = frame.py;
    NodeOverlay overlay;
    if (!ReadNodeOverlay(*node, overlay)) continue;

    double at[2] = {overlay.a[0], overlay.a[1]};
    if (overlay.kind == 7) {
      double p[3];
      overlay.points->GetPoint(0, p);
      at[0] = xMin + W * p[0];
      at[1] = yMin + H * p[1];
    }
    // Cell offset plus the position inside the cell: in column 1 of cells 200 pixels wide, an
    // anchor 50 pixels from the left edge gets x = 250.
    int x = cc * t + static_cast<int>((at[0] - xMin) / px + 0.5);
    int y = cr * u + static_cast<int>((yMax - at[1]) / py + 0.5);
    if (overlay.kind == 7) {
      x = std::max(0, x);
      y = std::max(0, y);
    }
    // The cell's edges in composite pixels go along so that the label is placed with regard to its
    // own cell and not the neighbouring section.
    const OverlayLabelPoint inCell =
        KeepLabelInCell(x, y, cc * t, (cc + 1) * t, cr * u, (cr + 1) * u);
    SMeasureInfo label;
    label.text = overlay.text;
    label.x = inCell.x;
    label.y = inCell.y;
    MeasureLabelList.push_back(label);

    // A mask of just this cell's size keeps geometry that runs past the edge out of the
    // neighbouring cells.
    OverlayMask mask(static_cast<std::size_t>(t) * static_cast<std::size_t>(u), 0);
    RasterizeNode(overlay, spacing, bounds, t, u, &mask);
    // The cell's mask, rows turned top first, into its place in the composite.
    for (int j = 0; j < u; ++j) {
      const int to = cr * u + j;
      if (to >= rows) break;
      // Mask row 0 is the bottom one, so for a cell 100 rows high, j = 0 reads row 99.
      const std::uint8_t* from = mask.data() + static_cast<std::size_t>(u - 1 - j) * t;
      // The test against columns stops at the right edge of the composite; without it the index
      // would run on into the next pixel row.
      for (int i = 0; i < t && cc * t + i < columns; ++i)
        if (from[i]) pixels[static_cast<std::size_t>(to) * columns + cc * t + i] = 5000;
    }
  }
}
