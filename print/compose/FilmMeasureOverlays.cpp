// The measurements of a view burnt into its film image, with their value labels.
#include <vtkAbstractWidget.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cstdio>
#include <string>

#include "app/core/StudyInfo.h"
#include "measure/MeasureToolManager.h"
#include "panorama/PanGeometry.h"
#include "print/OverlayLabels.h"
#include "print/OverlayRaster.h"
#include "print/compose/FilmComposer.h"
#include "print/compose/FilmText.h"
#include "views/ViewIds.h"
#include "views/text/vtkZeTextRepresentation.h"
#include "widgets/vtkZeMeasurementFields.h"
#include "workspaces/ct/CtToolGeometry.h"

namespace {
/// The note's own text, empty when it has none.
std::wstring NoteText(vtkAbstractWidget* widget) {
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
    default: return kOverlayPoints;
  }
}

/// Curves drawn as points are resampled until no gap is wider than a pixel.
void Densify(vtkPoints* points, double spacing) {
  if (!(spacing > 0)) return;
  ResamplePolyline(points, points, spacing);
  for (int again = 0; again < 10 && MeanSegmentLength(points) > spacing; ++again)
    ResamplePolyline(points, points, spacing);
}
}  // namespace

bool FilmComposer::IsOnCurrentSlice(int viewId, const double* sliceAxes,
                                    const double* measureMatrix) {
  if (!sliceAxes || !measureMatrix) return false;
  switch (viewId) {
    case IDC_VIEW_AXIAL:
    case IDC_VIEW_SAGITTAL:
    case IDC_VIEW_CORONAL:
    case IDC_VIEW_OBLIQUE1:
    case IDC_VIEW_OBLIQUE2:
    case IDC_VIEW_OBLIQUE3:
    case IDC_VIEW_PAN_SLICE:
      // The page's own rule: what it shows on this slice is what the film gets.
      return ctslices::SamePlane(measureMatrix, sliceAxes);
    case IDC_VIEW_3D:
    case IDC_VIEW_PANORAMA:
    case IDC_VIEW_CROSS_CELL:
    case IDC_VIEW_XRAY: return false;
    default: return true;
  }
}

void FilmComposer::DrawMeasureOverlays(int viewId, vtkImageData* image, std::int16_t* pixels) {
  if (viewId == IDC_VIEW_3D || viewId == IDC_VIEW_CROSS_CELL || !image || !pixels) return;
  int dims[3];
  double bounds[6];
  image->GetDimensions(dims);
  image->GetBounds(bounds);
  const int w = dims[0], h = dims[1];
  if (w < 1 || h < 1) return;
  const double xMin = bounds[0], xMax = bounds[1], yMin = bounds[2], yMax = bounds[3];
  const double W = xMax - xMin, H = yMax - yMin;
  const double px = W / w, py = H / h;
  MeasureLabelList.clear();
  const MeasureToolManager* manager = links_.measurements ? links_.measurements() : nullptr;
  std::vector<const MeasurementNode*> nodes;
  if (!manager || !manager->CollectForView(viewId, nodes) || nodes.empty()) return;
  if (!(px > 0) || !(py > 0)) return;

  ICtPage* ct = links_.ctPage ? links_.ctPage() : nullptr;
  vtkNew<vtkMatrix4x4> shown;
  const bool haveAxes = ct && ct->GetViewResliceAxes(viewId, shown);
  OverlayMask mask(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  const double spacing = StudyInfo.PixelSpacing[0];
  auto column = [&](double x) { return static_cast<int>((x - xMin) / px + 0.5); };
  auto row = [&](double y) { return static_cast<int>((yMax - y) / py + 0.5); };

  for (const MeasurementNode* node : nodes) {
    if (viewId != IDC_VIEW_PANORAMA && viewId != IDC_VIEW_XRAY &&
        !IsOnCurrentSlice(viewId, haveAxes ? shown->GetData() : nullptr,
                          node->matrix ? node->matrix->GetData() : nullptr))
      continue;
    const vtkZeMeasurementFields* fields =
        node->widget ? MeasurementFieldsOf(node->widget) : nullptr;
    if (!fields) continue;
    const int kind = fields->MeasurementTypeCode;
    vtkSmartPointer<vtkPolyData> geometry = MeasureToolManager::GetGeometry(*node, 1);
    vtkPoints* points = geometry ? geometry->GetPoints() : nullptr;
    const vtkIdType n = points ? points->GetNumberOfPoints() : 0;
    if (n < 1) continue;
    const double value = MeasureToolManager::GetValue(*node);
    double a[3], b[3];
    points->GetPoint(n - 1, a);
    SMeasureInfo label;
    switch (kind) {
      case 0:
      case 9: {
        label.text = FilmText(L"%.2f", value);
        points->GetPoint(n >= 2 ? n - 2 : n - 1, b);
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
        label.text = NoteText(node->widget);
        double p[3];
        points->GetPoint(0, p);
        const double xw = xMin + W * p[0], yw = yMin + H * p[1];
        const OverlayLabelPoint at = NoteLabelPoint(column(xw), row(yw), W / px, H / py);
        label.x = at.x;
        label.y = at.y;
        break;
      }
      default:
        if (kind == 1 || kind == 10) {
          label.text = FilmText(L"%.2f", value);
          points->GetPoint(n >= 2 ? n - 2 : n - 1, a);  // the vertex
        } else if (kind == 2 || kind == 3) {
          label.text = FilmText(L"D:%.2f", value);
        } else if (kind == 4 || kind == 8) {
          label.text = FilmText(L"A:%.2f", value);
        }
        label.x = column(a[0]);
        label.y = row(a[1]);
        break;
    }
    MeasureLabelList.push_back(label);
    const int mode = BurnMode(kind);
    if (mode < 0) continue;
    if (mode == kOverlayPoints) Densify(points, spacing);
    RasterizeOverlayGeometry(points, xMin, xMax, yMin, yMax, w, h, &mask, mode);
  }
  BurnOverlayMask(mask, w, h, OverlayBurnValue(image->GetScalarRange()[1]), pixels);
}
