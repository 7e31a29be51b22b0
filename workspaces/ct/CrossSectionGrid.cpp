/*
 * Keeps section markers, curve lines and measurement widgets in step with the panoramic curve and
 * the cells on show. The markers live in four collections of the curve model that are rebuilt
 * together, and hover colouring finds its lines there by index. The curve functions thin point
 * lists into short polylines. The measurement functions walk the page's list and attach, switch or
 * release widgets by the view, curve and section stored with them, or by their interactor.
 */
#include "workspaces/ct/CrossSectionGrid.h"

#include <vtkAbstractWidget.h>
#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkCollection.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <cmath>

#include "panorama/PanCurveModel.h"
#include "views/ViewIds.h"
#include "widgets/vtkZeMeasurementFields.h"
#include "ports/PageMeasurementList.h"

namespace crossgrid {

std::optional<int> SeekSection(double x, double y, const double b[6], int spacing,
                               double pixelSpacingMm) {
  // Written as a negated comparison so that NaN is refused as well.
  if (!(pixelSpacingMm > 0)) return std::nullopt;
  // Strict: a click on the image border seeks nowhere.
  if (!(x > b[0] && x < b[1] && y > b[2] && y < b[3])) return std::nullopt;
  // Sections lie spacing pixels apart, with spacing taken as at least 1. At spacing 10 and 0.1 mm
  // per pixel the step is 1 mm, so 12.4 mm from the left edge gives section 12 and 12.6 mm gives
  // 13. Adding 0.5 before truncating rounds to the nearest, as the border test keeps the quotient
  // positive. The result is not checked against a number of sections.
  const double step = (spacing < 1 ? 1 : spacing) * pixelSpacingMm;
  return static_cast<int>(std::trunc((x - b[0]) / step + 0.5));
}

ScrollSetting PanLayerScroll(double slabThicknessMm, double pixelSpacingMm, int offsetCurves) {
  ScrollSetting s;
  if (HasPanLayers(slabThicknessMm, pixelSpacingMm)) {
    s.minimum = 1;
    s.maximum = offsetCurves;
  }
  // The middle of the range, rounded down: 10 offset curves start at layer 5. Without layers the
  // range keeps the defaults of ScrollSetting.
  s.position = (s.minimum + s.maximum) / 2;
  return s;
}

namespace {

void RemoveAll(vtkCollection* items, vtkRenderer* renderer) {
  items->InitTraversal();
  while (vtkObject* item = items->GetNextItemAsObject()) {
    auto* prop = vtkProp::SafeDownCast(item);
    if (prop && renderer) renderer->RemoveViewProp(prop);
  }
  // Emptied after the loop, because the traversal still needs the list and the list keeps the
  // props alive until then. This happens without a renderer too.
  items->RemoveAllItems();
}

void ShowAll(vtkCollection* items, bool shown) {
  items->InitTraversal();
  while (vtkObject* item = items->GetNextItemAsObject())
    if (auto* prop = vtkProp::SafeDownCast(item)) prop->SetVisibility(shown);
}

void ColourAll(vtkCollection* lines, const double colour[3]) {
  if (!lines) return;
  lines->InitTraversal();
  while (vtkObject* item = lines->GetNextItemAsObject())
    if (auto* actor = vtkActor::SafeDownCast(item))
      actor->GetProperty()->SetColor(colour[0], colour[1], colour[2]);
}

void ColourOne(vtkCollection* lines, int index, const double colour[3]) {
  // An index beyond the end is ignored, so the two line collections may differ in length.
  if (!lines || index < 0 || index >= lines->GetNumberOfItems()) return;
  if (auto* actor = vtkActor::SafeDownCast(lines->GetItemAsObject(index)))
    actor->GetProperty()->SetColor(colour[0], colour[1], colour[2]);
}

// The actor gets no mapper here, so it draws nothing until one is set. The collection and the
// renderer hold their own references after the local one ends.
void AddLine(vtkCollection* items, vtkRenderer* renderer, bool shown, double z) {
  vtkNew<vtkActor> line;
  line->GetProperty()->SetColor(kMarkerColour[0], kMarkerColour[1], kMarkerColour[2]);
  line->SetPosition(0, 0, z);
  line->SetVisibility(shown);
  items->AddItem(line);
  if (renderer) renderer->AddViewProp(line);
}

void AddLabel(vtkCollection* items, vtkRenderer* renderer, bool shown) {
  vtkNew<vtkTextActor> label;
  label->GetTextProperty()->SetColor(kMarkerLabelColour[0], kMarkerLabelColour[1],
                                     kMarkerLabelColour[2]);
  label->SetVisibility(shown);
  items->AddItem(label);
  if (renderer) renderer->AddViewProp(label);
}

}  // namespace

void RebuildMarkers(PanCurveModel& model, vtkRenderer* panSlice, vtkRenderer* panorama, int count) {
  const bool shown = model.showBand != 0;
  // With an unchanged count the existing actors are kept and just shown or hidden. The test looks
  // at the marker lines alone, so the four collections must be changed together.
  if (count == model.MarkerLines()->GetNumberOfItems()) {
    for (vtkCollection* items :
         {model.MarkerLines(), model.PanTicks(), model.MarkerLabels(), model.PanTickLabels()})
      ShowAll(items, shown);
    return;
  }
  RemoveAll(model.MarkerLines(), panSlice);
  RemoveAll(model.MarkerLabels(), panSlice);
  RemoveAll(model.PanTicks(), panorama);
  RemoveAll(model.PanTickLabels(), panorama);
  for (int i = 0; i < count; ++i) {
    AddLine(model.MarkerLines(), panSlice, shown, 0);
    AddLine(model.PanTicks(), panorama, shown, 0.1);
    // Label j belongs to marker 5j: 12 markers get 3 labels, for markers 0, 5 and 10.
    if (i % 5 == 0) {
      AddLabel(model.MarkerLabels(), panSlice, shown);
      AddLabel(model.PanTickLabels(), panorama, shown);
    }
  }
}

void ColourHoveredMarker(vtkCollection* panSliceLines, vtkCollection* panoramaLines, int index) {
  // Both sets are reset first, so an index of -1 simply clears the highlight. The pan slice lines
  // decide whether an index is valid; without them nothing is highlighted.
  ColourAll(panSliceLines, kMarkerColour);
  ColourAll(panoramaLines, kMarkerColour);
  const int markers = panSliceLines ? panSliceLines->GetNumberOfItems() : 0;
  if (index < 0 || index >= markers) return;
  ColourOne(panSliceLines, index, kHoverColour);
  ColourOne(panoramaLines, index, kHoverColour);
}

bool BuildLayerLine(vtkPoints* curve, vtkPolyData* line) {
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> lines;
  const vtkIdType n = curve ? curve->GetNumberOfPoints() : 0;
  if (n > 0) {
    // Takes every tenth point and closes with the last one: 25 points give 0, 10 and 24, joined by
    // two segments. Fewer than 10 points give the last point alone and no segment, yet the result
    // is still true.
    const vtkIdType m = n / 10;
    for (vtkIdType k = 0; k <= m; ++k) {
      double p[3];
      curve->GetPoint(k < m ? 10 * k : n - 1, p);
      // The display offset curves run with y down; the pan slice view has it up.
      p[1] = -p[1];
      points->InsertNextPoint(p);
    }
    for (vtkIdType k = 0; k < m; ++k) {
      const vtkIdType cell[2] = {k, k + 1};
      lines->InsertNextCell(2, cell);
    }
  }
  // Set for an empty curve as well, so that a line built earlier disappears.
  line->SetPoints(points);
  line->SetLines(lines);
  return n > 0;
}

void ResampleCurveNodes(vtkPolyData* polyData, int n) {
  // Fewer than two nodes would make the division below fail or lose its meaning.
  if (n < 2 || !polyData || !polyData->GetPoints() || polyData->GetNumberOfPoints() == 0 ||
      polyData->GetNumberOfLines() == 0)
    return;
  vtkPoints* input = polyData->GetPoints();
  const vtkIdType count = input->GetNumberOfPoints();
  // The last segment takes up the remainder: 103 points and n = 5 give a step of 25 and the points
  // 0, 25, 50, 75 and 102, so both curve ends are kept.
  const vtkIdType step = count / (n - 1);
  vtkNew<vtkPoints> points;
  for (vtkIdType k = 0; k < n - 1; ++k) points->InsertNextPoint(input->GetPoint(k * step));
  points->InsertNextPoint(input->GetPoint(count - 1));
  vtkNew<vtkCellArray> lines;
  for (vtkIdType k = 0; k < n - 1; ++k) {
    const vtkIdType cell[2] = {k, k + 1};
    lines->InsertNextCell(2, cell);
  }
  // Replaces the points that input refers to and may free them, so they must be read before this.
  polyData->SetPoints(points);
  polyData->SetLines(lines);
}

// Expects the cells to belong to one curve in ascending section order, as the range test looks at
// the first and last cell alone. With sections 10, 12 and 14 of curve 2 on show, section 12
// attaches to cell 1, section 20 is disabled, and section 11, inside the range but in no cell,
// gets the default place.
CellMeasurementPlace PlaceCellMeasurement(int panIndex, int sectionIndex,
                                          const std::vector<CellSection>& shown) {
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i].curveIndex == panIndex && shown[i].sectionNumber == sectionIndex)
      return {CellMeasurementPlace::kAttach, static_cast<int>(i)};
  if (shown.empty() || panIndex != shown.front().curveIndex ||
      sectionIndex < shown.front().sectionNumber || sectionIndex > shown.back().sectionNumber)
    return {CellMeasurementPlace::kDisable, -1};
  return {};
}

namespace {

vtkZeMeasurementFields* FieldsOf(vtkAbstractWidget* widget) {
  return widget ? MeasurementFieldsOf(widget) : nullptr;
}

}  // namespace

void UpdateCellMeasurements(const PageMeasurementList& list, const std::vector<GridCell>& shown) {
  // Built in the order of the cells, so the index in the returned place is valid for both lists.
  std::vector<CellSection> sections;
  sections.reserve(shown.size());
  for (const GridCell& cell : shown) sections.push_back(cell.section);
  for (int i = 0; i < list.Count(); ++i) {
    vtkAbstractWidget* widget = list.Widget(i);
    const vtkZeMeasurementFields* fields = FieldsOf(widget);
    if (!fields || fields->ViewId != IDC_VIEW_CROSS_CELL) continue;
    const CellMeasurementPlace place =
        PlaceCellMeasurement(fields->PanIndex, fields->SectionIndex, sections);
    if (place.action == CellMeasurementPlace::kAttach) {
      const GridCell& cell = shown[place.cell];
      // A cell without an interactor cannot host the widget, which is left as it is.
      if (!cell.interactor) continue;
      if (widget->GetInteractor() != cell.interactor) {
        // An enabled widget has its observers on the current interactor; disabling it first
        // removes them there before the switch.
        widget->SetEnabled(0);
        widget->SetInteractor(cell.interactor);
      }
      // Set before enabling, because VTK otherwise picks the renderer under the last event
      // position.
      widget->SetCurrentRenderer(cell.renderer);
      widget->SetEnabled(1);
    } else if (place.action == CellMeasurementPlace::kDisable) {
      widget->SetEnabled(0);
    }
  }
}

void UpdatePanoramaMeasurements(const PageMeasurementList& list, int currentCurve) {
  for (int i = 0; i < list.Count(); ++i) {
    vtkAbstractWidget* widget = list.Widget(i);
    const vtkZeMeasurementFields* fields = FieldsOf(widget);
    if (!fields || fields->ViewId != IDC_VIEW_PANORAMA) continue;
    const bool on = fields->PanIndex == currentCurve;
    // VTK cannot enable a widget that has no interactor, so it is passed over. Such a widget stays
    // off here until it is given one elsewhere.
    if (on && !widget->GetInteractor()) continue;
    widget->SetEnabled(on ? 1 : 0);
  }
}

void ReleaseMeasurementsOn(const PageMeasurementList& list, vtkRenderWindowInteractor* interactor) {
  // Without this test a null argument would match the widgets that have no interactor.
  if (!interactor) return;
  for (int i = 0; i < list.Count(); ++i) {
    vtkAbstractWidget* widget = list.Widget(i);
    if (!widget || widget->GetInteractor() != interactor) continue;
    // Disabled while the interactor is still set, so that the observers are removed from it before
    // the link is cut. The widget stays in the list, and UpdateCellMeasurements can attach a cell
    // measurement again later.
    widget->SetEnabled(0);
    widget->SetCurrentRenderer(nullptr);
    widget->SetInteractor(nullptr);
  }
}

}  // namespace crossgrid
